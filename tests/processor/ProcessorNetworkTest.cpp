/*
 * Runs whole processor instances against a temporary data home and judges their web traffic by two
 * witnesses: the log file and the requests a loopback server records. Settings are written before
 * the processor is constructed, since its first requests go out on construction. Replies and log
 * lines arrive asynchronously, so the tests pump messages until a condition holds before they
 * check details.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "processor/OrviaAudioProcessor.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKRequestManager.h"
#include "support/LoopbackHttpServer.h"

// The instance's web traffic as a whole: what it sends at construction, while
// it plays and when it closes, against a web service on a loopback server.
namespace
{
using namespace orvia::test;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Inserts the attributes into the XML as they are, so they must already be valid XML. A failed
// assertion in here leaves only this helper, not the calling test.
void writeSettings (const juce::File& home, const juce::String& attributes)
{
    const auto file = home.getChildFile ("Tolvane/Orvia/global.settings");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GLOBAL_INFO " + attributes + "/>\n"));
}

// Feeds noise within plus or minus half the level: 0.5 gives peaks up to 0.25, and 0 gives pure
// silence. The buffer is refilled for each block because processBlock writes its output into it.
void process (OrviaAudioProcessor& processor, float level, int blocks)
{
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    juce::Random random (3);

    for (int block = 0; block < blocks; ++block)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, level * (random.nextFloat() - 0.5f));

        processor.processBlock (buffer, midi);
    }
}

TEST (ProcessorNetwork, WithoutAddressesNothingIsSent)
{
    // What earlier tests left queued is delivered before this test's log starts.
    pumpMessages (50);

    const auto home = makeFreshDataHome ("offline-instance");
    const ScopedDataHome scopedHome (home);
    writeSettings (home, "LOG_LEVEL=\"1\"");

    {
        // The inner scope destroys the processor before the last check, so lines logged while it
        // closes are counted too.
        OrviaAudioProcessor processor;
        ASSERT_TRUE (pumpUntil ([] { return countLogLinesContaining ("not sent") == 2; }));

        // One match with the level prefix and one without it together mean that no second ping
        // line exists at another level.
        EXPECT_EQ (countLogLinesContaining ("[DEBUG] [Ping Test-------------"), 1);
        EXPECT_EQ (countLogLinesContaining ("[Ping Test-------------"), 1);
        EXPECT_EQ (countLogLinesContaining ("[DEBUG] [Update Request--------"), 1);
        EXPECT_FALSE (processor.getRequestManager()->hasConnectionState());
        EXPECT_FALSE (processor.getActionableIssueManager()->hasIssues());
    }

    EXPECT_EQ (countLogLinesContaining ("[WARN ]") + countLogLinesContaining ("[ERROR]"), 0)
        << readLogLines().joinIntoString ("\n");
}

TEST (ProcessorNetwork, AnInstanceTalksToTheConfiguredService)
{
    // Echoes the running version as the latest one and answers any other path with an empty JSON
    // object and status 200.
    LoopbackHttpServer server (
        [] (const HttpRequestRecord& record)
        {
            if (record.path == "/api/v2/products/orvia/versions/latest")
                return HttpReply::text (200, R"({"version":"1.2.0"})");

            return HttpReply::text (200, "{}");
        });

    const auto home = makeFreshDataHome ("online-instance");
    const ScopedDataHome scopedHome (home);
    // Both hosts point at the same server, so API calls and events end up in one record.
    writeSettings (home, "LOG_LEVEL=\"0\" API_HOST_PRODUCTION=\"" + server.getOrigin() +
                             "\" EVENTS_HOST_PRODUCTION=\"" + server.getOrigin() + "\"");

    // JUCE's AudioProcessor constructor picks this type up, which is why it is set before
    // construction and put back to undefined straight after; later processors would otherwise be
    // built as VST3. The value comes back as wrapper_type in the session event.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<OrviaAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    ASSERT_TRUE (pumpUntil (
        [&server]
        {
            return server.getRequestsTo ("/api/v1/health").size() == 1 &&
                   server.getRequestsTo ("/api/v2/products/orvia/versions/latest").size() == 1;
        }));
    EXPECT_EQ (server.getRequestsTo ("/api/v2/products/orvia/versions/latest")[0].getQueryParameter ("product_version"),
               "1.2.0");
    // The server records a request before the instance has handled the reply, so the connected
    // state needs a wait of its own.
    ASSERT_TRUE (pumpUntil ([&processor] { return processor->getRequestManager()->isConnected(); }));
    EXPECT_TRUE (pumpUntil ([&processor]
                            { return processor->getGlobalInfo()->getProperty ("LAST_KNOWN_VERSION", {}) == "1.2.0"; }));

    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);

    // Silence is not usage.
    process (*processor, 0.0f, 20);
    // Absence cannot be polled for, so three drain intervals pass before the event list is
    // checked.
    pumpMessages (3 * TVKAnalyticsManager::drainIntervalMs);
    EXPECT_TRUE (server.getRequestsTo ("/api/v2/events").empty());

    process (*processor, 0.5f, 20);
    ASSERT_TRUE (pumpUntil ([&server] { return server.getRequestsTo ("/api/v2/events").size() == 1; }));
    // With exceptions switched off, a malformed body gives a discarded value and the comparisons
    // below fail, instead of the parser throwing.
    const auto start =
        nlohmann::json::parse (server.getRequestsTo ("/api/v2/events")[0].getBodyText().toStdString(), nullptr, false);
    EXPECT_EQ (start["event_name"], "v3_session_start");
    EXPECT_EQ (start["event_json"]["wrapper_type"], "VST3");
    EXPECT_EQ (start["event_json"]["product_identifier"], "orvia");

    const auto funnel = processor->getAnalyticsManager()->getLiveFunnel();
    ASSERT_NE (funnel, nullptr);
    // No editor is opened in this test, so the audio counts toward the closed-editor figure.
    EXPECT_GT (funnel->audioGeneratedEditorClosed, 0.0f);

    // Closing the instance queues the end of its session before the pools stop.
    processor.reset();
    const auto log = readLogLines();
    // If the end line is never found this stays -1, and the comparison at the bottom fails because
    // queued lines have indices from 0 up.
    int endLog = -1;
    juce::Array<int> eventsQueued;

    for (int i = 0; i < log.size(); ++i)
    {
        if (log[i].contains ("END LOG"))
            endLog = i;

        if (log[i].contains ("[Event Request---------") && log[i].contains ("added to request manager queue"))
            eventsQueued.add (i);
    }

    // One event for the session start and one queued on closing; the later of them must precede
    // the end of the log.
    ASSERT_EQ (eventsQueued.size(), 2);
    EXPECT_LT (eventsQueued.getLast(), endLog);
}
} // namespace
