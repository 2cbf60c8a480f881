#pragma once

#include <cstdint>
#include <functional>

#include <juce_events/juce_events.h>
#include <nlohmann/json_fwd.hpp>

#include "interface/TVKProcessorInterface.h"

enum class TVKFunnelEntryPoint : std::int32_t
{
    ProductOpened = 0,
    Uninitialized = 3
};

enum class TVKFunnelExitPoint : std::int32_t
{
    EngagementTimeout = 0,
    ProductExit = 2,
    Uninitialized = 3
};

/** The names written into the events; "Unknown" for any other value. */
[[nodiscard]] juce::String getFunnelEntryPointName (std::int32_t entryPoint);
[[nodiscard]] juce::String getFunnelExitPointName (std::int32_t exitPoint);

/** Milliseconds since 1970; the system clock unless a test injects another. */
using TVKAnalyticsClock = std::function<juce::int64()>;

/** The common base of usage records that post a start and an end event. */
class TVKFunnelBase : public TVKProcessorAccess
{
public:
    TVKFunnelBase (TVKProcessorInterface* processorInterface, TVKAnalyticsClock clockToUse);
    virtual ~TVKFunnelBase() = default;

    virtual void start() = 0;
    virtual void finish() = 0;

    [[nodiscard]] juce::int64 now() const;

    juce::int64 startTime = 0;
    /** A random version-4 UUID as 32 lower-case hexadecimal digits. */
    const juce::String funnelId;
    std::int32_t entryPoint = static_cast<std::int32_t> (TVKFunnelEntryPoint::Uninitialized);
    std::int32_t exitPoint = static_cast<std::int32_t> (TVKFunnelExitPoint::Uninitialized);

private:
    TVKAnalyticsClock clock;
};

/** One usage session of a plug-in instance: it starts at the first activity
    of an instance whose session is new (IS_NEW_SESSION), counts edits,
    modulation connections and preset actions, times the editor open and
    closed, totals the generated audio, and ends after 5 minutes without
    activity with the editor open (2 minutes closed) or when the instance
    goes. Its start and end events carry the 26 session fields of
    buildEventJson, scores and verdict included.

    Threads: everything on the message thread. The analytics service writes
    the counters there (generated audio reaches it through the service's
    accumulator), so the record needs no lock. */
class TVKNewSessionFunnel final : public TVKFunnelBase, public juce::Timer
{
public:
    explicit TVKNewSessionFunnel (TVKProcessorInterface* processorInterface, TVKAnalyticsClock clockToUse = {});
    ~TVKNewSessionFunnel() override;

    /** Posts "v3_session_start", starts the 1000 ms timer and clears IS_NEW_SESSION. */
    void start() override;
    /** Stops the timer and posts "v3_session_end". */
    void finish() override;
    /** Times the editor, and hands the end of the session to the message loop
        once the inactivity limit is passed. */
    void timerCallback() override;

    [[nodiscard]] nlohmann::json buildEventJson() const;

    static constexpr int defaultTimerPeriodMs = 1000;
    static constexpr int defaultEditorOpenLimitMs = 300000;
    static constexpr int defaultEditorClosedLimitMs = 120000;

    std::int32_t searchesTriggered = 0;
    std::int32_t presetsSaved = 0;
    std::int32_t presetsLoaded = 0;
    std::int32_t parameterEdits = 0;
    std::int32_t macroEdits = 0;
    std::int32_t modulationsCreated = 0;
    std::int32_t depthModulationsCreated = 0;
    std::int32_t timerPeriodMs = defaultTimerPeriodMs;
    std::int32_t editorOpenLimitMs = defaultEditorOpenLimitMs;
    std::int32_t editorClosedLimitMs = defaultEditorClosedLimitMs;
    juce::int64 lastActivityTime = 0;
    float audioGeneratedEditorOpen = 0.0f;
    float audioGeneratedEditorClosed = 0.0f;
    float audioGeneratedPreviewing = 0.0f;
    float editorOpenSeconds = 0.0f;
    float editorClosedSeconds = 0.0f;
    juce::int64 lastTickTime = 0;

private:
    [[nodiscard]] bool isEditorOpen() const;
    void send (const char* eventName);
};
