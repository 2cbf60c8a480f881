/*
 * Runs single requests, mostly on the calling thread, against a loopback server and checks the
 * outcome, the callbacks, the log lines and the files left behind. A test sets the server's
 * answer, builds a request with the fixture, adjusts its fields and calls perform(), which returns
 * the outcome after any retry. Kind, timeout, target file and download bound therefore have to be
 * set before that call. Many log checks search for the request's prefix, which carries part of its
 * identifier and so tells the requests of one test apart. The last test goes through the thread
 * pools, because it has to stop a transfer from outside.
 */
#include <regex>

#include <gtest/gtest.h>

#include "services/NetworkTestSupport.h"
#include "services/TVKRequestBase.h"

namespace
{
using namespace orvia::test;
using Status = TVKRequestStatus;

class RequestTest : public ::testing::Test
{
protected:
    // The level has to be known here, because the services store it before they build the logger.
    // Tests that need debug output from the start use the derived fixture below.
    explicit RequestTest (int logLevel = static_cast<int> (TVKLogLevel::info)) : services ("requests", logLevel) {}

    std::shared_ptr<TestRequest> makeRequest (const juce::String& path, bool retry = false)
    {
        auto request = std::make_shared<TestRequest> (&services.processor, retry);
        request->endpoint = server.getOrigin() + path;
        return request;
    }

