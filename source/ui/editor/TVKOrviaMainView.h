#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "interface/TVKProcessorInterface.h"
#include "presets/TVKPresetViewModel.h"
#include "ui/editor/TVKGlobalModeDropdown.h"
#include "ui/editor/TVKMainViewBase.h"
#include "ui/editor/TVKPlayView.h"
#include "ui/editor/TVKViewHandler.h"
#include "ui/editor/panels/TVKOnboardingView.h"
#include "ui/editor/topbar/TVKTopBar.h"
#include "ui/effects/TVKMiniEffectsBypassButton.h"
#include "ui/effects/TVKMiniEffectsView.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/modulation/matrix/TVKModMatrixView.h"
#include "ui/resynthesis/TVKKeyboardPanel.h"
#include "ui/resynthesis/TVKVocoderModulationToolbar.h"
#include "ui/resynthesis/TVKVocoderModulatorPopupView.h"
#include "ui/resynthesis/TVKVocoderView.h"
#include "ui/views/presets/TVKPresetPopupsContainer.h"

/** The editor's whole content, designed at 1010 x 720 and drawn scaled to the
    editor's size by the editor's transform: the top bar, the page tabs with
    the rack's bypass, the resynthesis and effects-rack pages (and the
    developer play page), the modulation toolbar, the bottom strip that holds
    either the keyboard panel or the modulator popup, the global mode
    dropdown, and over everything the matrix, the preset popups and the
    floating panels.

    The open page and the bottom strip's modulator live in the session, so a
    reopened editor and a reloaded project come back to them.

    Threads: message thread only. */
class TVKOrviaMainView final : public TVKMainViewBase
{
public:
    explicit TVKOrviaMainView (TVKProcessorInterface* processorToUse);
    ~TVKOrviaMainView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    /** The tabs' click: closes the matrix, then shows the tab's page. */
    void showViewForTab (juce::Button* tab);
    /** Brings the bottom strip into the state the session stores. */
    void restoreModulatorPopupState();

    [[nodiscard]] bool isPlayViewEnabled() const noexcept { return playEnabled; }
    [[nodiscard]] TVKOrviaOnboardingView& getOnboardingView() noexcept { return *onboardingView; }

    static constexpr int width = 1010;
    static constexpr int height = 720;
    static inline const juce::Colour backgroundColour { TVKColours::grey10 };

    static constexpr int resynthesisViewId = 0;
    static constexpr int effectsViewId = 1;
    static constexpr int playViewId = 2;
    /** Macro 1, macro 2, the output gain and the global dry/wet. */
    static constexpr int keepOpenParameters[] = { 0, 1, 1146, 1147 };

    std::unique_ptr<TVKViewHandler> viewHandler;
    std::unique_ptr<TVKPresetViewModel> presetViewModel;
    std::unique_ptr<TVKOrviaTopBar> topBar;
    std::unique_ptr<TVKPresetPopupsContainer> presetPopups;
    std::unique_ptr<TVKVocoderView> resynthesisView;
    std::unique_ptr<TVKMiniEffectsView> effectsView;
    std::unique_ptr<TVKPlayView> playView;
    std::unique_ptr<TVKButton> resynthesisTab;
    std::unique_ptr<TVKButton> effectsTab;
    std::unique_ptr<TVKButton> playTab;
    std::unique_ptr<TVKMiniEffectsBypassButton> effectsBypassButton;
    std::unique_ptr<TVKVocoderModulationToolbar> modulationToolbar;
    std::unique_ptr<TVKKeyboardPanel> keyboardPanel;
    std::unique_ptr<TVKVocoderModulatorPopupView> modulatorPopup;
    std::unique_ptr<TVKModMatrixView> modMatrixView;
    std::unique_ptr<TVKGlobalModeDropdown> globalModeDropdown;
    std::unique_ptr<TVKOrviaOnboardingView> onboardingView;

private:
    std::unique_ptr<TVKButton> makeTab (const juce::String& text, const juce::String& tooltip);
    void viewChanged (int newView);
    void setMatrixViewAvailable (bool available);

    bool playEnabled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKOrviaMainView)
};
