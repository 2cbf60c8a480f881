#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "messaging/TVKMessageListener.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKLoadingAnimation.h"

/** The top bar's buttons: tooltip mode, notifications, save preset, settings
    and random preset. Each fires on mouse-down; its own steps run after the
    kit button's press (clicked). Only the tooltip button toggles.

    Threads: message thread only (the busy test takes the thread-pool
    manager's lock). */

/** Mirrors TOOLTIP_STATE: a press inverts the setting and tells every editor. */
class TVKTopBarTooltipButton final : public TVKButton, public TVKMessageListener
{
public:
    explicit TVKTopBarTooltipButton (TVKProcessorInterface* processorToUse);
    ~TVKTopBarTooltipButton() override;

    void clicked() override;
    void handleMessage (const TVKMessage* message) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTopBarTooltipButton)
};

/** A button that swaps its face for a small spinner while isBusy holds,
    tested every busyPollMs. */
class TVKTopBarAnimatedButton : public TVKButton, private juce::Timer
{
public:
    explicit TVKTopBarAnimatedButton (TVKProcessorInterface* processorToUse);
    ~TVKTopBarAnimatedButton() override;

    virtual bool isBusy() = 0;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void resized() override;

    /** The timer's step, callable directly: follows isBusy. */
    void updateBusyState();

    [[nodiscard]] bool isBusyShown() const noexcept { return busyShown; }
    TVKLoadingAnimation& getSpinner() noexcept { return *spinner; }

    static constexpr int busyPollMs = 100;
    static constexpr int spinnerSize = 14;
    static constexpr float spinnerDotSize = 2.5f;

protected:
    bool busyShown = false;
    std::unique_ptr<TVKLoadingAnimation> spinner;

private:
    void timerCallback() override { updateBusyState(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTopBarAnimatedButton)
};

/** Opens the notices; a red dot marks a non-empty queue, a spinner a running
    update download. */
class TVKTopBarNotificationButton final : public TVKTopBarAnimatedButton, public TVKMessageListener
{
public:
    explicit TVKTopBarNotificationButton (TVKProcessorInterface* processorToUse);
    ~TVKTopBarNotificationButton() override;

    bool isBusy() override;
    void clicked() override;
    void paintOverChildren (juce::Graphics& g) override;
    void handleMessage (const TVKMessage* message) override;

    /** The dot's bounds in the button. */
    [[nodiscard]] juce::Rectangle<float> getDotBounds() const;

    static constexpr float dotSize = 6.0f;
    static inline const juce::Colour dotColour { TVKColours::red1 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTopBarNotificationButton)
};

class TVKTopBarSaveButton final : public TVKButton
{
public:
    explicit TVKTopBarSaveButton (TVKProcessorInterface* processorToUse);

    void clicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTopBarSaveButton)
};

/** Its press action (onClick) is the top bar's settings menu. */
class TVKTopBarSettingsButton final : public TVKButton
{
public:
    explicit TVKTopBarSettingsButton (TVKProcessorInterface* processorToUse);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTopBarSettingsButton)
};

/** Loads a preset chosen at random from every pack, never one named
    "Default" or like the current preset. */
class TVKTopBarRandomPresetButton final : public TVKButton
{
public:
    explicit TVKTopBarRandomPresetButton (TVKProcessorInterface* processorToUse);

    void clicked() override;
    /** The random choice and load; false when there was no candidate, which
        the user is told in a notice. */
    bool loadRandomPreset();

    static constexpr const char* noOtherPresetTitle = "No Other Preset";
    static constexpr const char* noOtherPresetMessage =
        "There is no preset to pick at random: the library holds none besides the current one and \"Default\".";
    static constexpr const char* noOtherPresetPrompt = "Save or install more presets, then try again.";

    /** Seeded from the clock; tests seed it themselves. */
    juce::Random random;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKTopBarRandomPresetButton)
};
