#pragma once

#include <array>
#include <memory>
#include <vector>

#include "presets/TVKPresetViewModel.h"
#include "ui/controls/buttons/TVKThreeStateButton.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/editor/menu/TVKGlobalSettingsPopupMenu.h"
#include "ui/editor/topbar/TVKTopBarButtons.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKCpuMeter.h"
#include "ui/kit/TVKSVGIcon.h"
#include "ui/views/presets/TVKPresetPopupKeepOpen.h"
#include "ui/views/presets/TVKPresetSelector.h"

/** The 36-pixel strip across the top of the main view: wordmark, CPU meter,
    the tooltip and notification buttons, the centre component, the save and
    settings buttons, and (in derived bars) the output controls. It owns the
    settings menu, built on the first press of the settings button.

    Threads: message thread only. */
class TVKTopBarBase : public TVKComponent, public TVKPresetPopupKeepOpen
{
public:
    /** Left to right; a null entry takes no room. */
    using ButtonGroup = std::array<juce::Component*, 3>;

    TVKTopBarBase (TVKProcessorInterface* processorToUse, const char* logoData, size_t logoSize);
    ~TVKTopBarBase() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Builds the menu when there is none, refreshes its ticks and shows it
        attached to the settings button. */
    void showSettingsMenu();

    [[nodiscard]] TVKGlobalSettingsPopupMenu* getSettingsMenu() const noexcept { return settingsMenu.get(); }
    [[nodiscard]] const std::vector<int>& getDividerPositions() const noexcept { return dividerPositions; }

    juce::Component* centreComponent = nullptr;
    std::unique_ptr<TVKTopBarTooltipButton> tooltipButton;
    std::unique_ptr<TVKTopBarSaveButton> saveButton;
    std::unique_ptr<TVKTopBarSettingsButton> settingsButton;
    std::unique_ptr<TVKTopBarNotificationButton> notificationButton;
    std::unique_ptr<TVKCPUMeter> cpuMeter;
    std::unique_ptr<TVKKnobContainer> outputGainControl;
    std::unique_ptr<TVKThreeStateButton> limiterModeButton;

protected:
    virtual std::unique_ptr<TVKGlobalSettingsPopupMenu> createSettingsMenu();
    virtual void populateSettingsMenu (TVKGlobalSettingsPopupMenu& menu);
    virtual ButtonGroup getLeftButtons();
    virtual ButtonGroup getRightButtons();
    virtual int getLeftLogoMargin() { return 14; }
    virtual void paintBottomLine (juce::Graphics& g);

    /** Gives every present group button the bar's colours. */
    void colourGroupButtons();

private:
    std::unique_ptr<TVKGlobalSettingsPopupMenu> settingsMenu;
    TVKSVGIcon logo;
    std::vector<int> dividerPositions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTopBarBase)
};

/** Adds the preset selector (only with a view model) and the random-preset
    button. */
class TVKLocalTopBar : public TVKTopBarBase
{
public:
    TVKLocalTopBar (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModel, const char* logoData,
                    size_t logoSize);
    ~TVKLocalTopBar() override;

    std::unique_ptr<TVKPresetSelector> presetSelector;
    std::unique_ptr<TVKTopBarRandomPresetButton> randomPresetButton;

protected:
    ButtonGroup getRightButtons() override;
};

/** The product's bar: the output gain and the limiter mode, and the
    product's settings menu. */
class TVKOrviaTopBar final : public TVKLocalTopBar
{
public:
    /** viewModel may be null (no preset selector); it is not owned. */
    TVKOrviaTopBar (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModel);

protected:
    void populateSettingsMenu (TVKGlobalSettingsPopupMenu& menu) override;
};
