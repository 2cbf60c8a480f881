#pragma once

#include <memory>

#include "presets/TVKPresetViewModel.h"
#include "ui/controls/buttons/TVKTwoOptionRadioButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/views/presets/TVKPackBrowser.h"
#include "ui/views/presets/TVKPresetBrowser.h"
#include "ui/views/presets/TVKTagBrowser.h"

/** The popup's browsing page: the preset list on the right, and on the left
    the pack list or the tag chips, chosen by the "Packs" / "Tags" switch,
    which sets the view model's view. The page follows the model's view and
    stores nothing itself.

    Threads: message thread only. */
class TVKPresetLoadView : public TVKComponent, public TVKPresetViewModel::Listener
{
public:
    /** viewModel is not owned and must outlive the page. */
    TVKPresetLoadView (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse);
    ~TVKPresetLoadView() override;

    void viewChanged (TVKPresetViewModel::View view) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<TVKTwoOptionRadioButton> viewSwitch;
    std::unique_ptr<TVKPackBrowser> packBrowser;
    std::unique_ptr<TVKTagBrowser> tagBrowser;
    std::unique_ptr<TVKPresetBrowser> presetBrowser;

private:
    TVKPresetViewModel* viewModel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPresetLoadView)
};
