/*
 * Checks how a session funnel turns counters and durations into scores, by writing them straight
 * into its members, fixing its clock and reading the JSON event it builds. Each table row goes
 * through scoreOf, which makes a new processor and funnel, so no row inherits anything from the
 * one before. The second test takes the same route to check the shape of the event and then the
 * names given to unlisted exit and entry numbers.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/TVKSessionFunnel.h"
#include "support/StubProcessorInterface.h"

namespace
{
using orvia::test::StubProcessorInterface;
using Exit = TVKFunnelExitPoint;

// Both startTime and the injected clock derive from this value, so the elapsed time is exactly
// what a test asks for and the real time plays no part.
constexpr juce::int64 startMs = 1'700'000'000'000;

// The table rows fill this by position and leave out the tail, so the member order is part of
// every row: swapping two members of the same type would still compile but score the wrong
// activity. Whatever a row omits stays zero, with the time-out as its exit.
struct Activity
{
    int parameterEdits = 0, macroEdits = 0, modulations = 0, depthModulations = 0;
    int searches = 0, saved = 0, loaded = 0;
    float editorOpen = 0.0f, audioOpen = 0.0f, audioClosed = 0.0f, audioPreviewing = 0.0f;
    Exit exit = Exit::EngagementTimeout;
};

// The processor is declared before the funnel that takes its address, so it is destroyed after it.
// The entry point is left unset, which is why the event names it "Uninitialized".
nlohmann::json scoreOf (const Activity& a, juce::int64 elapsedMs = 60000)
{
    StubProcessorInterface processor;
    TVKNewSessionFunnel funnel (&processor, [elapsedMs] { return startMs + elapsedMs; });
    funnel.startTime = startMs;
    funnel.parameterEdits = a.parameterEdits;
    funnel.macroEdits = a.macroEdits;
    funnel.modulationsCreated = a.modulations;
    funnel.depthModulationsCreated = a.depthModulations;
    funnel.searchesTriggered = a.searches;
    funnel.presetsSaved = a.saved;
    funnel.presetsLoaded = a.loaded;
    funnel.editorOpenSeconds = a.editorOpen;
    funnel.audioGeneratedEditorOpen = a.audioOpen;
    funnel.audioGeneratedEditorClosed = a.audioClosed;
    funnel.audioGeneratedPreviewing = a.audioPreviewing;
    funnel.exitPoint = static_cast<std::int32_t> (a.exit);
    return funnel.buildEventJson();
}

TEST (SessionFunnelTest, ScoresVerdictAndTypeOfTheUsageModel)
{
    // The rows work by contrast. Three searches give browsing 6 and creation 3, and the type stays
    // unknown; a fourth gives 8 and 4 and makes it browsing_only. Leaving by ProductExit costs 10:
    // ten edits fall from 10 to 0, an idle session to -10. Closed audio jumps from 8.42 at 59.9 s
    // to 11.42 at 60 s, yet that row is not successful although it scores above the 11.37 of the
    // one that is. Four edits are worth 4 with no editor time, 2.5 at 450 s and 1.1 at 900 s.
    const struct
    {
        const char* name;
        Activity activity;
        float edits, macro, browsing, creation;
        bool successful;
        const char* type;
    } cases[] {
        // Activity: parameter, macro, modulation, depth edits; searches, saved, loaded;
        // editor open s; audio open, closed, previewing s; exit.
        { "nothing", {}, 0, 0, 0, 0, false, "abandoned" },
        { "ten edits, time-out", { 10 }, 10, 0, 0, 10, false, "sound_design" },
        { "ten edits, destroyed",
          { 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Exit::ProductExit },
          10,
          0,
          0,
          0,
          false,
          "sound_design" },
        { "weighted edits", { 0, 0, 1, 1, 0, 1 }, 13, 0, 0, 10, false, "sound_design" },
        { "browsing exactly six", { 0, 0, 0, 0, 3 }, 0, 0, 6, 3, false, "unknown" },
        { "browsing above six", { 0, 0, 0, 0, 4 }, 0, 0, 8, 4, false, "browsing_only" },
        { "balanced", { 4, 0, 0, 0, 2, 0, 4 }, 4, 4, 4, 10, false, "balanced" },
        { "preset focused", { 0, 0, 0, 0, 0, 0, 10 }, 0, 10, 0, 10, false, "preset_focused" },
        { "successful", { 4, 0, 0, 0, 0, 0, 0, 0, 10, 20 }, 4, 0, 0, 11.36678f, true, "sound_design" },
        { "closed audio 60 s", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 60 }, 0, 0, 0, 11.42465f, false, "abandoned" },
        { "closed audio 59.9 s", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 59.9f }, 0, 0, 0, 8.42209f, false, "abandoned" },
        { "destroyed, short audio",
          { 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, Exit::ProductExit },
          0,
          0,
          0,
          -3.24189f,
          false,
          "abandoned" },
        { "destroyed, nothing",
          { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Exit::ProductExit },
          0,
          0,
          0,
          -10,
          false,
          "abandoned" },
        { "previewing fills browsing", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20 }, 0, 0, 6, 3, false, "unknown" },
        { "editor open 900 s", { 4, 0, 0, 0, 0, 0, 0, 900 }, 1.1f, 0, 0, 1.1f, false, "sound_design" },
        { "editor open 450 s", { 4, 0, 0, 0, 0, 0, 0, 450 }, 2.5f, 0, 0, 2.5f, false, "sound_design" },
        { "macro after 900 s", { 0, 4, 0, 0, 0, 0, 0, 901 }, 0, 1.8f, 0, 1.8f, false, "preset_focused" },
    };

    for (const auto& c : cases)
    {
        const auto event = scoreOf (c.activity);
        // The event is const, so operator[] cannot add a missing key; each field read here must
        // already exist.
        EXPECT_NEAR (event["edits_intensity_score"].get<float>(), c.edits, 1.0e-4f) << c.name;
        EXPECT_NEAR (event["macro_score"].get<float>(), c.macro, 1.0e-4f) << c.name;
        EXPECT_NEAR (event["browsing_score"].get<float>(), c.browsing, 1.0e-4f) << c.name;
        EXPECT_NEAR (event["creation_success_score"].get<float>(), c.creation, 1.0e-4f) << c.name;
        EXPECT_EQ (event["successful_session"], c.successful) << c.name;
        EXPECT_EQ (event["session_type"], c.type) << c.name;
        EXPECT_EQ (event["plugin_destroyed"], c.activity.exit == Exit::ProductExit) << c.name;
    }
}

TEST (SessionFunnelTest, TheEventHoldsTheTwentySixFieldsInKeyOrder)
{
    // The 30 lands in editorOpen: 30 s of a 60 s session gives the ratio 0.5, which a double holds
    // exactly, so EXPECT_EQ is enough.
    const auto event = scoreOf ({ 3, 0, 0, 0, 0, 0, 0, 30 }, 60000);
    EXPECT_EQ (event.size(), 26u);
    EXPECT_EQ (event["elapsed_time_seconds"], 60.0);
    EXPECT_EQ (event["ui_open_ratio"], 0.5);
    EXPECT_EQ (event["parameter_edit_count"], 3);
    EXPECT_EQ (event["exit_point"], "EngagementTimeout");
    EXPECT_EQ (event["entry_point"], "Uninitialized");
    EXPECT_EQ (event["funnel_id"].get<std::string>().size(), 32u);

    // nlohmann::json keeps object keys sorted, so the first and last key of the dump show the
    // order.
    const auto text = juce::String (event.dump());
    EXPECT_TRUE (text.startsWith ("{\"audio_generated_previewing\":")) << text;
    EXPECT_TRUE (text.endsWith ("\"ui_open_ratio\":0.5}")) << text;

    // With no time elapsed the ratio has to be 0, not the result of a division by zero.
    EXPECT_EQ (scoreOf ({}, 0)["ui_open_ratio"], 0.0);
    EXPECT_EQ (getFunnelExitPointName (1), "Unknown");
    EXPECT_EQ (getFunnelEntryPointName (7), "Unknown");
}
} // namespace
