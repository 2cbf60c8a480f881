/*
 * Queues requests, starts them on the thread pools and keeps track of whether the web service can
 * be reached. Jobs do not report their end to the queue: a timer looks for requests that have left
 * the pools, removes them and announces it. New requests can be held back and released together
 * later. Each performing thread delivers its outcome to updateConnectionState(), which posts a
 * message and adds or removes issues when the state changes. queueLock guards the two maps and the
 * hold flag, while stateLock guards the connection state, so both sides can be used from different
 * threads.
 */
#include "services/TVKRequestManager.h"

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKLogger.h"
#include "services/TVKThreadPoolManager.h"

namespace
{
constexpr size_t initialBuckets = 8;
constexpr float maxLoadFactor = 1.0f;
constexpr int maintenanceCode = 503;

void prepareMap (std::unordered_map<juce::String, std::shared_ptr<TVKRequestBase>>& map)
{
    map.max_load_factor (maxLoadFactor);
    map.rehash (initialBuckets);
}

TVKLogStream logFor (TVKProcessorInterface* processor)
{
    return processor != nullptr ? processor->log() : TVKLogStream (nullptr);
}
} // namespace

TVKRequestManagerInterface::TVKRequestManagerInterface()
{
    prepareMap (activeRequests);
    prepareMap (deferredRequests);
}

TVKRequestManager::TVKRequestManager (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface)
{
}

TVKRequestManager::~TVKRequestManager()
{
    // Stopped first, so that no new callback starts on maps that are being emptied. Clearing gives
    // up the manager's share of each request; one that is also held elsewhere lives on.
    stopTimer();

    const juce::ScopedLock lock (queueLock);
    activeRequests.clear();
    deferredRequests.clear();
}

void TVKRequestManager::post (const juce::String& message, const juce::var& firstArgument)
{
    // Called with queueLock or stateLock held, and does nothing without a processor.
    if (processor != nullptr)
        processor->getMessageManager()->postMessage (message, firstArgument, {}, {}, {});
}

TVKRequestManager::RequestPointer TVKRequestManager::addRequest (RequestPointer request)
{
    if (request == nullptr)
        return {};

    const juce::ScopedLock lock (queueLock);
    const juce::String key (request->getJobDescription());

    // The caller gets back the request already queued, not its own, which is not started. This
    // also applies to a finished request that the timer has not removed yet.
    if (const auto queued = activeRequests.find (key); queued != activeRequests.end())
    {
        logFor (processor) << TVKLogLevel::debug << "Request ignored due to matching data string: " << key;
        return queued->second;
    }

    // Entered before startRequest(), which counts the entries. requestQueued() runs next, under
    // queueLock and before the job is handed to a pool, so it is done before the request can start
    // there.
    activeRequests[key] = request;
    logFor (processor) << TVKLogLevel::trace << request->getLogPrefix() << "added to request manager queue";
    request->requestQueued();
    // A held request stays in both maps: the first blocks duplicates, the second tells the timer
    // to leave it alone.
    if (holdingNewRequests)
        deferredRequests[key] = request;
    else
        startRequest (request);
    logFor (processor) << TVKLogLevel::trace << "requests not yet processed: "
                       << static_cast<int> (activeRequests.size() + deferredRequests.size());
    return request;
}

void TVKRequestManager::startRequest (const RequestPointer& request)
{
    // The request is already in the map, so a size of 1 means that it is alone there. A background
    // request does not announce the start of activity.
    if (activeRequests.size() == 1 && ! request->isBackgroundRequest())
        post (TVKMessageNames::NETWORKING_REQUESTS_STARTED);

    if (processor != nullptr)
        if (auto* pools = processor->getThreadPoolManager())
            pools->addJob (request, {}, {});

    // Needed on each start, because timerCallback() stops the timer once the queue is empty.
    startTimer (timerIntervalMs);
}

void TVKRequestManager::holdNewRequests()
{
    const juce::ScopedLock lock (queueLock);
    // Affects requests added from now on; those already started keep running.
    holdingNewRequests = true;
}

void TVKRequestManager::startDeferredRequests()
{
    const juce::ScopedLock lock (queueLock);
    // The lock is held until the map is cleared, so no request can be added and no timer sweep can
    // run halfway through.
    holdingNewRequests = false;

    // The map has no fixed order, so held requests may start in another order than they were
    // added.
    for (auto& entry : deferredRequests)
        startRequest (entry.second);

    deferredRequests.clear();
}

void TVKRequestManager::timerCallback()
{
    const juce::ScopedLock lock (queueLock);
    auto* pools = processor != nullptr ? processor->getThreadPoolManager() : nullptr;

    for (auto entry = activeRequests.begin(); entry != activeRequests.end();)
    {
        // A copy of the pointer, not a reference: the request is still used for the log line after
        // its entry is erased.
        const auto request = entry->second;
        // Without a pool manager nothing counts as running, and entries that are not held are
        // removed at the next sweep.
        const bool running = pools != nullptr && pools->containsJob (request);

        // A held request is not in a pool yet and would otherwise be taken for finished.
        if (running || deferredRequests.count (entry->first) != 0)
        {
            ++entry;
            continue;
        }

        post (TVKMessageNames::REQUEST_FINISHED, request->requestID);
        entry = activeRequests.erase (entry);
        logFor (processor) << TVKLogLevel::trace << request->getLogPrefix() << "removed from request manager queue\n"
                           << "requests not yet processed: "
                           << static_cast<int> (activeRequests.size() + deferredRequests.size());
    }

    if (activeRequests.empty())
    {
        stopTimer();
        post (TVKMessageNames::ALL_NETWORKING_REQUESTS_COMPLETED);
    }
}

