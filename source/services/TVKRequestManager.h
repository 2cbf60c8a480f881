#pragma once

#include <memory>
#include <unordered_map>

#include <juce_events/juce_events.h>

#include "interface/TVKProcessorInterface.h"
#include "services/TVKIssues.h"
#include "services/TVKRequestBase.h"

/** The request queue as the rest of the system sees it (see
    TVKRequestManager). The maps and their lock live here. The order of the
    operations is part of the interface. */
class TVKRequestManagerInterface
{
public:
    using RequestPointer = std::shared_ptr<TVKRequestBase>;

    virtual ~TVKRequestManagerInterface() = default;

    virtual RequestPointer addRequest (RequestPointer request) = 0;
    virtual void startDeferredRequests() = 0;
    [[nodiscard]] virtual bool isConnected() = 0;
    [[nodiscard]] virtual bool hasConnectionState() = 0;
    virtual void updateConnectionState (const TVKRequestBase& request, const TVKRequestResponse& outcome) = 0;

protected:
    using RequestMap = std::unordered_map<juce::String, RequestPointer>;

    TVKRequestManagerInterface();

    RequestMap activeRequests;
    RequestMap deferredRequests;
    juce::CriticalSection queueLock;
};

/** The per-instance queue of background HTTP requests and the instance's
    connection state.

    A request is keyed by its job description; a second request with a queued
    key is turned away. Queued requests run on the thread-pool manager; a
    100 ms timer removes finished ones and tells the instance through the
    message bus ("NETWORKING_REQUESTS_STARTED", "REQUEST_FINISHED",
    "ALL_NETWORKING_REQUESTS_COMPLETED"). Every completed request reports its
    outcome here: a lost connection posts "NETWORK_CONNECTION_LOST" and queues
    "Connection failed" (or "Maintenance mode" for HTTP 503) unless the request
    suppresses notices; a regained one removes both and posts
    "NETWORK_CONNECTION_GAINED".

    Threads: addRequest from any thread, under the re-entrant queue lock, which
    is held while the thread-pool manager's lock is taken. The timer runs on
    the message thread. updateConnectionState runs on the thread that performed
    the request and holds the state lock alone (it calls into the notice
    queue, which has its own lock). */
class TVKRequestManager final : public TVKProcessorAccess, public TVKRequestManagerInterface, private juce::Timer
{
public:
    explicit TVKRequestManager (TVKProcessorInterface* processorInterface);
    ~TVKRequestManager() override;

    RequestPointer addRequest (RequestPointer request) override;
    void startDeferredRequests() override;
    [[nodiscard]] bool isConnected() override;
    [[nodiscard]] bool hasConnectionState() override;
    void updateConnectionState (const TVKRequestBase& request, const TVKRequestResponse& outcome) override;

    [[nodiscard]] int getNumActiveRequests();

    /** Requests added from now on wait in the deferred map until
        startDeferredRequests: the owner holds them while it is still being
        built, since their jobs call back into it from the pool's threads. */
    void holdNewRequests();

    static constexpr int timerIntervalMs = 100;

private:
    void timerCallback() override;
    // Under the queue lock.
    void startRequest (const RequestPointer& request);
    void post (const juce::String& message, const juce::var& firstArgument = {});

    bool holdingNewRequests = false; // under the queue lock
    bool connected = false;
    bool connectionStateKnown = false;
    juce::CriticalSection stateLock;

    JUCE_DECLARE_NON_COPYABLE (TVKRequestManager)
};

namespace TVKIssues
{
/** The web service did not answer. */
class ConnectionFailed final : public IssueBase
{
public:
    using IssueBase::IssueBase;

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    juce::String getPrompt() const override;
};

/** The web service answered 503. */
class MaintenanceMode final : public IssueBase
{
public:
    using IssueBase::IssueBase;

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    juce::String getPrompt() const override;
};
} // namespace TVKIssues
