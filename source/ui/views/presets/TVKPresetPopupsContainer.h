#pragma once

#include <memory>

#include "presets/TVKPresetViewModel.h"
#include "ui/kit/TVKComponent.h"
#include "ui/views/presets/TVKPresetLoadView.h"
#include "ui/views/presets/TVKPresetSaveView.h"

/** The preset popup: a shadowed panel holding the load page and the save
    page, one shown at a time after the view model's view. Messages open and
    close it; while it shows, a press anywhere outside it closes it, except
    on the knobs of keepOpenParameterIndices and on or inside a
    TVKPresetPopupKeepOpen component.

    Threads: message thread only. */
class TVKPresetPopupsContainer : public TVKComponent, public TVKPresetViewModel::Listener
{
public:
    /** viewModel is not owned and must outlive the container. */
    TVKPresetPopupsContainer (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModelToUse);
    ~TVKPresetPopupsContainer() override;

    void handleMessage (const TVKMessage* message) override;
    void viewChanged (TVKPresetViewModel::View view) override;
    /** Every press in the application's windows while the container shows. */
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Whether a press on that component, at that screen position, leaves
        the container open. */
    bool keepsOpen (juce::Component* pressed, juce::Point<int> screenPosition) const;

    const juce::Path& getPanelPath() const noexcept { return panelPath; }
    bool isListeningToDesktop() const noexcept { return listeningToDesktop; }

    std::unique_ptr<TVKPresetSaveView> saveView;
    std::unique_ptr<TVKPresetLoadView> loadView;
    /** Catalogue indices of the parameters whose knobs keep the container open. */
    juce::Array<int> keepOpenParameterIndices;

    static constexpr int shadowType = 21;

private:
    void listenToDesktop (bool shouldListen);

    juce::Path panelPath;
    TVKPresetViewModel* viewModel;
    bool listeningToDesktop = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKPresetPopupsContainer)
};