int TVKRequestManager::getNumActiveRequests()
{
    const juce::ScopedLock lock (queueLock);
    // Includes held requests and finished ones that await the next sweep.
    return static_cast<int> (activeRequests.size());
}

bool TVKRequestManager::isConnected()
{
    const juce::ScopedLock lock (stateLock);
    // Says something only once hasConnectionState() is true; until then no outcome has set it.
    return connected;
}

bool TVKRequestManager::hasConnectionState()
{
    const juce::ScopedLock lock (stateLock);
    return connectionStateKnown;
}

void TVKRequestManager::updateConnectionState (const TVKRequestBase& request, const TVKRequestResponse& outcome)
{
    if (! request.updatesConnectionState)
        return;

    const bool maintenance = outcome.hasCode (maintenanceCode);
    bool newState = false;

    switch (outcome.status)
    {
        case TVKRequestStatus::Success:
        case TVKRequestStatus::JSONParseFailure:
            newState = true;
            break;

        case TVKRequestStatus::BadStatus:
            // An error answer such as 404 or 500 still proves that the server was reached. 503 is
            // the exception and counts as not connected.
            newState = ! maintenance;
            break;

        case TVKRequestStatus::NetworkFailure:
            newState = false;
            break;

        case TVKRequestStatus::PermissionsFailure:
        case TVKRequestStatus::FileFailure:
        case TVKRequestStatus::EarlyTermination:
        case TVKRequestStatus::Unknown:
        default:
            // These say nothing about the network.
            if (! maintenance)
                return;

            // Reached with code 503. The three-value constructor turns such an outcome into
            // BadStatus, so this serves one whose fields were set directly.
            newState = false;
            break;
    }

    // Held until the message is posted, so changes reported by two threads are announced one after
    // the other.
    const juce::ScopedLock lock (stateLock);

    // The first outcome passes, as does a forced one. A network failure after a 503 changes
    // nothing, since both mean not connected, so the maintenance issue stays and no second one is
    // added.
    if (connectionStateKnown && ! request.forcesConnectionUpdate && newState == connected)
        return;

    connectionStateKnown = true;
    connected = newState;
    auto* issues = processor != nullptr ? processor->getActionableIssueManager() : nullptr;

    if (connected)
    {
        if (issues != nullptr)
        {
            // A copy of the list, so removing issues does not disturb the two loops below.
            const auto queued = issues->getIssues();

            for (const auto& issue : queued)
                if (dynamic_cast<TVKIssues::ConnectionFailed*> (issue.get()) != nullptr)
                    issues->removeIssue (issue);

            for (const auto& issue : queued)
                if (dynamic_cast<TVKIssues::MaintenanceMode*> (issue.get()) != nullptr)
                    issues->removeIssue (issue);
        }

        post (TVKMessageNames::NETWORK_CONNECTION_GAINED);
        return;
    }

    // A request that suppresses notices skips the issue, but the message below is still posted.
    if (! request.suppressesConnectionNotices && issues != nullptr)
    {
        if (maintenance)
            issues->addIssue (std::make_shared<TVKIssues::MaintenanceMode> (processor), true, true);
        else
            issues->addIssue (std::make_shared<TVKIssues::ConnectionFailed> (processor), true, true);
    }

    post (TVKMessageNames::NETWORK_CONNECTION_LOST);
}

//==============================================================================
namespace TVKIssues
{
namespace
{
// Shared by both issues; the button's function does nothing except return true.
std::vector<IssueBase::ButtonDescription> dismissButton()
{
    return { { "Dismiss", [] { return true; } } };
}
} // namespace

std::vector<IssueBase::ButtonDescription> ConnectionFailed::getButtonDescriptions()
{
    return dismissButton();
}
juce::String ConnectionFailed::getTitle() const
{
    return "Connection failed";
}
juce::String ConnectionFailed::getMessage() const
{
    return "Please check your internet connection.";
}
juce::String ConnectionFailed::getPrompt() const
{
    return {};
}

// This issue takes the place of ConnectionFailed when the code is 503. updateConnectionState()
// finds it by its type and removes it once the connection is back.
std::vector<IssueBase::ButtonDescription> MaintenanceMode::getButtonDescriptions()
{
    return dismissButton();
}
juce::String MaintenanceMode::getTitle() const
{
    return "Maintenance mode";
}
juce::String MaintenanceMode::getMessage() const
{
    return "Please try again later.";
}
juce::String MaintenanceMode::getPrompt() const
{
    return {};
}
} // namespace TVKIssues
