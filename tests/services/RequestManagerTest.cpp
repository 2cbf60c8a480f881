/*
 * Exercises the request queue and the connection state it keeps, partly with real requests to a
 * loopback server and partly by handing outcomes straight to the manager. Queued requests run on
 * pool threads, and the tests follow them through the recorded messages, waiting for the one that
 * says all requests are completed. The record grows until it is cleared, so a test that waits a
 * second time clears it first; otherwise the earlier message would end the wait at once.
 */
#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "services/NetworkTestSupport.h"
#include "services/TVKRequestManager.h"

namespace
{
using namespace orvia::test;
using Status = TVKRequestStatus;

class RequestManagerTest : public ::testing::Test
{
protected:
    std::shared_ptr<TestRequest> makeRequest (const juce::String& path)
    {
        auto request = std::make_shared<TestRequest> (&services.processor);
        request->endpoint = server.getOrigin() + path;
        return request;
    }

    bool waitForAllCompleted()
    {
        return pumpUntil ([this]
                          { return services.countMessages (TVKMessageNames::ALL_NETWORKING_REQUESTS_COMPLETED) > 0; });
    }

    // Debug level lets the log checks see lines below info as well. The server is declared last
    // and is therefore destroyed before the services.
    NetworkServices services { "request-manager", static_cast<int> (TVKLogLevel::debug) };
    LoopbackHttpServer server;
};

TEST_F (RequestManagerTest, TheSameRequestQueuedTwiceRunsOnce)
{
    auto request = makeRequest ("/once");
    // This description is the data string by which the queue recognises a duplicate, and the log
    // line checked below repeats it.
    const auto key = juce::String (request->getJobDescription());

    EXPECT_EQ (services.requests->addRequest (request), request);
    // The second call hands back the request it was given, as the first did, but no second run
    // follows: the counts below expect one server hit and one message of each name.
    EXPECT_EQ (services.requests->addRequest (request), request);
    ASSERT_TRUE (waitForAllCompleted());

    EXPECT_EQ (server.getNumRequests(), 1);
    EXPECT_EQ (countLogLinesContaining ("Request ignored due to matching data string: " + key), 1);
    for (const auto& name :
         { TVKMessageNames::NETWORKING_REQUESTS_STARTED, TVKMessageNames::REQUEST_FINISHED,
           TVKMessageNames::NETWORK_CONNECTION_GAINED, TVKMessageNames::ALL_NETWORKING_REQUESTS_COMPLETED })
        EXPECT_EQ (services.countMessages (name), 1) << name;
    EXPECT_EQ (services.finishedRequestIds, juce::StringArray (request->requestID));
    EXPECT_EQ (services.requests->getNumActiveRequests(), 0);
}

TEST_F (RequestManagerTest, OnlyTheFirstForegroundRequestAnnouncesActivity)
{
    server.setHandler (
        [] (const HttpRequestRecord&)
        {
            auto reply = HttpReply::text (200, {});
            // The delay keeps the first request in flight while the second is added, so activity
            // does not fall to zero in between and one start message covers both.
            reply.delayMs = 300;
            return reply;
        });

    auto first = makeRequest ("/first");
    auto second = makeRequest ("/second");
    (void) services.requests->addRequest (first);
    (void) services.requests->addRequest (second);
    ASSERT_TRUE (waitForAllCompleted());
    EXPECT_EQ (services.countMessages (TVKMessageNames::NETWORKING_REQUESTS_STARTED), 1);
    EXPECT_EQ (services.countMessages (TVKMessageNames::REQUEST_FINISHED), 2);

    // A usage event alone starts no activity message, yet its end is told.
    services.messages.clear();
    auto background = makeRequest ("/event");
    // Set before the request is queued, because a worker may start on it at once.
    background->background = true;
    (void) services.requests->addRequest (background);
    ASSERT_TRUE (waitForAllCompleted());
    EXPECT_EQ (services.countMessages (TVKMessageNames::NETWORKING_REQUESTS_STARTED), 0);
    EXPECT_EQ (services.countMessages (TVKMessageNames::REQUEST_FINISHED), 1);
}

TEST_F (RequestManagerTest, ConnectionStateFollowsTheOutcomes)
{
    // One outcome handed to the manager and what must hold right after it. The expected notices
    // are the whole list held by the issue manager, not just those the step added.
    struct Step
    {
        const char* name;
        TVKRequestResponse outcome;
        bool quiet;        // suppressesConnectionNotices (the ping, the update check)
        bool updatesState; // false for usage events
        bool connected;
        const char* message; // posted by this step, or null
        juce::StringArray notices;
    };

    const TVKRequestResponse offline (Status::NetworkFailure, std::nullopt, std::nullopt);
    const TVKRequestResponse ok (Status::Success, 200, juce::String());
    const TVKRequestResponse maintenance (Status::BadStatus, 503, juce::String());
    const TVKRequestResponse missing (Status::BadStatus, 404, juce::String());
    const TVKRequestResponse fileFailure (Status::FileFailure, std::nullopt, std::nullopt);
    const juce::StringArray none;
    const juce::StringArray failed ("Connection failed");
    const juce::StringArray maintained ("Maintenance mode");

    // The steps share one manager, so each starts from the state the previous one left, and their
    // order matters. A message marks a change of state: "still offline" posts none. A 404 keeps
    // the state connected, because a server answered, while a 503 counts as lost and brings the
    // maintenance notice. That notice stays through a later network failure and a file failure,
    // and goes when the connection is back.
    const Step steps[] {
        { "start-up without network", offline, true, true, false, "NETWORK_CONNECTION_LOST", none },
        { "still offline", offline, false, true, false, nullptr, none },
        { "answer", ok, true, true, true, "NETWORK_CONNECTION_GAINED", none },
        { "further success", missing, false, true, true, nullptr, none },
        { "lost", offline, false, true, false, "NETWORK_CONNECTION_LOST", failed },
        { "event answer", ok, false, false, false, nullptr, failed },
        { "back", ok, false, true, true, "NETWORK_CONNECTION_GAINED", none },
        { "maintenance", maintenance, false, true, false, "NETWORK_CONNECTION_LOST", maintained },
        { "maintenance again", maintenance, false, true, false, nullptr, maintained },
        { "network failure after it", offline, false, true, false, nullptr, maintained },
        { "file failure", fileFailure, false, true, false, nullptr, maintained },
        { "recovered", ok, false, true, true, "NETWORK_CONNECTION_GAINED", none },
    };

    EXPECT_FALSE (services.requests->hasConnectionState());

    for (const auto& step : steps)
    {
        // Makes the message counts below belong to this step alone.
        services.messages.clear();
        TestRequest request (&services.processor);
        request.suppressesConnectionNotices = step.quiet;
        request.updatesConnectionState = step.updatesState;
        services.requests->updateConnectionState (request, step.outcome);

        EXPECT_TRUE (services.requests->hasConnectionState()) << step.name;
        EXPECT_EQ (services.requests->isConnected(), step.connected) << step.name;
        // The sum catches a surplus message or one of the wrong kind; the check after it confirms
        // the kind that was expected.
        EXPECT_EQ (services.countMessages (TVKMessageNames::NETWORK_CONNECTION_LOST) +
                       services.countMessages (TVKMessageNames::NETWORK_CONNECTION_GAINED),
                   step.message != nullptr ? 1 : 0)
            << step.name;
        if (step.message != nullptr)
        {
            EXPECT_EQ (services.countMessages (step.message), 1) << step.name;
        }
        EXPECT_EQ (services.issueTitles(), step.notices) << step.name;
    }
}

TEST_F (RequestManagerTest, AnUnknownStateIgnoresOutcomesWithoutNews)
{
    TestRequest request (&services.processor);
    // Neither a file failure nor an early stop tells whether the server can be reached, so the
    // state must stay unset and not turn into connected or lost.
    services.requests->updateConnectionState (request, { Status::FileFailure, std::nullopt, std::nullopt });
    services.requests->updateConnectionState (request, { Status::EarlyTermination, std::nullopt, std::nullopt });
    EXPECT_FALSE (services.requests->hasConnectionState());
    EXPECT_TRUE (services.messages.isEmpty());
}

TEST_F (RequestManagerTest, PingWithoutServerThenAnswersThroughTheQueue)
{
    // Nothing listens on this port, so the ping fails at the network level. That posts the loss
    // but must raise no notice.
    services.setApiHost ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort()));
    (void) services.requests->addRequest (std::make_shared<TVKPingTestRequest> (&services.processor));
    ASSERT_TRUE (waitForAllCompleted());
    EXPECT_EQ (services.countMessages (TVKMessageNames::NETWORK_CONNECTION_LOST), 1);
    EXPECT_FALSE (services.issues->hasIssues());

    // The next request carries the full address of the loopback server, so the unreachable API
    // host set above does not affect it.
    services.messages.clear();
    (void) services.requests->addRequest (makeRequest ("/api/v1/anything"));
    ASSERT_TRUE (waitForAllCompleted());
    EXPECT_EQ (services.countMessages (TVKMessageNames::NETWORK_CONNECTION_GAINED), 1);

    services.messages.clear();
    server.setHandler ([] (const HttpRequestRecord&) { return HttpReply::text (503, "later"); });
    (void) services.requests->addRequest (makeRequest ("/api/v1/anything"));
    ASSERT_TRUE (waitForAllCompleted());
    EXPECT_EQ (services.issueTitles(), juce::StringArray ("Maintenance mode"));
    // One popup message, for the change from connected to maintenance.
    EXPECT_EQ (services.countMessages (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP), 1);
}
} // namespace
