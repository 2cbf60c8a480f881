/*
 * Gives network tests a full set of request services on a stub processor. The fixture builds each
 * service, publishes it through a pointer in the processor and records bus messages by name, so a
 * test can send a request or run a job and then read counts, notices and settings. What a worker
 * thread posts reaches that record once the message thread is pumped. Teardown takes the pools and
 * the request manager away first. A request class with a chosen retry answer, and small JSON and
 * folder helpers, complete the set.
 */
#pragma once

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageListener.h"
#include "messaging/TVKMessageManager.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKLogger.h"
#include "services/TVKRequestManager.h"
#include "services/TVKSessionInfo.h"
#include "services/TVKThreadPoolManager.h"
#include "support/LoopbackHttpServer.h"

namespace orvia::test
{
// The services a request needs, on a stub processor in a fresh data home:
// settings, bus, notices, log, pools and the request manager, with every
// message of the network and notice flow recorded by name.
class NetworkServices
{
public:
    explicit NetworkServices (const juce::String& homeName, int logLevel = static_cast<int> (TVKLogLevel::info))
        : home (makeFreshDataHome (homeName)), scopedHome (home)
    {
        processor.messageManager = &bus;
        globalInfo = std::make_unique<TVKGlobalInfo> (&processor);
        // Stored before the logger is built, so the level is already in the settings when the
        // logger is constructed.
        globalInfo->setProperty (TVKServiceKeys::LOG_LEVEL, logLevel);
        processor.globalInfo = globalInfo.get();
        issues = std::make_unique<TVKActionableIssueManager> (&processor);
        processor.issueManager = issues.get();
        logger = std::make_unique<TVKLogger> (&processor);
        processor.logger = logger.get();
        session = std::make_unique<TVKSessionInfo> (&processor);
        // The defaults are filled in before the session is published, so a service built later
        // does not find it without them.
        session->setMissingDefaults();
        processor.sessionInfo = session.get();
        requests = std::make_unique<TVKRequestManager> (&processor);
        processor.requestManager = requests.get();
        pools = std::make_unique<TVKThreadPoolManager> (&processor);
        processor.threadPoolManager = pools.get();

        namespace Names = TVKMessageNames;
        for (const auto& name :
             { Names::NETWORKING_REQUESTS_STARTED, Names::REQUEST_FINISHED, Names::ALL_NETWORKING_REQUESTS_COMPLETED,
               Names::NETWORK_CONNECTION_GAINED, Names::NETWORK_CONNECTION_LOST, Names::INSTALLER_DOWNLOAD_STARTED,
               Names::INSTALLER_DOWNLOAD_FINISHED, Names::SHOW_ACTIONABLE_ISSUE_POPUP,
               Names::HIDE_ACTIONABLE_ISSUE_POPUP })
            listener.subscribe (name);

        // Names are kept in order of arrival with duplicates, so a test can count them. A finished
        // request also leaves its identifier, taken from the first argument of the message.
        listener.callback = [this] (const TVKMessage* message)
        {
            messages.add (message->name);

            if (message->name == TVKMessageNames::REQUEST_FINISHED)
                finishedRequestIds.add (message->arg1.toString());
        };
    }

    // The processor's pointer is cleared before each of these two services is destroyed, so code
    // that looks it up meanwhile finds null and not a dying object. The other services follow in
    // reverse order of declaration.
    ~NetworkServices()
    {
        // Jobs end before the request manager and the notices they reach.
        processor.threadPoolManager = nullptr;
        pools.reset();
        processor.requestManager = nullptr;
        requests.reset();
    }

    void setApiHost (const juce::String& origin)
    {
        globalInfo->setProperty (TVKServiceKeys::API_HOST_PRODUCTION, origin);
    }

    void setEventsHost (const juce::String& origin)
    {
        globalInfo->setProperty (TVKServiceKeys::EVENTS_HOST_PRODUCTION, origin);
    }

    juce::String setting (const juce::Identifier& key) const { return globalInfo->getProperty (key, {}).toString(); }

    juce::StringArray issueTitles()
    {
        juce::StringArray titles;

        for (const auto& issue : issues->getIssues())
            titles.add (issue->getTitle());

        return titles;
    }

    int countMessages (const juce::String& name) const
    {
        int count = 0;

        for (const auto& message : messages)
            if (message == name)
                ++count;

        return count;
    }

    // Runs the job on a thread of its own, as a pool would, and delivers what
    // it posted to the message thread.
    void runOnWorker (juce::ThreadPoolJob& job)
    {
        std::atomic<bool> done { false };
        std::thread worker (
            [&job, &done]
            {
                (void) job.runJob();
                done = true;
            });

        // Pumping while the job runs lets the job wait for the message thread without a deadlock.
        // A timeout marks the test as failed, but the join still waits, because the thread holds
        // references to the job and to the local flag.
        EXPECT_TRUE (pumpUntil ([&done] { return done.load(); }, 30000));
        worker.join();
        pumpMessages (20);
    }

    // The order of these members matters: the scope needs the folder, the bus takes the
    // processor's address, and the listener has to be destroyed before the bus and the processor.
    const juce::File home;
    ScopedDataHome scopedHome;
    StubProcessorInterface processor;
    TVKMessageManager bus { &processor };
    std::unique_ptr<TVKGlobalInfo> globalInfo;
    std::unique_ptr<TVKActionableIssueManager> issues;
    std::unique_ptr<TVKLogger> logger;
    std::unique_ptr<TVKSessionInfo> session;
    std::unique_ptr<TVKRequestManager> requests;
    std::unique_ptr<TVKThreadPoolManager> pools;
    TVKMessageListener listener { &processor };
    juce::StringArray messages;
    juce::StringArray finishedRequestIds;
};

// A request of the base class with the retry choice of the test.
class TestRequest final : public TVKRequestBase
{
public:
    TestRequest (TVKProcessorInterface* processorInterface, bool retry = false,
                 const juce::String& requestName = "Test Request")
        : TVKRequestBase (requestName, processorInterface), retries (retry)
    {
        onSuccess = [this] (const TVKRequestResponse&) { ++successes; };
        onFailure = [this] (const TVKRequestResponse&) { ++failures; };
    }

    bool shouldRetry (const TVKRequestResponse&) override { return retries; }
    bool isBackgroundRequest() const override { return background; }

    const bool retries;
    bool background = false;
    // A job runs on a pool thread while the test reads from its own, so the counters are atomic.
    std::atomic<int> successes { 0 };
    std::atomic<int> failures { 0 };
};

inline nlohmann::json parseJson (const juce::String& text)
{
    // With exceptions turned off, malformed text gives a discarded value, so check is_discarded()
    // before reading from the result.
    return nlohmann::json::parse (text.toStdString(), nullptr, false);
}

// Every file below the folder, as paths relative to it.
inline juce::StringArray listFilesBelow (const juce::File& folder)
{
    juce::StringArray paths;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*"))
        paths.add (file.getRelativePathFrom (folder));

    // The order of a directory search is not defined, so the paths are sorted, with case
    // respected, to compare equal to a fixed list. A folder that does not exist gives an empty
    // array.
    paths.sort (false);
    return paths;
}
} // namespace orvia::test
