#include <thread>

#include <gtest/gtest.h>

#include "constants/TVKMessageNames.h"
#include "services/NetworkTestSupport.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKMachineId.h"

namespace
{
using namespace orvia::test;
namespace Keys = TVKServiceKeys;

const juce::String eventsPath = "/api/v2/events";

// A framework processor of the wrapper type given, with two parameters and a
// plain editor, standing in for the plug-in.
class HostProcessor final : public juce::AudioProcessor
{
public:
    static std::unique_ptr<HostProcessor> make (WrapperType type)
    {
        setTypeOfNextNewPlugin (type);
        auto made = std::make_unique<HostProcessor>();
        setTypeOfNextNewPlugin (wrapperType_Undefined);
        return made;
    }

    HostProcessor()
    {
        addParameter (new juce::AudioParameterFloat ({ "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f));
        addParameter (new juce::AudioParameterFloat ({ "mix", 1 }, "Mix", 0.0f, 1.0f, 0.5f));
    }

    const juce::String getName() const override { return "Host"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor (*this); }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

class AnalyticsTest : public ::testing::Test
{
protected:
    AnalyticsTest()
    {
        services.processor.audioProcessor = host.get();
        services.setEventsHost (server.getOrigin());
        analytics = std::make_unique<TVKAnalyticsManager> (&services.processor);
        services.processor.analyticsManager = analytics.get();
        analytics->setClock ([this] { return clock.load(); });
    }

    ~AnalyticsTest() override
    {
        services.pools->removeAllJobs();
        services.processor.analyticsManager = nullptr;
        analytics.reset();
    }

    // The events the server has received, as parsed bodies.
    std::vector<nlohmann::json> events() const
    {
        std::vector<nlohmann::json> parsed;

        for (const auto& record : server.getRequestsTo (eventsPath))
            parsed.push_back (parseJson (record.getBodyText()));

        return parsed;
    }

    bool waitForEvents (size_t count)
    {
        return pumpUntil ([this, count] { return server.getRequestsTo (eventsPath).size() >= count; });
    }

    // Events may arrive in any order: two requests can run at once.
    juce::String eventNames() const
    {
        juce::StringArray names;

        for (const auto& event : events())
            names.add (event.value ("event_name", std::string()));

        names.sort (false);
        return names.joinIntoString (",");
    }

    nlohmann::json eventNamed (const char* name) const
    {
        for (const auto& event : events())
            if (event.value ("event_name", std::string()) == name)
                return event["event_json"];

        return {};
    }

    LoopbackHttpServer server;
    NetworkServices services { "analytics", static_cast<int> (TVKLogLevel::debug) };
    std::unique_ptr<HostProcessor> host = HostProcessor::make (juce::AudioProcessor::wrapperType_VST3);
    std::unique_ptr<TVKAnalyticsManager> analytics;
    std::atomic<juce::int64> clock { 1'700'000'000'000 };
};

TEST_F (AnalyticsTest, AnEventCarriesTheCommonFieldsInPlaceOfTheCallers)
{
    analytics->sendEvent ("v3_onboarding_exited", { { "exit_step_name", "Keys" },
                                                    { "exit_step", 2 },
                                                    { "num_steps", 5 },
                                                    { "region", "XX" },
                                                    { "host_app", "mine" } });
    analytics->sendEvent ("v3_blank", nullptr);
    ASSERT_TRUE (waitForEvents (2));

    const auto records = server.getRequestsTo (eventsPath);
    EXPECT_EQ (records[0].method, "POST");
    EXPECT_EQ (records[0].headers["Content-Type"], "application/json");

    for (const auto& record : records)
    {
        const auto body = record.getBodyText();
        EXPECT_TRUE (body.startsWith ("{\"event_json\":{")) << body;
        EXPECT_EQ (parseJson (body).dump(), body.toStdString()); // compact
    }

    const auto parsed = events();
    const auto& onboarding = parsed[0]["event_name"] == "v3_onboarding_exited" ? parsed[0] : parsed[1];
    const auto& blank = parsed[0]["event_name"] == "v3_blank" ? parsed[0] : parsed[1];
    const auto& payload = onboarding["event_json"];

    EXPECT_EQ (payload["user_identifier"], ("unauthenticated_user_" + getMachineId()).toStdString());
    EXPECT_EQ (payload["product_identifier"], "orvia");
    EXPECT_EQ (payload["product_version"], "1.2.0");
    EXPECT_EQ (payload["wrapper_type"], "VST3");
    EXPECT_EQ (payload["host_app"], TVKAnalyticsManager::getHostAppName().toStdString());
    EXPECT_EQ (payload["region"], TVKAnalyticsManager::getRegionCode().toStdString());
    EXPECT_EQ (payload["operating_system"], juce::SystemStats::getOperatingSystemName().toStdString());
    EXPECT_EQ (payload["cpu_model"], juce::SystemStats::getCpuModel().toStdString());
    EXPECT_EQ (payload["exit_step_name"], "Keys");
    EXPECT_EQ (payload["exit_step"], 2);
    EXPECT_EQ (payload["num_steps"], 5);
    EXPECT_TRUE (juce::String (payload["host_app"].get<std::string>()).startsWith ("Unknown - "));

    EXPECT_EQ (blank["event_json"].size(), 8u);
    // The result line follows the answer.
    EXPECT_TRUE (pumpUntil ([] { return countLogLinesContaining ("event post success: name=v3_blank body={") == 1; }));
    EXPECT_EQ (services.countMessages (TVKMessageNames::NETWORKING_REQUESTS_STARTED), 0);
    EXPECT_FALSE (services.requests->hasConnectionState());
}

TEST_F (AnalyticsTest, AFailedPostIsOneErrorLineWithoutRetryOrConnectionChange)
{
    server.setHandler ([] (const HttpRequestRecord&) { return HttpReply::text (500, "down"); });
    analytics->sendEvent ("v3_session_end", { { "exit_point", "ProductExit" } });
    ASSERT_TRUE (waitForEvents (1));
    ASSERT_TRUE (pumpUntil (
        [] {
            return countLogLinesContaining ("request failed") + countLogLinesContaining ("BEGIN REQUEST FAILURE") > 0;
        }));

    EXPECT_EQ (countLogLinesContaining ("[ERROR] [Event Request"), 1);
    EXPECT_EQ (countLogLinesContaining ("event post failure: name=v3_session_end body={"), 1);
    EXPECT_EQ (countLogLinesContaining ("BEGIN REQUEST FAILURE"), 1);
    EXPECT_EQ (server.getNumRequests(), 1);
    EXPECT_FALSE (services.requests->hasConnectionState());
    EXPECT_FALSE (services.issues->hasIssues());
}

TEST_F (AnalyticsTest, StagingSendsToTheStagingEventsHost)
{
    LoopbackHttpServer staging;
    services.globalInfo->setProperty (Keys::EVENTS_HOST_STAGING, staging.getOrigin());
    services.globalInfo->setProperty (Keys::POINT_TO_STAGING, true);

    analytics->sendEvent ("v3_staged", {});
    ASSERT_TRUE (pumpUntil ([&staging] { return staging.getNumRequests() == 1; }));
    EXPECT_EQ (staging.getRequests()[0].path, eventsPath);
    EXPECT_EQ (server.getNumRequests(), 0);
}

TEST_F (AnalyticsTest, ActivityStartsOneSessionAndCountsByKind)
{
    EXPECT_EQ (analytics->getLiveFunnel(), nullptr);

    host->getParameters()[0]->beginChangeGesture();
    ASSERT_NE (analytics->getLiveFunnel(), nullptr);
    EXPECT_FALSE (static_cast<bool> (services.session->getValueTree()[Keys::IS_NEW_SESSION]));
    host->getParameters()[0]->endChangeGesture();

    analytics->recordViewEvent ("panel_opened", { { "name", "Mod Matrix" } });
    analytics->recordViewEvent ("view_opened", { { "title", "no name" } });

    for (const auto kind : { 1, 2, 3, 9 })
        analytics->countEvent (kind);

    for (const auto kind : { 2, 4, 5, 5, 6, 7, 0 })
        analytics->countEdit (kind);

    clock += 5000;
    analytics->countEdit (6);
    const auto funnel = analytics->getLiveFunnel();
    EXPECT_EQ (funnel->lastActivityTime, clock.load());

    analytics->endSession (static_cast<std::int32_t> (TVKFunnelExitPoint::EngagementTimeout));
    EXPECT_EQ (analytics->getLiveFunnel(), nullptr);
    ASSERT_TRUE (waitForEvents (2));
    EXPECT_EQ (eventNames(), "v3_session_end,v3_session_start");

    const auto start = eventNamed ("v3_session_start");
    const auto end = eventNamed ("v3_session_end");
    EXPECT_EQ (start["parameter_edit_count"], 0);
    EXPECT_EQ (start["session_type"], "abandoned");
    EXPECT_EQ (start["exit_point"], "Uninitialized");
    EXPECT_EQ (start["entry_point"], "ProductOpened");
    EXPECT_EQ (start["funnel_id"], end["funnel_id"]);

    const struct
    {
        const char* member;
        int count;
    } counts[] { { "parameter_edit_count", 1 },
                 { "macro_edit_count", 1 },
                 { "modulation_created_count", 1 },
                 { "depth_modulation_created_count", 1 },
                 { "searches_triggered", 1 },
                 { "presets_saved", 1 },
                 { "presets_loaded", 2 } };

    for (const auto& c : counts)
        EXPECT_EQ (end[c.member], c.count) << c.member;

    EXPECT_EQ (end["last_panel_opened"], "Mod Matrix");
    EXPECT_TRUE (end["last_view_opened"].is_null());
    EXPECT_EQ (end["exit_point"], "EngagementTimeout");
    EXPECT_EQ (end["plugin_destroyed"], false);
    EXPECT_EQ (end["elapsed_time_seconds"], 5.0);
    EXPECT_EQ (end.size(), 26u + 8u); // the session fields and the common ones

    // One session per instance: later activity starts none.
    analytics->countEdit (5);
    EXPECT_EQ (analytics->getLiveFunnel(), nullptr);
}

TEST_F (AnalyticsTest, GeneratedAudioReachesTheSessionFromTheMessageThread)
{
    // Silence and no activity: no session, nothing sent.
    pumpMessages (3 * TVKAnalyticsManager::drainIntervalMs);
    EXPECT_EQ (analytics->getLiveFunnel(), nullptr);

    std::thread audio (
        [this]
        {
            for (int block = 0; block < 100; ++block)
                analytics->addGeneratedAudioSeconds (0.01f);

            analytics->addGeneratedAudioSeconds (std::numeric_limits<float>::quiet_NaN());
            analytics->addGeneratedAudioSeconds (-1.0f);
        });
    audio.join();

    ASSERT_TRUE (pumpUntil ([this] { return analytics->getLiveFunnel() != nullptr; }));
    const auto funnel = analytics->getLiveFunnel();
    EXPECT_NEAR (funnel->audioGeneratedEditorClosed, 1.0f, 1.0e-4f);
    EXPECT_EQ (funnel->audioGeneratedEditorOpen, 0.0f);

    // With the editor open the seconds count as seen with it.
    const std::unique_ptr<juce::AudioProcessorEditor> editor (host->createEditorIfNeeded());
    analytics->addGeneratedAudioSeconds (0.5f);
    analytics->drainGeneratedAudio();
    EXPECT_NEAR (funnel->audioGeneratedEditorOpen, 0.5f, 1.0e-6f);

    (*analytics->getSessionContext())["audio_previewing"] = true;
    analytics->addGeneratedAudioSeconds (0.25f);
    analytics->drainGeneratedAudio();
    EXPECT_NEAR (funnel->audioGeneratedPreviewing, 0.25f, 1.0e-6f);

    (*analytics->getSessionContext())["audio_previewing"] = "yes";
    analytics->addGeneratedAudioSeconds (0.25f);
    analytics->drainGeneratedAudio();
    EXPECT_NEAR (funnel->audioGeneratedEditorOpen, 0.75f, 1.0e-6f);
}

TEST_F (AnalyticsTest, InactivityEndsTheSessionAfterItsLimit)
{
    for (const bool editorOpen : { false, true })
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        if (editorOpen)
            editor.reset (host->createEditorIfNeeded());

        services.session->getValueTree().setProperty (Keys::IS_NEW_SESSION, true, nullptr);
        analytics->countEvent (0);
        auto funnel = analytics->getLiveFunnel();
        ASSERT_NE (funnel, nullptr);
        const auto limit = editorOpen ? 300000 : 120000;

        clock += limit;
        funnel->timerCallback();
        pumpMessages (20);
        EXPECT_NE (analytics->getLiveFunnel(), nullptr) << editorOpen;

        clock += 1;
        funnel->timerCallback();
        EXPECT_NE (analytics->getLiveFunnel(), nullptr); // ended from the message loop, not in the tick
        pumpMessages (20);
        EXPECT_EQ (analytics->getLiveFunnel(), nullptr) << editorOpen;

        const auto seconds = static_cast<float> (limit + 1) / 1000.0f;
        EXPECT_NEAR (editorOpen ? funnel->editorOpenSeconds : funnel->editorClosedSeconds, seconds, 1.0e-3f);
        EXPECT_EQ (editorOpen ? funnel->editorClosedSeconds : funnel->editorOpenSeconds, 0.0f);
        editor.reset();
    }

    ASSERT_TRUE (waitForEvents (4));
    int timeouts = 0;
    for (const auto& event : events())
        if (event["event_name"] == "v3_session_end" && event["event_json"]["exit_point"] == "EngagementTimeout")
            ++timeouts;
    EXPECT_EQ (timeouts, 2);
}

TEST_F (AnalyticsTest, LateCallsNeverReachAGoneService)
{
    analytics->countEvent (0);
    auto funnel = analytics->getLiveFunnel();
    clock += 200000;
    funnel->timerCallback(); // hands the end to the message loop

    std::thread elsewhere ([this] { analytics->countEvent (1); });
    elsewhere.join();

    services.pools->removeAllJobs();
    services.processor.analyticsManager = nullptr;
    analytics.reset();
    pumpMessages (50);

    EXPECT_EQ (funnel->macroEdits, 0);
    EXPECT_EQ (funnel->exitPoint, static_cast<std::int32_t> (TVKFunnelExitPoint::Uninitialized));
}

TEST_F (AnalyticsTest, AnOldRestoredStateStartsNoSession)
{
    const struct
    {
        bool restoring;
        const char* version;
        bool stillNew;
    } cases[] {
        { true, "1.1.9", false },
        { false, "1.1.9", true },
        { true, "1.2.0", true },
        { true, "garbage", true },
    };

    for (const auto& c : cases)
    {
        services.session->getValueTree().setProperty (Keys::IS_NEW_SESSION, true, nullptr);
        analytics->currentPresetVersion = [version = juce::String (c.version)] { return version; };
        services.bus.postMessage (TVKMessageNames::PERFORM_PRESET_LOAD_STATE_VALIDATIONS, c.restoring);
        EXPECT_EQ (static_cast<bool> (services.session->getValueTree()[Keys::IS_NEW_SESSION]), c.stillNew)
            << c.restoring << " " << c.version;
    }
}

TEST (AnalyticsRegionTest, TheRegionComesFromTheLocale)
{
    const auto keep = [] (const char* name) -> std::optional<std::string>
    {
        if (const auto* value = ::getenv (name))
            return std::string (value);

        return std::nullopt;
    };
    const auto savedAll = keep ("LC_ALL");
    const auto savedLang = keep ("LANG");

    const struct
    {
        const char* all;
        const char* lang;
        const char* region;
    } cases[] {
        { nullptr, "de_AT.UTF-8", "AT" }, { "en_GB", "de_AT.UTF-8", "GB" }, { nullptr, "C", "US" },
        { nullptr, nullptr, "US" },       { nullptr, "sr_RS@latin", "RS" }, { nullptr, "pt_BRA.UTF-8", "US" },
    };

    for (const auto& c : cases)
    {
        for (const auto& [name, value] : { std::pair { "LC_ALL", c.all }, std::pair { "LANG", c.lang } })
        {
            if (value != nullptr)
                ::setenv (name, value, 1);
            else
                ::unsetenv (name);
        }

        EXPECT_EQ (TVKAnalyticsManager::getRegionCode(), c.region) << (c.lang != nullptr ? c.lang : "-");
    }

    for (const auto& [name, value] : { std::pair { "LC_ALL", savedAll }, std::pair { "LANG", savedLang } })
    {
        if (value.has_value())
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }
}
} // namespace
