#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/interface/TVKProcessorInterface.h"
#include "ui/editor/TVKMainViewBase.h"
#include "ui/editor/panels/TVKOnboardingView.h"

/** The editor's whole content, designed at 1010 x 720 and drawn scaled to the
    editor's size by the editor's transform.

    For now it is a plain view of the host parameters: a header with the
    product's name over one scrolling list of every parameter (name, a slider
    and its value text), each bound through the parameters' attachment, so
    the plug-in stays playable until the product's own pages replace it.
    Over it lie the floating panels: the notices and the guided tour, which
    starts by itself in the first editor on a machine.

    Threads: message thread only. */
class TVKOrviaMainView final : public TVKMainViewBase
{
public:
    explicit TVKOrviaMainView (TVKProcessorInterface* processorToUse);
    ~TVKOrviaMainView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    [[nodiscard]] juce::ListBox& getParameterList() noexcept { return parameterList; }
    [[nodiscard]] TVKOrviaOnboardingView& getOnboardingView() noexcept { return *onboardingView; }

    static constexpr int width = 1010;
    static constexpr int height = 720;
    static constexpr int headerHeight = 40;
    static constexpr int rowHeight = 24;
    static constexpr juce::uint32 backgroundColour = 0xFF1C1F24;
    static constexpr juce::uint32 headerColour = 0xFF282C33;
    static constexpr juce::uint32 titleColour = 0xFFE4E4EB;
    static constexpr juce::uint32 nameColour = 0xFFA6AEC0;

private:
    class ParameterRow;
    class ParameterListModel;

    std::unique_ptr<ParameterListModel> listModel;
    juce::ListBox parameterList;
    std::unique_ptr<TVKOrviaOnboardingView> onboardingView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKOrviaMainView)
};
