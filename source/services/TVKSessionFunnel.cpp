/*
 * Turns the counters and times of one usage session into start and end events for the analytics
 * service. The counters are public and written from outside; the timer adds only the editor times
 * and watches for inactivity. start sends the first event and arms the timer, finish stops it and
 * sends the last, and both go through send, which builds the JSON from the current values. On a
 * timeout the timer does not call finish itself but asks the analytics service to end the session
 * from a later message. The scores are recomputed for each event and nothing of them is stored.
 */
#include "services/TVKSessionFunnel.h"

#include <algorithm>
#include <cmath>

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

#include "services/TVKAnalyticsManager.h"
#include "services/TVKSessionInfo.h"

namespace
{
constexpr double secondsPerMillisecond = 0.001;
constexpr double millisecondsPerSecond = 1000.0;

// The session scores: weights and limits of the usage model.
constexpr float secondsPerMinute = 60.0f;
constexpr float weightFullAfterMinutes = 15.0f;
constexpr float weightLoss = 0.75f;
constexpr float editsBonusAfterSeconds = 600.0f;
constexpr float editsBonus = 1.1f;
constexpr float macroPenaltyAfterSeconds = 900.0f;
constexpr float macroPenalty = 0.9f;
constexpr float browsingPenaltyAfterSeconds = 1200.0f;
constexpr float browsingPenalty = 0.8f;
constexpr float previewSecondsForFullBrowsing = 20.0f;
constexpr float maxPreviewScore = 6.0f;
constexpr float successScore = 4.0f;
constexpr float successSecondsOpen = 10.0f;
constexpr float successSecondsClosed = 20.0f;
constexpr float balancedMinimumScore = 2.0f;
constexpr float balancedSpread = 0.25f;
// One score leads only when it is more than 1.3 times each of the other two.
constexpr float dominance = 1.3f;
constexpr float browsingOnlyScore = 6.0f;
constexpr float closedSecondsForFullBonus = 60.0f;
constexpr float closedSecondsForPartBonus = 20.0f;
constexpr float fullClosedBonus = 5.0f;
constexpr float partClosedBonus = 2.0f;
constexpr float shortSessionSeconds = 30.0f;
constexpr float shortSessionPenalty = -10.0f;
constexpr float audioSecondsForFullScore = 600.0f;
constexpr float maxAudioScore = 10.0f;
constexpr float maxEditScore = 10.0f;
constexpr float minCreationScore = -10.0f;
constexpr float maxCreationScore = 30.0f;

juce::int64 systemNow()
{
    return juce::Time::currentTimeMillis();
}
} // namespace

juce::String getFunnelEntryPointName (std::int32_t entryPoint)
{
    // Both enums have a fixed underlying type, so casting any 32-bit value is well defined. A
    // value without an enumerator, such as 1, falls past the switch to "Unknown".
    switch (static_cast<TVKFunnelEntryPoint> (entryPoint))
    {
        case TVKFunnelEntryPoint::ProductOpened:
            return "ProductOpened";
        case TVKFunnelEntryPoint::Uninitialized:
            return "Uninitialized";
    }

    return "Unknown";
}

juce::String getFunnelExitPointName (std::int32_t exitPoint)
{
    switch (static_cast<TVKFunnelExitPoint> (exitPoint))
    {
        case TVKFunnelExitPoint::EngagementTimeout:
            return "EngagementTimeout";
        case TVKFunnelExitPoint::ProductExit:
            return "ProductExit";
        case TVKFunnelExitPoint::Uninitialized:
            return "Uninitialized";
    }

    return "Unknown";
}

// The identifier is drawn once per object and is const, so the start and end events of one session
// carry the same funnel_id.
TVKFunnelBase::TVKFunnelBase (TVKProcessorInterface* processorInterface, TVKAnalyticsClock clockToUse)
    : TVKProcessorAccess (processorInterface), funnelId (juce::Uuid().toString()), clock (std::move (clockToUse))
{
}

juce::int64 TVKFunnelBase::now() const
{
    // Calling an empty std::function would throw, so the default clock argument has to be caught
    // here.
    return clock ? clock() : systemNow();
}

//==============================================================================
TVKNewSessionFunnel::TVKNewSessionFunnel (TVKProcessorInterface* processorInterface, TVKAnalyticsClock clockToUse)
    : TVKFunnelBase (processorInterface, std::move (clockToUse))
{
}

// Stops the ticks but sends no end event; finish must have been called for that.
TVKNewSessionFunnel::~TVKNewSessionFunnel()
{
    stopTimer();
}

// A missing processor counts as a closed editor, so the shorter inactivity limit then applies.
bool TVKNewSessionFunnel::isEditorOpen() const
{
    auto* audioProcessor = processor != nullptr ? processor->getAudioProcessor() : nullptr;
    return audioProcessor != nullptr && audioProcessor->getActiveEditor() != nullptr;
}

