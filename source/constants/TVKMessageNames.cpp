/*
 * Answers whether a text is one of the names the message bus may carry, by scanning a fixed table
 * of pointers to the strings declared in the header. The table is kept by hand: a name added to
 * the header has to be added here as well, or the function returns false for it and a debug
 * build's bus asserts when it is posted or subscribed to. The meter names are left out, since they
 * are not bus messages.
 */
#include "constants/TVKMessageNames.h"

#include <algorithm>
#include <iterator>

// The table stores addresses but the text is read through them at call time, so the header's
// strings must already be constructed when this is called.
bool isListedMessageName (const juce::String& name)
{
    // Pointers, so the list needs no initialisation order of its own.
    static const juce::String* const listed[] = {
        &TVKMessageNames::PRESET_LOAD_STARTED,
        &TVKMessageNames::PERFORM_PRESET_LOAD_STATE_VALIDATIONS,
        &TVKMessageNames::PRESET_LOAD_FINISHED,
        &TVKMessageNames::PRESET_SAVED,
        &TVKMessageNames::PRESET_FAVORITE_CHANGED,
        &TVKMessageNames::SUB_PRESET_LOAD_FINISHED,
        &TVKMessageNames::SUB_PRESET_SAVED,
        &TVKMessageNames::SHOW_SAVE_PRESET_VIEW,
        &TVKMessageNames::SHOW_PRESET_BROWSER_VIEW,
        &TVKMessageNames::HIDE_PRESET_VIEW,
        &TVKMessageNames::HIDE_PRESET_SAVE_VIEW,
        &TVKMessageNames::OPEN_MOD_MATRIX,
        &TVKMessageNames::CLOSE_MOD_MATRIX,
        &TVKMessageNames::SHOW_MODULATOR_QUICK_VIEW,
        &TVKMessageNames::MODULATOR_POPUP_OPENED,
        &TVKMessageNames::MODULATOR_POPUP_CLOSED,
        &TVKMessageNames::CLOSE_MODULATOR_POPUP,
        &TVKMessageNames::MODULATOR_SLOT_NODE_SWAPPED,
        &TVKMessageNames::MODULATOR_RESET,
        &TVKMessageNames::BEGIN_CUSTOM_MOD_CHANGES,
        &TVKMessageNames::CUSTOM_MOD_CHANGED,
        &TVKMessageNames::END_CUSTOM_MOD_CHANGES,
        &TVKMessageNames::PROCESSOR_GROUP_COPIED_SETTINGS,
        &TVKMessageNames::SELECTED_PROCESSOR_CHANGED,
        &TVKMessageNames::CARRIER_MODE_CHANGED,
        &TVKMessageNames::SCALE_CHANGED,
        &TVKMessageNames::SCALE_LOCK_CHANGED,
        &TVKMessageNames::SPECTRAL_EQ_CONTROL_ENTERED,
        &TVKMessageNames::SPECTRAL_EQ_CONTROL_EXITED,
        &TVKMessageNames::OPEN_VIEW,
        &TVKMessageNames::TOOLTIP_STATE_CHANGED,
        &TVKMessageNames::EDITOR_SCALE_FACTOR_CHANGED,
        &TVKMessageNames::ENABLE_OPEN_GL_CHANGED,
        &TVKMessageNames::TAKE_UI_SCREENSHOT,
        &TVKMessageNames::PROCESSOR_PROFILING_CHANGED,
        &TVKMessageNames::BEGIN_ONBOARDING,
        &TVKMessageNames::HIDE_ALL_FLOATING_PANELS,
        &TVKMessageNames::GLOBAL_DRAG_STARTED,
        &TVKMessageNames::GLOBAL_DRAG_FINISHED,
        &TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED,
        &TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP,
        &TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP,
        &TVKMessageNames::NETWORKING_REQUESTS_STARTED,
        &TVKMessageNames::REQUEST_FINISHED,
        &TVKMessageNames::ALL_NETWORKING_REQUESTS_COMPLETED,
        &TVKMessageNames::NETWORK_CONNECTION_GAINED,
        &TVKMessageNames::NETWORK_CONNECTION_LOST,
        &TVKMessageNames::INSTALLER_DOWNLOAD_STARTED,
        &TVKMessageNames::INSTALLER_DOWNLOAD_FINISHED,
    };

    // Compares text, not addresses, so a separately built string "OPEN_VIEW" matches while
    // "open_view" or an empty string does not. The scan is linear and stops at the first match.
    return std::any_of (std::begin (listed), std::end (listed),
                        [&name] (const juce::String* listedName) { return *listedName == name; });
}
