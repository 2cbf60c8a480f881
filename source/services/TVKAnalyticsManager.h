#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include <juce_events/juce_events.h>
#include <nlohmann/json_fwd.hpp>

#include "interface/TVKProcessorInterface.h"
#include "messaging/TVKMessageListener.h"
#include "services/TVKRequestBase.h"
#include "services/TVKSessionFunnel.h"

/** The usage-analytics service as the rest of the system sees it. The order
    of the operations is part of the interface. */
class TVKAnalyticsManagerInterface
{
public:
    virtual ~TVKAnalyticsManagerInterface() = default;

    /** Posts one usage event; the common fields replace members of the same name. */
    virtual void sendEvent (std::string_view eventName, nlohmann::json payload) = 0;
    /** The analytics context ("last_view_opened", "last_panel_opened"). */
    [[nodiscard]] virtual nlohmann::json* getSessionContext() = 0;
    /** Ends a live session with the exit point (a TVKFunnelExitPoint). */
    virtual void endSession (std::int32_t exitPoint) = 0;
    /** 2 search, 4 preset saved, 5 preset loaded; 0, 6, 7 and others mark activity only. */
    virtual void countEdit (std::int32_t kind) = 0;
    /** Remembers "view_opened" or "panel_opened" (the payload's "name"); posts nothing. */
    virtual void recordViewEvent (std::string_view eventName, nlohmann::json payload) = 0;
    /** Audio thread: seconds of a processed block whose output is not silent. */
    virtual void addGeneratedAudioSeconds (float seconds) = 0;
    /** 0 parameter gesture, 1 macro edit, 2 modulation, 3 depth modulation; others mark activity only. */
    virtual void countEvent (std::int32_t kind) = 0;
};

/** One usage event as a background request: POST of a compact JSON body on
    the events host's "/api/v2/events" in thread-pool type 2. It never updates
    the connection state, is never retried, and starts no network-activity
    message. */
class TVKEventRequest final : public TVKRequestBase
{
public:
    explicit TVKEventRequest (TVKProcessorInterface* processorInterface);

    [[nodiscard]] bool isBackgroundRequest() const override;
};

/** The usage-analytics service of one plug-in instance: posts usage events
    with the common fields to the maker's events host, keeps the analytics
    context, and feeds the live session record (TVKNewSessionFunnel) with
    parameter gestures, edits, preset actions and generated audio.

    Threads: everything runs on the message thread except
    addGeneratedAudioSeconds, which the audio thread calls: it only adds to an
    atomic accumulator, and the service's own timer on the message thread
    drains it into the session record (starting the session when it is the
    first activity). countEdit, countEvent and the parameter gestures called
    from another thread are handed to the message thread. Deferred calls hold
    weak references, so a late one never reaches a destroyed service. Event
    requests and their result lines run on a type-2 pool thread. */
class TVKAnalyticsManager final : public TVKAnalyticsManagerInterface,
                                  public TVKProcessorAccess,
                                  public TVKMessageListener,
                                  private juce::Timer
{
public:
    explicit TVKAnalyticsManager (TVKProcessorInterface* processorToUse);
    ~TVKAnalyticsManager() override;

    void sendEvent (std::string_view eventName, nlohmann::json payload) override;
    [[nodiscard]] nlohmann::json* getSessionContext() override;
    void endSession (std::int32_t exitPoint) override;
    void countEdit (std::int32_t kind) override;
    void recordViewEvent (std::string_view eventName, nlohmann::json payload) override;
    void addGeneratedAudioSeconds (float seconds) override;
    void countEvent (std::int32_t kind) override;

    void handleMessage (const TVKMessage* message) override;

    /** What the service hears of the host parameters (it listens to every
        one): a gesture start counts as an edit. Any thread. */
    void parameterValueChanged (int parameterIndex, float newValue);
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting);

    /** The live session record; when there is none and the session is new,
        makes and starts one. Null when no session is live and none may start. */
    TVKNewSessionFunnel* getNewSessionFunnel();

    /** The live record, without starting one. */
    [[nodiscard]] std::shared_ptr<TVKNewSessionFunnel> getLiveFunnel() const { return funnel; }

    /** Moves the audio seconds gathered since the last call into the session
        record; the drain timer calls it. Message thread. */
    void drainGeneratedAudio();

    /** The clock of the session records made from now on (tests). */
    void setClock (TVKAnalyticsClock clockToUse);
    [[nodiscard]] juce::int64 now() const;

    /** The version text of the loaded preset, asked when a restored plug-in
        state is validated; the preset manager installs it. */
    std::function<juce::String()> currentPresetVersion;

    /** The common event fields that depend on the machine and the host. */
    [[nodiscard]] static juce::String getHostAppName();
    [[nodiscard]] static juce::String getRegionCode();

    static constexpr int drainIntervalMs = 250;

private:
    void timerCallback() override;
    void applyGeneratedAudioSeconds (float seconds);
    /** Hands the call to the message thread when called elsewhere; true when it did. */
    bool deferToMessageThread (std::function<void (TVKAnalyticsManager&)> call);

    // The host parameters' listener, kept out of this header so that its
    // readers need not see the framework's processor classes.
    class ParameterWatcher;
    std::unique_ptr<ParameterWatcher> parameterWatcher;

    std::shared_ptr<TVKNewSessionFunnel> funnel;
    // Held apart, so that this header names the JSON type without defining it.
    std::unique_ptr<nlohmann::json> sessionContext;
    std::atomic<double> pendingAudioSeconds { 0.0 };
    TVKAnalyticsClock clock;

    juce::WeakReference<TVKAnalyticsManager>::Master masterReference;
    friend class juce::WeakReference<TVKAnalyticsManager>;

    JUCE_DECLARE_NON_COPYABLE (TVKAnalyticsManager)
};