// Without a processor or analytics service the event is dropped and its JSON is never built.
void TVKNewSessionFunnel::send (const char* eventName)
{
    if (processor != nullptr)
        if (auto* analytics = processor->getAnalyticsManager())
            analytics->sendEvent (eventName, buildEventJson());
}

// Leaves startTime untouched, although the event sent here already measures elapsed time from it,
// so it must be set before this call.
void TVKNewSessionFunnel::start()
{
    lastActivityTime = now();
    send ("v3_session_start");
    // Set before the timer runs; otherwise the first tick would count all the time since 0 as
    // editor time.
    lastTickTime = now();
    startTimer (juce::jmax (1, timerPeriodMs));

    if (processor != nullptr)
        if (auto* sessionInfo = processor->getSessionInfo())
            clearNewSessionFlag (sessionInfo->getValueTree());
}

// The event reads exitPoint for its name, plugin_destroyed and the short-session penalty, so the
// caller has to set it first.
void TVKNewSessionFunnel::finish()
{
    stopTimer();
    send ("v3_session_end");
}

void TVKNewSessionFunnel::timerCallback()
{
    // Uses the measured interval, not the nominal period, so a late tick still counts in full. The
    // whole interval goes to the editor state seen now, even if the editor opened or closed in
    // between.
    const auto tickTime = now();
    const auto delta = tickTime - lastTickTime;
    lastTickTime = tickTime;

    const auto seconds =
        static_cast<float> (std::trunc (static_cast<double> (delta) * secondsPerMillisecond * millisecondsPerSecond)) /
        static_cast<float> (millisecondsPerSecond);

    if (isEditorOpen())
        editorOpenSeconds += seconds;
    else
        editorClosedSeconds += seconds;

    const auto checkTime = now();
    // The limit follows the present editor state. After 180000 ms without activity an open editor
    // keeps the session alive, but closing it ends the session at the next tick, since 180000
    // exceeds 120000.
    const auto limit = isEditorOpen() ? editorOpenLimitMs : editorClosedLimitMs;

    if (checkTime - lastActivityTime <= limit)
        return;

    // Stopped before the message is queued, so no further tick can queue a second end while this
    // one waits.
    stopTimer();

    // The session ends from the message loop, not inside this callback; the
    // service may be gone by then.
    juce::MessageManager::callAsync (
        [analytics = juce::WeakReference<TVKAnalyticsManager> (processor != nullptr ? processor->getAnalyticsManager()
                                                                                    : nullptr)]
        {
            // The weak reference gives null once the service is destroyed, and the queued message
            // then does nothing.
            if (auto* liveAnalytics = analytics.get())
                liveAnalytics->endSession (static_cast<std::int32_t> (TVKFunnelExitPoint::EngagementTimeout));
        });
}

