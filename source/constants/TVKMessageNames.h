#pragma once

#include <juce_core/juce_core.h>

/** Every name the message bus carries, with what its four arguments hold
    (arguments not named are void), and beside them the names of the nodes'
    meters and the numbers by which controls pick the session and settings
    trees. Use sites take the names from here; a debug build's bus asserts
    that every name posted or subscribed to is listed (isListedMessageName).

    Threads: built during static initialisation, read-only afterwards; any
    thread may read them. */
namespace TVKMessageNames
{
// Presets.
/** Before a preset or host state is applied; no arguments. */
inline const juce::String PRESET_LOAD_STARTED { "PRESET_LOAD_STARTED" };
/** After the sections are applied, before PRESET_LOAD_FINISHED; 1: restoring a host state (bool). */
inline const juce::String PERFORM_PRESET_LOAD_STATE_VALIDATIONS { "PERFORM_PRESET_LOAD_STATE_VALIDATIONS" };
/** A preset or host state is applied and the graph rebuilt; 1: restoring a host state (bool). */
inline const juce::String PRESET_LOAD_FINISHED { "PRESET_LOAD_FINISHED" };
/** A preset file was written; no arguments. */
inline const juce::String PRESET_SAVED { "PRESET_SAVED" };
/** 1: the preset's name (file name without extension), 2: its new favourite state (bool). */
inline const juce::String PRESET_FAVORITE_CHANGED { "PRESET_FAVORITE_CHANGED" };
/** 1: the sub-preset's kind tag (string: effect name or type key). */
inline const juce::String SUB_PRESET_LOAD_FINISHED { "SUB_PRESET_LOAD_FINISHED" };
/** 1: the sub-preset's kind tag (string), also posted when writing failed. */
inline const juce::String SUB_PRESET_SAVED { "SUB_PRESET_SAVED" };
/** Opens the preset popup on its save page; no arguments. */
inline const juce::String SHOW_SAVE_PRESET_VIEW { "SHOW_SAVE_PRESET_VIEW" };
/** Opens the preset popup on its last browser page; no arguments. */
inline const juce::String SHOW_PRESET_BROWSER_VIEW { "SHOW_PRESET_BROWSER_VIEW" };
/** Hides the preset popup (a row double-click, a finished save); no arguments. */
inline const juce::String HIDE_PRESET_VIEW { "HIDE_PRESET_VIEW" };
/** Hides the preset popup's save page; no arguments. */
inline const juce::String HIDE_PRESET_SAVE_VIEW { "HIDE_PRESET_SAVE_VIEW" };

// Modulation.
/** Opens the modulation matrix on what the matrix state selects; no arguments. */
inline const juce::String OPEN_MOD_MATRIX { "OPEN_MOD_MATRIX" };
/** Closes the modulation matrix; no arguments. */
inline const juce::String CLOSE_MOD_MATRIX { "CLOSE_MOD_MATRIX" };
/** 1: the modulator (0 to 19), 2: 1 to show it without toggling (int), else void. */
inline const juce::String SHOW_MODULATOR_QUICK_VIEW { "SHOW_MODULATOR_QUICK_VIEW" };
/** 1: the modulator the popup shows (int). */
inline const juce::String MODULATOR_POPUP_OPENED { "MODULATOR_POPUP_OPENED" };
/** The modulator popup closed; no arguments. */
inline const juce::String MODULATOR_POPUP_CLOSED { "MODULATOR_POPUP_CLOSED" };
/** Asks the modulator popup to close; no arguments. */
inline const juce::String CLOSE_MODULATOR_POPUP { "CLOSE_MODULATOR_POPUP" };
/** 1: the slot's old node number, 2: its new node number. */
inline const juce::String MODULATOR_SLOT_NODE_SWAPPED { "MODULATOR_SLOT_NODE_SWAPPED" };
/** 1: the node number of the modulator reset to its defaults (-1 for none). */
inline const juce::String MODULATOR_RESET { "MODULATOR_RESET" };
/** Preview of a modulation value edited outside its parameter's control: 1: the
    modulator (int), 2: the value (double), 3: the preview kind (int), 4: the
    parameter's catalogue index (int) or void. */
inline const juce::String BEGIN_CUSTOM_MOD_CHANGES { "BEGIN_CUSTOM_MOD_CHANGES" };
/** As BEGIN_CUSTOM_MOD_CHANGES, on every change of the previewed value. */
inline const juce::String CUSTOM_MOD_CHANGED { "CUSTOM_MOD_CHANGED" };
/** As BEGIN_CUSTOM_MOD_CHANGES, when the preview ends. */
inline const juce::String END_CUSTOM_MOD_CHANGES { "END_CUSTOM_MOD_CHANGES" };

// Graph and effects rack.
/** 1: the index of the processor group that took over another's settings (int). */
inline const juce::String PROCESSOR_GROUP_COPIED_SETTINGS { "PROCESSOR_GROUP_COPIED_SETTINGS" };
/** 2: the number of the graph node whose slot selection changed. */
inline const juce::String SELECTED_PROCESSOR_CHANGED { "SELECTED_PROCESSOR_CHANGED" };

// Resynthesis page.
/** The global mode (GlobalSynthMode of node 24) changed; no arguments. */
inline const juce::String CARRIER_MODE_CHANGED { "CARRIER_MODE_CHANGED" };
/** The scale notes, root or scale type changed; no arguments. */
inline const juce::String SCALE_CHANGED { "SCALE_CHANGED" };
/** 1: the keyboard panel's new lock state (bool). */
inline const juce::String SCALE_LOCK_CHANGED { "SCALE_LOCK_CHANGED" };
/** The pointer entered a control of the spectral EQ; no arguments. */
inline const juce::String SPECTRAL_EQ_CONTROL_ENTERED { "SPECTRAL_EQ_CONTROL_ENTERED" };
/** The pointer left a control of the spectral EQ; no arguments. */
inline const juce::String SPECTRAL_EQ_CONTROL_EXITED { "SPECTRAL_EQ_CONTROL_EXITED" };

// Editor shell.
/** 1: the page opened (0 resynthesis, 1 effects rack, 2 play page). */
inline const juce::String OPEN_VIEW { "OPEN_VIEW" };
/** The setting TOOLTIP_STATE changed; no arguments. */
inline const juce::String TOOLTIP_STATE_CHANGED { "TOOLTIP_STATE_CHANGED" };
/** The setting EDITOR_SCALE_FACTOR changed; no arguments. */
inline const juce::String EDITOR_SCALE_FACTOR_CHANGED { "EDITOR_SCALE_FACTOR_CHANGED" };
/** The setting ENABLE_OPEN_GL changed; no arguments. */
inline const juce::String ENABLE_OPEN_GL_CHANGED { "ENABLE_OPEN_GL_CHANGED" };
/** Asks the editor for a screenshot; no arguments. */
inline const juce::String TAKE_UI_SCREENSHOT { "TAKE_UI_SCREENSHOT" };
/** 1: the developer feature PROCESSOR_PROFILING's new state (bool). */
inline const juce::String PROCESSOR_PROFILING_CHANGED { "PROCESSOR_PROFILING_CHANGED" };
/** Starts the onboarding walkthrough; 1: the step to start at (void: the first). */
inline const juce::String BEGIN_ONBOARDING { "BEGIN_ONBOARDING" };
/** Hides every floating panel; no arguments. */
inline const juce::String HIDE_ALL_FLOATING_PANELS { "HIDE_ALL_FLOATING_PANELS" };
/** The editor started a drag and drop; no arguments. */
inline const juce::String GLOBAL_DRAG_STARTED { "GLOBAL_DRAG_STARTED" };
/** The editor's drag and drop ended; no arguments. */
inline const juce::String GLOBAL_DRAG_FINISHED { "GLOBAL_DRAG_FINISHED" };

// Notices.
/** The notice queue or its shown notice changed; no arguments. */
inline const juce::String ACTIONABLE_ISSUE_QUEUE_CHANGED { "ACTIONABLE_ISSUE_QUEUE_CHANGED" };
/** Asks the editor to show the notice popup; no arguments. */
inline const juce::String SHOW_ACTIONABLE_ISSUE_POPUP { "SHOW_ACTIONABLE_ISSUE_POPUP" };
/** Asks the editor to close the notice popup; no arguments. */
inline const juce::String HIDE_ACTIONABLE_ISSUE_POPUP { "HIDE_ACTIONABLE_ISSUE_POPUP" };

// Web requests and the update download.
/** The first request that is not a background request started; no arguments. */
inline const juce::String NETWORKING_REQUESTS_STARTED { "NETWORKING_REQUESTS_STARTED" };
/** 1: the finished request's identifier (string). */
inline const juce::String REQUEST_FINISHED { "REQUEST_FINISHED" };
/** No request is left active; no arguments. */
inline const juce::String ALL_NETWORKING_REQUESTS_COMPLETED { "ALL_NETWORKING_REQUESTS_COMPLETED" };
/** The connection state became connected; no arguments. */
inline const juce::String NETWORK_CONNECTION_GAINED { "NETWORK_CONNECTION_GAINED" };
/** The connection state became not connected; no arguments. */
inline const juce::String NETWORK_CONNECTION_LOST { "NETWORK_CONNECTION_LOST" };
/** The installer download starts; no arguments. */
inline const juce::String INSTALLER_DOWNLOAD_STARTED { "INSTALLER_DOWNLOAD_STARTED" };
/** The installer is on disk; no arguments. */
inline const juce::String INSTALLER_DOWNLOAD_FINISHED { "INSTALLER_DOWNLOAD_FINISHED" };
} // namespace TVKMessageNames

/** Whether the bus table above lists the name (exact, case-sensitive). */
[[nodiscard]] bool isListedMessageName (const juce::String& name);

/** The names of the levels a node publishes for the editor's meters. */
namespace TVKMeterNames
{
inline const juce::String INPUT_AMP_LEFT { "INPUT_AMP_LEFT" };
inline const juce::String INPUT_AMP_RIGHT { "INPUT_AMP_RIGHT" };
inline const juce::String OUTPUT_AMP_LEFT { "OUTPUT_AMP_LEFT" };
inline const juce::String OUTPUT_AMP_RIGHT { "OUTPUT_AMP_RIGHT" };
} // namespace TVKMeterNames

/** The numbers that stand for the two trees that are not a node's state when a
    control binds to a value-tree property by tree number (any other number is
    the state tree of that graph node). */
namespace TVKTreeIds
{
/** The instance's session tree ("SessionInfo"). */
inline constexpr int sessionInfoTreeId = 101010101;
/** The machine-wide settings tree ("global.settings"). */
inline constexpr int globalSettingsTreeId = 2130440;
} // namespace TVKTreeIds
