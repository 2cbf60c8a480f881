#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKLoadingAnimation.h"

/** A push button for actions that take a while: a click disables it and
    replaces its caption by a spinner and an optional loading text until the
    owner calls stopLoading (on the message thread, also when the action
    ends on another thread).

    Threads: message thread only. */
class TVKLoadingButton final : public TVKComponent
{
public:
    explicit TVKLoadingButton (TVKProcessorInterface* processorToUse);
    ~TVKLoadingButton() override;

    /** The caption while idle and the text beside the spinner while loading;
        a caption set while loading shows after stopLoading. */
    void setText (juce::String newText, juce::String newLoadingText);
    /** A click starts loading, then calls `action` (which must not be empty). */
    void setOnClick (std::function<void()> action);

    void startLoading();
    void stopLoading();
    bool isLoadingNow() const noexcept { return isLoading; }

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    static constexpr int spinnerSize = 16;
    static constexpr float spinnerDotSize = 3.0f;
    /** The spinner sits this much left of the centred group; the text this much right of the spinner. */
    static constexpr int spinnerShift = 4;
    static constexpr int textGap = 8;
    static inline const juce::Colour loadingTextColour { TVKColours::grey2 };

    std::unique_ptr<TVKButton> button;
    std::unique_ptr<TVKLoadingAnimation> spinner;
    juce::String text;
    juce::String loadingText;

private:
    void setCaption (const juce::String& caption);

    bool isLoading = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKLoadingButton)
};