// Combines three activity scores into a total, a session type and a creation score. It changes no
// member, so it can run at any point of the session.
nlohmann::json TVKNewSessionFunnel::buildEventJson() const
{
    const auto t = editorOpenSeconds;
    const auto aOpen = audioGeneratedEditorOpen;
    const auto aClosed = audioGeneratedEditorClosed;
    const auto aPrev = audioGeneratedPreviewing;
    const auto pe = static_cast<float> (parameterEdits);
    const auto me = static_cast<float> (macroEdits);
    const auto mc = static_cast<float> (modulationsCreated);
    const auto dm = static_cast<float> (depthModulationsCreated);
    const auto st = static_cast<float> (searchesTriggered);
    const auto ps = static_cast<float> (presetsSaved);
    const auto pl = static_cast<float> (presetsLoaded);

    // Activity counts for less the longer the editor has been open: the weight falls evenly from 1
    // to 0.25 over 15 minutes, then stays there. At 600 s it is 1 - 0.75 * 600 / 900 = 0.5.
    const auto w = 1.0f - weightLoss * juce::jlimit (0.0f, 1.0f, t / secondsPerMinute / weightFullAfterMinutes);
    // The bonus starts at exactly 600 s, while the two penalties below need more than their limit.
    // With 4 parameter edits and 2 modulations at 600 s: 0.5 * (4 + 6) * 1.1 = 5.5.
    const auto edits = w * (pe + 3.0f * mc + 4.0f * dm + 6.0f * ps) * (t >= editsBonusAfterSeconds ? editsBonus : 1.0f);
    const auto macro = w * (2.0f * me + pl) * (t > macroPenaltyAfterSeconds ? macroPenalty : 1.0f);
    // Preview time counts on a logarithmic curve that reaches its cap of 6 at 20 s. Searches add 2
    // each outside that cap, before the weight applies.
    const auto browsing =
        (std::min (maxPreviewScore * std::log1p (aPrev) / std::log1p (previewSecondsForFullBrowsing), maxPreviewScore) +
         2.0f * st) *
        w * (t > browsingPenaltyAfterSeconds ? browsingPenalty : 1.0f);

    const auto total = edits + macro + browsing;
    const auto top = std::max ({ edits, macro, browsing });
    const auto low = std::min ({ edits, macro, browsing });
    // Needs audio in both editor states as well as activity: total 5 with 30 s open and 10 s
    // closed is not successful.
    const bool successful = total >= successScore && aOpen >= successSecondsOpen && aClosed >= successSecondsClosed;
    const auto unknownOrAbandoned = (successful || total >= 1.0f) ? "unknown" : "abandoned";

    const char* sessionType = unknownOrAbandoned;

    // The first match wins, so the order matters. Scores of 4, 3.5 and 3.2 are balanced, as their
    // spread of 0.8 is below a quarter of 4. Edits 4, macro 2, browsing 1 is sound_design. Edits
    // 4, macro 3.5, browsing 0 matches nothing and keeps the fallback. Previews alone cannot pass
    // 6, so browsing_only also takes at least one search.
    if (top < 1.0f)
        sessionType = unknownOrAbandoned;
    else if (total > balancedMinimumScore && top - low < balancedSpread * top)
        sessionType = "balanced";
    else if (edits > dominance * macro && edits > dominance * browsing)
        sessionType = "sound_design";
    else if (macro > dominance * edits && macro > dominance * browsing)
        sessionType = "preset_focused";
    else if (edits < 1.0f && macro < 1.0f && browsing > browsingOnlyScore)
        sessionType = "browsing_only";

    const auto closedBonus = aClosed >= closedSecondsForFullBonus   ? fullClosedBonus
                             : aClosed >= closedSecondsForPartBonus ? partClosedBonus
                                                                    : 0.0f;
    // Measures generated audio, not elapsed time: 12 s open plus 8 s closed gives the penalty,
    // however long the instance lived, but only when the exit point is ProductExit.
    const auto shortPenalty = exitPoint == static_cast<std::int32_t> (TVKFunnelExitPoint::ProductExit) &&
                                      aOpen + aClosed < shortSessionSeconds
                                  ? shortSessionPenalty
                                  : 0.0f;
    // With 540 s of audio open and 60 s closed, edits 5.5, macro 1 and browsing 2: bonus 5, audio
    // 10 and activity 5.5 + 1 + 1 = 7.5 make 22.5.
    const auto creation = juce::jlimit (
        minCreationScore, maxCreationScore,
        shortPenalty + closedBonus +
            std::min (maxAudioScore * std::log1p (aOpen + aClosed) / std::log1p (audioSecondsForFullScore),
                      maxAudioScore) +
            std::min (edits + macro + 0.5f * browsing, maxEditScore));

    // The difference is taken in whole milliseconds and scaled as double; narrowing the raw times
    // to float first would lose the seconds.
    const auto elapsedSecondsAt = [this] (juce::int64 time)
    { return static_cast<float> (static_cast<double> (time - startTime) * secondsPerMillisecond); };

    auto ratio = 0.0f;

    // Keeps the ratio at 0 when no time has passed since startTime, which avoids a division by
    // zero.
    if (elapsedSecondsAt (now()) > 0.0f)
        ratio = t / elapsedSecondsAt (now());

    const auto elapsed = elapsedSecondsAt (now());

    // Stays an empty object when the processor, the service or its session context is absent.
    nlohmann::json context = nlohmann::json::object();

    if (processor != nullptr)
        if (auto* analytics = processor->getAnalyticsManager())
            if (const auto* sessionContext = analytics->getSessionContext())
                context = *sessionContext;

    // An absent key gives JSON null, so both view fields are present in the event either way. The
    // contains test also keeps operator[] from inserting the key.
    const auto member = [&context] (const char* key)
    { return context.is_object() && context.contains (key) ? context[key] : nlohmann::json(); };

    // nlohmann::json makes an object of this list because each entry is a pair that begins with a
    // string; one entry of another shape would turn it all into an array.
    return {
        { "funnel_id", funnelId.toStdString() },
        { "entry_point", getFunnelEntryPointName (entryPoint).toStdString() },
        { "exit_point", getFunnelExitPointName (exitPoint).toStdString() },
        { "last_view_opened", member ("last_view_opened") },
        { "last_panel_opened", member ("last_panel_opened") },
        { "plugin_destroyed", exitPoint == static_cast<std::int32_t> (TVKFunnelExitPoint::ProductExit) },
        { "parameter_edit_count", parameterEdits },
        { "macro_edit_count", macroEdits },
        { "modulation_created_count", modulationsCreated },
        { "depth_modulation_created_count", depthModulationsCreated },
        { "searches_triggered", searchesTriggered },
        { "presets_saved", presetsSaved },
        { "presets_loaded", presetsLoaded },
        { "edits_intensity_score", edits },
        { "macro_score", macro },
        { "browsing_score", browsing },
        { "creation_success_score", creation },
        { "successful_session", successful },
        { "session_type", sessionType },
        { "ui_open_ratio", ratio },
        { "elapsed_time_seconds", elapsed },
        { "ui_open_duration_sec", t },
        { "ui_closed_duration_sec", editorClosedSeconds },
        { "audio_generated_previewing", aPrev },
        { "audio_generated_ui_open", aOpen },
        { "audio_generated_ui_closed", aClosed },
    };
}