    NetworkServices services;
    LoopbackHttpServer server;
};

class DebugLogRequestTest : public RequestTest
{
protected:
    DebugLogRequestTest() : RequestTest (static_cast<int> (TVKLogLevel::debug)) {}
};

TEST (RequestResponseTest, StatusAndCodeStayConsistent)
{
    // A status and a code that contradict each other are reconciled on construction. Success
    // forces 200, so Success with 404 ends as 200. A file failure drops the code it was given. A
    // network failure with code 503 becomes a bad status, since a code means that a server
    // answered. The text passes through unchanged.
    const struct
    {
        Status status;
        std::optional<int> code;
        Status expectedStatus;
        std::optional<int> expectedCode;
    } cases[] {
        { Status::Success, std::nullopt, Status::Success, 200 },
        { Status::Success, 404, Status::Success, 200 },
        { Status::FileFailure, 200, Status::FileFailure, std::nullopt },
        { Status::NetworkFailure, 503, Status::BadStatus, 503 },
        { Status::BadStatus, 404, Status::BadStatus, 404 },
        { Status::Unknown, std::nullopt, Status::Unknown, std::nullopt },
    };

    for (const auto& c : cases)
    {
        const TVKRequestResponse response (c.status, c.code, juce::String ("text"));
        EXPECT_EQ (response.status, c.expectedStatus) << getRequestStatusName (c.status);
        EXPECT_EQ (response.code, c.expectedCode) << getRequestStatusName (c.status);
        EXPECT_EQ (response.text, juce::String ("text"));
    }

    // A value without a name of its own gets a fallback text, not an empty one.
    EXPECT_EQ (getRequestStatusName (static_cast<Status> (8)), "UNKNOWN REASON");
    EXPECT_EQ (getRequestStatusName (Status::JSONParseFailure), "JSONParseFailure");
}

TEST (RequestNamingTest, PrefixPadsTheNameAndTheKeyNamesThePool)
{
    StubProcessorInterface processor;
    TVKPingTestRequest ping (&processor);
    // A short name is filled up with dashes so that log lines align, and the first eight
    // characters of the identifier follow.
    EXPECT_EQ (ping.getLogPrefix(), "[Ping Test-------------" + ping.requestID.substring (0, 8) + "] ");

    // A name longer than the padded column is kept whole, and the identifier still follows it.
    TestRequest longName (&processor, false, "A request name of thirty chars");
    EXPECT_EQ (longName.getLogPrefix(), "[A request name of thirty chars" + longName.requestID.substring (0, 8) + "] ");

    // The key contains the pool number as well as the identifier and follows this later
    // assignment: type2 makes it end in "_ThreadPoolType=2". Code that uses the key to recognise a
    // request must settle the pool type first.
    longName.threadPoolType = TVKThreadPoolType::type2;
    EXPECT_EQ (longName.getJobDescription(), ("RequestID=" + longName.requestID + "_ThreadPoolType=2").toStdString());
}

TEST_F (RequestTest, GetAndPostCarryTheProductHeadersAndARandomRequestId)
{
    server.setHandler ([] (const HttpRequestRecord&) { return HttpReply::text (200, "{\"ok\":true}"); });

    // Both methods share the same expectations; in particular the query parameter must arrive in
    // the address even when a body is posted.
    for (const bool post : { false, true })
    {
        auto request = makeRequest ("/api/v1/echo");
        request->isPost = post;
        request->queryParameters.set ("product_version", "1.2.0");
        if (post)
        {
            request->contentType = "application/json";
            // The bytes c3 a9 form one accented letter in UTF-8. CharPointer_UTF8 makes
            // juce::String read them that way, and the letters must reach the server intact.
            request->postBody = juce::CharPointer_UTF8 ("{\"event\":\"\xc3\xa9t\xc3\xa9\"}");
        }

        const auto outcome = request->perform();
        EXPECT_EQ (outcome.status, Status::Success);
        EXPECT_EQ (outcome.text, juce::String ("{\"ok\":true}"));
        EXPECT_EQ (request->successes, 1);
        // A finished request is left in state 2; the test that stops a download waits for state 1,
        // which is seen while the request runs.
        EXPECT_EQ (request->state, 2);

        // The newest entry in the server's record belongs to this pass of the loop.
        const auto received = server.getRequests().back();
        EXPECT_EQ (received.method, post ? "POST" : "GET");
        EXPECT_EQ (received.path, "/api/v1/echo");
        EXPECT_EQ (received.getQueryParameter ("product_version"), "1.2.0");
        EXPECT_EQ (received.headers["User-Agent"], "Tolvane Audio Client/Orvia/1.2.0");
        EXPECT_EQ (received.headers["X-Request-ID"], request->requestID);
        // The pattern of a version 4 UUID in lower case: the third group starts with 4 and the
        // fourth with 8, 9, a or b.
        EXPECT_TRUE (
            std::regex_match (request->requestID.toStdString(),
                              std::regex ("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << request->requestID;

        if (post)
        {
            EXPECT_EQ (received.headers["Content-Type"], "application/json");
            EXPECT_EQ (received.body.toString(), juce::CharPointer_UTF8 ("{\"event\":\"\xc3\xa9t\xc3\xa9\"}"));
        }
    }

    EXPECT_NE (server.getRequests()[0].headers["X-Request-ID"], server.getRequests()[1].headers["X-Request-ID"]);
}

TEST_F (RequestTest, OutcomesOfAnswersAndOfMissingOnes)
{
    const auto closedPort = LoopbackHttpServer::findClosedPort();

    // Code and text are optional so that an empty answer and a missing one stay distinct: the
    // empty 200 has an empty string as its text, while a failed connection has no text at all.
    const struct
    {
        const char* name;
        HttpReply reply;
        bool noServer;
        Status status;
        std::optional<int> code;
        std::optional<juce::String> text;
    } cases[] {
        { "empty 200", HttpReply::text (200, {}), false, Status::Success, 200, juce::String() },
        { "404", HttpReply::text (404, "missing"), false, Status::BadStatus, 404, juce::String ("missing") },
        { "no server", {}, true, Status::NetworkFailure, std::nullopt, std::nullopt },
        { "closed unanswered",
          []
          {
              HttpReply r;
              r.closeWithoutAnswer = true;
              return r;
          }(),
          false, Status::NetworkFailure, std::nullopt, std::nullopt },
        { "too slow",
          []
          {
              auto r = HttpReply::text (200, "late");
              // Four times the 1000 ms timeout set in the loop, so the request gives up before
              // this answer comes.
              r.delayMs = 4000;
              return r;
          }(),
          false, Status::NetworkFailure, std::nullopt, std::nullopt },
        { "cut short of its length",
          []
          {
              auto r = HttpReply::text (200, "{\"version\":");
              r.withoutLength = true;
              // The header promises 4096 bytes but the body has 11, so the transfer ends early.
              // Half a JSON text must not pass as a success, although the status line said 200.
              r.headers.set ("Content-Length", "4096");
              return r;
          }(),
          false, Status::NetworkFailure, std::nullopt, std::nullopt },
    };

    for (const auto& c : cases)
    {
        server.setHandler ([reply = c.reply] (const HttpRequestRecord&) { return reply; });
        auto request = makeRequest ("/answer");
        request->timeoutMs = 1000;

        if (c.noServer)
            request->endpoint = "http://127.0.0.1:" + juce::String (closedPort) + "/answer";

        const auto outcome = request->perform();
        EXPECT_EQ (outcome.status, c.status) << c.name;
        EXPECT_EQ (outcome.code, c.code) << c.name;
        EXPECT_EQ (outcome.text, c.text) << c.name;
        // None of the cases expects Unknown, so a response that was not stored shows up here as a
        // mismatch.
        EXPECT_EQ (request->response.has_value() ? request->response->status : Status::Unknown, c.status) << c.name;
        EXPECT_EQ (request->successes, c.status == Status::Success ? 1 : 0) << c.name;
        EXPECT_EQ (request->failures, c.status == Status::Success ? 0 : 1) << c.name;
    }
}

TEST_F (RequestTest, RetriesOnceOnlyWhenTheClassAsks)
{
    std::atomic<int> served { 0 };
    // The postfix increment compares the old value: the first request sees 0 and gets 500, the
    // next sees 1 and gets 200.
    server.setHandler ([&served] (const HttpRequestRecord&)
                       { return HttpReply::text (served++ == 0 ? 500 : 200, "second"); });

    auto retrying = makeRequest ("/flaky", true);
    const auto outcome = retrying->perform();
    EXPECT_EQ (outcome.status, Status::Success);
    EXPECT_EQ (outcome.text, juce::String ("second"));
    EXPECT_EQ (server.getNumRequests(), 2);
    EXPECT_EQ (countLogLinesContaining (retrying->getLogPrefix() + "retrying after response status BadStatus code=500"),
               1);

    // The one retry of an object is spent.
    server.setHandler ([] (const HttpRequestRecord&) { return HttpReply::text (500, {}); });
    // Two requests have been served so far, and a second perform() on the same object adds only
    // one. A renewed retry allowance would bring the total to four.
    EXPECT_EQ (retrying->perform().status, Status::BadStatus);
    EXPECT_EQ (server.getNumRequests(), 3);

    // This object declines a retry, so a single request goes out and its 500 is final.
    auto plain = makeRequest ("/flaky");
    EXPECT_EQ (plain->perform().code, 500);
    EXPECT_EQ (server.getNumRequests(), 4);
    EXPECT_EQ (countLogLinesContaining ("retrying after"), 1);
}

TEST_F (RequestTest, FailureAtInfoIsOneWarningLine)
{
    server.setHandler ([] (const HttpRequestRecord&) { return HttpReply::text (404, "not here"); });
    auto request = makeRequest ("/missing");
    (void) request->perform();

    // The identifier in the prefix ties the single warning to this request, and the level tag
    // shows that it is a warning.
    const auto expected = "[WARN ] " + request->getLogPrefix() + "request failed. status=BadStatus code=404";
    EXPECT_EQ (countLogLinesContaining ("request failed"), 1);
    EXPECT_EQ (countLogLinesContaining (expected), 1) << readLogLines().joinIntoString ("\n");
    EXPECT_EQ (countLogLinesContaining ("BEGIN REQUEST FAILURE"), 0);
}

TEST_F (DebugLogRequestTest, FailureAtDebugIsTheBlockWithSecretsFiltered)
{
    server.setHandler ([] (const HttpRequestRecord&) { return HttpReply::text (404, "not here"); });
    // One parameter is part of the endpoint text and the others are added through queryParameters.
    // The filter has to cover both routes.
    auto request = makeRequest ("/missing?X-Amz-Security-Token=presigned&part=1");

    // The names probe how the filter matches: names with capitals are caught, and "footprint" is
    // withheld as well, but "keyboard" is printed although it contains "key".
    for (const auto* key : { "api_key", "Password", "userToken", "footprint", "keyboard", "product_version" })
        request->queryParameters.set (key, juce::String ("value-of-") + key);

    request->queryParameters.set ("note", "two\nlines");
    request->headers.add ("Authorization: Bearer sesame");
    request->postBody = "posted";
    (void) request->perform();

    // Both markers are kept in the extract, so a missing report gives an empty block and fails the
    // checks below.
    const auto log = getLogFile().loadFileAsString();
    const auto block = log.fromFirstOccurrenceOf ("BEGIN REQUEST FAILURE", true, false)
                           .upToFirstOccurrenceOf ("END REQUEST FAILURE", true, false);

    for (const juce::String& expected :
         { "RID: " + request->requestID, juce::String ("Name: Test Request"),
           juce::String ("Status: \"BadStatus\" Code: 404"), juce::String ("\"api_key\": \"[FILTERED]\""),
           juce::String ("\"Password\": \"[FILTERED]\""), juce::String ("\"userToken\": \"[FILTERED]\""),
           juce::String ("\"footprint\": \"[FILTERED]\""), juce::String ("\"keyboard\": \"value-of-keyboard\""),
           juce::String ("\"product_version\": \"value-of-product_version\""),
           juce::String ("X-Amz-Security-Token=[FILTERED]&part=1"), juce::String ("Authorization: [FILTERED]"),
           juce::String ("Post Body Data:"), juce::String ("posted"), juce::String ("Response Text: not here") })
        EXPECT_TRUE (block.contains (expected)) << expected << "\n" << block;

    // The escaped line feed of the value prints as a real one.
    EXPECT_TRUE (block.contains ("\"note\": \"two\n")) << block;

    // Searched in the whole log and not just in the block, so a value printed by some other line
    // fails the test too.
    for (const auto* secret :
         { "value-of-api_key", "value-of-Password", "value-of-userToken", "value-of-footprint", "sesame", "presigned" })
        EXPECT_FALSE (log.contains (secret)) << secret;

    // At debug level the block takes the place of the one-line warning; both together would report
    // one failure twice.
    EXPECT_EQ (countLogLinesContaining ("request failed"), 0);
}

TEST (RequestQueryTextTest, EmptyParametersPrintAsAnEmptyObject)
{
    EXPECT_EQ (TVKRequestBase::makeQueryText ({}), "{}");

    StubProcessorInterface processor;
    TestRequest request (&processor);
    // A default response has no text and prints a phrase that says so. The response set further
    // down has an empty text and prints nothing after the label.
    request.response = TVKRequestResponse();
    const auto withoutText = request.makeFailureReport();
    EXPECT_TRUE (withoutText.contains ("Query Parameters:\n{}\n"));
    EXPECT_TRUE (withoutText.contains ("Response Text: No response text.\n"));
    EXPECT_FALSE (withoutText.contains ("Post Body Data:"));
    EXPECT_TRUE (withoutText.endsWith ("=============================================================\n"));

    request.response = TVKRequestResponse (Status::BadStatus, 500, juce::String());
    EXPECT_TRUE (request.makeFailureReport().contains ("Response Text: \n"));
}

TEST_F (RequestTest, NothingLeavesWithoutAnAllowedAddress)
{
    // Each endpoint is refused for a different reason: a path with no configured host to complete
    // it, plain http to a host other than loopback, and a scheme other than http.
    const struct
    {
        juce::String endpoint;
        const char* logLine;
    } cases[] {
        { "/api/v1/health", "not sent: no web service address is configured" },
        { "http://example.com/api/v1/health", "not sent: the address is not allowed: http://example.com" },
        { "ftp://127.0.0.1/file", "not sent: the address is not allowed" },
    };

    // One of the refusals is written at debug level, as the count after the loop shows, and would
    // not reach the log at the fixture's info level.
    services.logger->setLogLevel (static_cast<int> (TVKLogLevel::debug));

    for (const auto& c : cases)
    {
        auto request = std::make_shared<TestRequest> (&services.processor);
        request->endpoint = c.endpoint;
        const auto outcome = request->perform();

        EXPECT_EQ (outcome.status, Status::Unknown) << c.endpoint;
        EXPECT_FALSE (outcome.code.has_value());
        // A refused address ends the request before it starts, so neither callback runs. Code that
        // waits for one of them would wait in vain.
        EXPECT_EQ (request->successes + request->failures, 0) << c.endpoint;
        EXPECT_EQ (countLogLinesContaining (request->getLogPrefix() + c.logLine), 1) << c.endpoint;
        EXPECT_EQ (countLogLinesContaining (request->getLogPrefix() + "starting"), 0);
    }

    EXPECT_EQ (countLogLinesContaining ("[DEBUG] [Test Request"), 1);
    EXPECT_FALSE (services.requests->hasConnectionState());
    EXPECT_FALSE (services.issues->hasIssues());
    EXPECT_EQ (server.getNumRequests(), 0);
}

TEST_F (RequestTest, AnOtherKindSendsNothingAndFails)
{
    auto request = makeRequest ("/never");
    // The downloads in these tests use kind 1, and 5 matches no kind of transfer. Unlike a refused
    // address, this counts as a failure and runs onFailure.
    request->kind = 5;
    EXPECT_EQ (request->perform().status, Status::Unknown);
    EXPECT_EQ (request->failures, 1);
    EXPECT_EQ (countLogLinesContaining (request->getLogPrefix() + "request failed. status=Unknown"), 1);
    EXPECT_EQ (server.getNumRequests(), 0);
}

TEST_F (RequestTest, RepeatedNetworkFailuresWhileOfflineAreDebugLines)
{
    auto first = std::make_shared<TestRequest> (&services.processor);
    first->endpoint = "http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort()) + "/";
    (void) first->perform();
    EXPECT_EQ (countLogLinesContaining ("[WARN ] " + first->getLogPrefix() + "request failed. status=NetworkFailure"),
               1);
    // perform() reports the outcome to the request manager itself, so the state is known even
    // though nothing was queued.
    EXPECT_TRUE (services.requests->hasConnectionState());
    EXPECT_FALSE (services.requests->isConnected());

    auto second = std::make_shared<TestRequest> (&services.processor);
    second->endpoint = first->endpoint;
    (void) second->perform();
    // The fixture logs at info, so a repeat written at debug level leaves no line. Otherwise each
    // request made while offline would add another warning.
    EXPECT_EQ (countLogLinesContaining (second->getLogPrefix() + "request failed"), 0);
}

TEST_F (RequestTest, DownloadReplacesTheTargetOnlyWithACompleteBody)
{
    juce::MemoryBlock payload (100000);
    // The cast wraps every 256 bytes, so index 256 gives 0 again. The payload thus holds every
    // byte value, zeros and line ends included, and a text conversion on the way to the file would
    // show.
    for (size_t i = 0; i < payload.getSize(); ++i)
        payload[i] = static_cast<char> (i);

    server.setHandler (
        [payload] (const HttpRequestRecord& record)
        {
            HttpReply reply;
            // Every path gets the same body, so the status alone decides whether it may be kept as
            // the file.
            reply.status = record.path == "/file" ? 200 : 404;
            reply.body = payload;
            return reply;
        });

    const auto folder = services.home.getChildFile ("downloads");
    const auto target = folder.getChildFile ("installer.bin");

    auto download = makeRequest ("/file", true);
    download->kind = 1;
    download->targetFile = target;
    EXPECT_EQ (download->perform().status, Status::Success);
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_EQ (written, payload);

    // The target still holds the first download at this point. The 404 is retried once and then
    // fails, and the old file must be gone, so that it cannot be taken for the result of this
    // request.
    auto failing = makeRequest ("/gone", true);
    failing->kind = 1;
    failing->targetFile = target;
    const auto outcome = failing->perform();
    EXPECT_EQ (outcome.status, Status::BadStatus);
    EXPECT_EQ (outcome.code, 404);
    EXPECT_EQ (countLogLinesContaining ("retrying after response status BadStatus code=404"), 1);
    EXPECT_EQ (listFilesBelow (folder), juce::StringArray()); // neither the old file nor a temporary one

    // This time no answer comes at all. The target is already gone, so the check shows that the
    // attempt itself leaves nothing in the folder.
    auto unreachable = makeRequest ("/file");
    unreachable->kind = 1;
    unreachable->endpoint = "http://127.0.0.1:" + juce::String (LoopbackHttpServer::findClosedPort()) + "/file";
    unreachable->targetFile = target;
    EXPECT_EQ (unreachable->perform().status, Status::NetworkFailure);
    EXPECT_EQ (listFilesBelow (folder), juce::StringArray());
}

// libcurl would follow a redirect anywhere; each one must pass the address
// rule the first address passed, for answers and downloads alike.
TEST_F (RequestTest, RedirectsAreFollowedOnlyToAllowedAddresses)
{
    const auto origin = server.getOrigin();
    const auto localhost = "http://localhost:" + juce::String (server.getPort());

    // A redirect that is followed ends with the target's 200; one that is refused ends as a bad
    // status with the redirect's own code, so 308 to the private address gives 308. A location of
    // "target" is resolved against "/start" and becomes "/target". A user part is refused even
    // where the host is loopback.
    const struct
    {
        const char* name;
        int status;
        juce::String location;
        Status outcome;
        std::optional<int> code;
        int requestsToTarget;
    } cases[] {
        { "to loopback by name", 302, localhost + "/target", Status::Success, 200, 1 },
        { "relative path", 301, "/target", Status::Success, 200, 1 },
        { "beside the path", 307, "target", Status::Success, 200, 1 },
        { "see other", 303, origin + "/target?x=1", Status::Success, 200, 1 },
        { "plain http elsewhere", 302, "http://example.com/target", Status::BadStatus, 302, 0 },
        { "plain http to a private address", 308, "http://10.0.0.1/target", Status::BadStatus, 308, 0 },
        { "another scheme", 302, "file:///etc/passwd", Status::BadStatus, 302, 0 },
        { "a user part", 302, "http://user@127.0.0.1:1/target", Status::BadStatus, 302, 0 },
        { "round in a loop", 302, "/start", Status::BadStatus, 302, 0 },
    };

    // Downloads run through the same table, since their body goes to a file and not into the
    // response text.
    for (const bool download : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (download ? " (download)" : ""));
            server.setHandler (
                [&c] (const HttpRequestRecord& record)
                {
                    // Every other path redirects, so the looping case sends the request back to
                    // "/start" each time and does not reach the target.
                    if (record.path == "/target")
                        return HttpReply::text (200, "the answer");

                    return HttpReply::redirect (c.status, c.location);
                });

            // The server's record spans all cases, so only the difference from this count belongs
            // to the current one.
            const auto before = server.getRequestsTo ("/target").size();
            const auto target = services.home.getChildFile ("downloads/redirected.bin");
            auto request = makeRequest ("/start");

            if (download)
            {
                request->kind = 1;
                request->targetFile = target;
            }

            const auto outcome = request->perform();
            EXPECT_EQ (outcome.status, c.outcome);
            EXPECT_EQ (outcome.code, c.code);
            EXPECT_EQ (server.getRequestsTo ("/target").size() - before, static_cast<size_t> (c.requestsToTarget));

            // A download that was not completed must leave no file. An absent file is read as an
            // empty string, so both results fit one comparison.
            if (download)
                EXPECT_EQ (target.existsAsFile() ? target.loadFileAsString() : juce::String(),
                           c.outcome == Status::Success ? "the answer" : "");
            else
                EXPECT_EQ (outcome.text.value_or (""), c.outcome == Status::Success ? "the answer" : "");

            (void) target.deleteFile();
        }
    }

    // One row of the table uses this address, and it runs twice: once as an answer and once as a
    // download.
    EXPECT_EQ (countLogLinesContaining ("redirect not followed: the address is not allowed: http://example.com/target"),
               2);
}

// A stream of zeros would fill the disk before any check of its content.
TEST_F (RequestTest, ADownloadStopsAtItsBound)
{
    // 64 * 1024 is 65536, the figure that the log line checked at the end has to show.
    constexpr juce::int64 bound = 64 * 1024;

    // An announced length can show at once that the answer is too long; without one, the bytes
    // have to be counted as they arrive. A body of exactly the bound is accepted, so the limit is
    // inclusive.
    const struct
    {
        const char* name;
        size_t bytes;
        bool withoutLength;
        Status outcome;
    } cases[] {
        { "announced beyond the bound", 256 * 1024, false, Status::FileFailure },
        { "beyond the bound without a length", 256 * 1024, true, Status::FileFailure },
        { "exactly the bound", static_cast<size_t> (bound), true, Status::Success },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        server.setHandler (
            [&c] (const HttpRequestRecord&)
            {
                HttpReply reply;
                reply.body = juce::MemoryBlock (c.bytes, true);
                reply.withoutLength = c.withoutLength;
                return reply;
            });

        const auto folder = services.home.getChildFile ("bounded");
        // A retry is allowed here, yet the final count expects one stop line for each of the two
        // oversized cases: an answer that is too long is not requested again.
        auto request = makeRequest ("/zeros", true);
        request->kind = 1;
        request->targetFile = folder.getChildFile ("installer.exe");
        request->maxDownloadBytes = bound;

        EXPECT_EQ (request->perform().status, c.outcome);
        EXPECT_EQ (listFilesBelow (folder),
                   c.outcome == Status::Success ? juce::StringArray ("installer.exe") : juce::StringArray());
        // getSize() gives 0 for a file that does not exist, which fits the cases that must leave
        // nothing.
        EXPECT_EQ (request->targetFile.getSize(), c.outcome == Status::Success ? bound : 0);
        (void) folder.deleteRecursively();
    }

    EXPECT_EQ (countLogLinesContaining ("download stopped: the answer is longer than 65536 bytes"), 2);
}

TEST_F (RequestTest, ADownloadIsStoppedWithItsJob)
{
    server.setHandler (
        [] (const HttpRequestRecord&)
        {
            auto reply = HttpReply::text (200, "slow");
            // Long enough that the download cannot end by itself before the test stops it.
            reply.delayMs = 20000;
            return reply;
        });

    auto download = makeRequest ("/slow");
    download->kind = 1;
    download->targetFile = services.home.getChildFile ("downloads/slow.bin");

    services.pools->addJob (download, {}, {});
    ASSERT_TRUE (pumpUntil ([&download] { return download->state.load() == 1; }));
    // State 1 says that the request has begun, not that it is already waiting for the server. The
    // pause gives it time to get that far.
    juce::Thread::sleep (200);

    // Without the cancel the wait would give up with the download still running.
    services.pools->removeAllJobs();

    // Read without further waiting, so removeAllJobs() must return only after the job has stored
    // its outcome.
    ASSERT_TRUE (download->response.has_value());
    EXPECT_EQ (download->response->status, Status::EarlyTermination);
    // A stopped request says nothing about the connection.
    EXPECT_FALSE (services.requests->hasConnectionState());
    // Listing the whole folder also catches a temporary file, which a check of the target alone
    // would miss.
    EXPECT_EQ (listFilesBelow (services.home.getChildFile ("downloads")), juce::StringArray());
}
} // namespace
