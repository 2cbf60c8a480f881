#pragma once

#include <map>

#include <juce_core/juce_core.h>

/** Keys of the machine-wide settings and of the session tree and the fixed
    word spellings of the text cases (the bus's message names are in
    constants/TVKMessageNames.h).

    Each key constant is named exactly as its text. Threads: built during static
    initialisation, read-only afterwards; any thread may read them. */
namespace TVKServiceKeys
{
// Machine-wide settings ("global.settings").
inline const juce::Identifier GLOBAL_INFO { "GLOBAL_INFO" };
inline const juce::Identifier ENABLE_OPEN_GL { "ENABLE_OPEN_GL" };
inline const juce::Identifier POINT_TO_STAGING { "POINT_TO_STAGING" };
inline const juce::Identifier FRAME_RATE_INDEX { "FRAME_RATE_INDEX" };
inline const juce::Identifier EDITOR_SCALE_FACTOR { "EDITOR_SCALE_FACTOR" };
inline const juce::Identifier TOOLTIP_STATE { "TOOLTIP_STATE" };
inline const juce::Identifier ONBOARDING_FLOW_COMPLETED { "ONBOARDING_FLOW_COMPLETED" };
inline const juce::Identifier LOG_LEVEL { "LOG_LEVEL" };
inline const juce::Identifier CRASH_LOG { "CRASH_LOG" };
inline const juce::Identifier DEV_FEATURES_MODE { "DEV_FEATURES_MODE" };
inline const juce::Identifier DEV_FEATURES_VALUE_TREE { "DEV_FEATURES_VALUE_TREE" };
inline const juce::Identifier STANDALONE_TEST_SAMPLE_PATH_ID { "STANDALONE_TEST_SAMPLE_PATH_ID" };
inline const juce::Identifier NODE_START_RESET { "NODE_START_RESET" };
inline const juce::Identifier NODE_STOP_RESET { "NODE_STOP_RESET" };
inline const juce::Identifier LAST_IGNORED_VERSION { "LAST_IGNORED_VERSION" };
inline const juce::Identifier LAST_KNOWN_VERSION { "LAST_KNOWN_VERSION" };
inline const juce::Identifier LAST_FORCED_VERSION { "LAST_FORCED_VERSION" };
// The maker's web service: scheme and host (and port) of each origin, no path.
// An empty or missing address sends nothing.
inline const juce::Identifier API_HOST_PRODUCTION { "API_HOST_PRODUCTION" };
inline const juce::Identifier API_HOST_STAGING { "API_HOST_STAGING" };
inline const juce::Identifier EVENTS_HOST_PRODUCTION { "EVENTS_HOST_PRODUCTION" };
inline const juce::Identifier EVENTS_HOST_STAGING { "EVENTS_HOST_STAGING" };

// Developer feature flags, properties of DEV_FEATURES_VALUE_TREE.
inline const juce::Identifier ENABLE_PLAY_VIEW { "ENABLE_PLAY_VIEW" };
inline const juce::Identifier MODULATOR_PASSTHROUGH { "MODULATOR_PASSTHROUGH" };
inline const juce::Identifier CARRIER_PASSTHROUGH { "CARRIER_PASSTHROUGH" };
inline const juce::Identifier PROCESSOR_PROFILING { "PROCESSOR_PROFILING" };
inline const juce::Identifier PLAY_STANDALONE_TEST_SAMPLE { "PLAY_STANDALONE_TEST_SAMPLE" };

// Session tree ("SessionInfo").
inline const juce::Identifier GLOBAL_BPM_SCALAR { "GLOBAL_BPM_SCALAR" };
inline const juce::Identifier IS_NEW_SESSION { "IS_NEW_SESSION" };
inline const juce::Identifier SESSION_ID { "SESSION_ID" };
inline const juce::Identifier BROWSER_SORT_TYPE { "BROWSER_SORT_TYPE" };
// The editor's open page (0 resynthesis, 1 effects rack, 2 play page).
inline const juce::Identifier OPEN_VIEW { "OPEN_VIEW" };
// The graph node whose modulator the bottom panel shows; -1 or absent: none.
inline const juce::Identifier MOD_POPUP_NODE_ID { "MOD_POPUP_NODE_ID" };
// Which of the resynthesis view's four voice tabs shows its page (0 to 3).
inline const juce::Identifier SELECTED_VOICE_TAB { "SELECTED_VOICE_TAB" };

/** Words that keep this spelling whatever the text case. */
inline const juce::StringArray fixedWordSpellings { "dB",  "Hz",  "kHz", "ADSR", "LFO",  "SFX", "FX",  "FM",
                                                    "EQ",  "AM",  "EFX", "HP",   "BP",   "LP",  "HPF", "BPF",
                                                    "LPF", "WT",  "MP3", "OTT",  "MIDI", "BPM", "KBD", "PB",
                                                    "MW",  "PWM", "LR",  "MS",   "UI",   "DC" };

/** The maker's web site (scheme and host), before the page paths. */
inline const juce::String makerWebSiteAddress { "https://www.tolvane.com" };
} // namespace TVKServiceKeys

/** The preset browser's sort orders by the numbers BROWSER_SORT_TYPE stores. */
inline const std::map<int, juce::String> TVKBrowserSortTypeNames { { 0, "" }, { 1, "alpha" }, { 2, "recent" } };

/** Pages of the maker's web site that notices and menus open in the browser. */
namespace TVKWebPages
{
inline const juce::URL support { TVKServiceKeys::makerWebSiteAddress + "/support" };
/** Where the user downloads the product's installer. */
inline const juce::URL accountProducts { TVKServiceKeys::makerWebSiteAddress + "/account/products" };
} // namespace TVKWebPages
