#pragma once

#include <memory>

#include "ui/editor/TVKEditorBase.h"
#include "ui/editor/TVKOrviaMainView.h"

/** The product's editor window: the editor base with the main view as its
    one child. The main view keeps its 1010 x 720 layout and is drawn through
    a scale transform at the editor's size; the host may resize the editor
    between 0.5 and 4 times that size at the fixed aspect ratio.

    Opening takes the stored scale factor (truncating the size it gives) and
    then, when that size overhangs the display, the nearest allowed factor
    that fits, without storing it.

    Threads: message thread only. */
class OrviaAudioProcessorEditor final : public TVKEditorBase
{
public:
    OrviaAudioProcessorEditor (juce::AudioProcessor& audioProcessor, TVKProcessorInterface& engine);
    ~OrviaAudioProcessorEditor() override;

    /** Fills only where the main view leaves the editor uncovered. */
    void paint (juce::Graphics& g) override;
    void resized() override;

    [[nodiscard]] TVKOrviaMainView& getMainView() noexcept { return *mainView; }

    static constexpr int designWidth = TVKOrviaMainView::width;
    static constexpr int designHeight = TVKOrviaMainView::height;
    static constexpr double minimumScale = 0.5;
    static constexpr double maximumScale = 4.0;

private:
    void fitToDisplay();

    std::unique_ptr<TVKOrviaMainView> mainView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrviaAudioProcessorEditor)
};
