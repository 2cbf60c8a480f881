/*
 * Points the plug-in's web service at an in-process HTTP server through a settings file in a fresh
 * data home, then loads the plug-in and processes twenty blocks of noise. Messages are pumped
 * until a request reaches the events path, and the JSON body of the first one is checked. The
 * settings have to be written before the load, so that the first instance made already finds the
 * loopback origin.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TVKHostedPlugin.h"
#include "services/ServicesTestSupport.h"
#include "support/LoopbackHttpServer.h"

// The built VST3 as a DAW loads it, with its web service on a loopback
// server: the usage events it sends name the format that hosts it.
namespace
{
using namespace orvia::test;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

TEST (HostedPluginNetwork, TheVst3ReportsItselfInItsUsageEvents)
{
    LoopbackHttpServer server (
        [] (const HttpRequestRecord& record)
        {
            if (record.path == "/api/v2/products/orvia/versions/latest")
                return HttpReply::text (200, R"({"version":"1.2.0"})");

            return HttpReply::text (200, "{}");
        });

    const auto home = makeFreshDataHome ("hosted-online");
    const ScopedDataHome scopedHome (home);
    const auto settings = home.getChildFile ("Tolvane/Orvia/global.settings");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (
        settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GLOBAL_INFO API_HOST_PRODUCTION=\"" +
                                  server.getOrigin() + "\" EVENTS_HOST_PRODUCTION=\"" + server.getOrigin() + "\"/>\n"));

    const auto format = TVKHostedPlugin::Format::vst3;
    auto loaded = TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (format), format, sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (sampleRate, blockSize);

    // processBlock works in place, so the buffer needs the larger of the input and output channel
    // counts.
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                     blockSize);
    juce::MidiBuffer midi;
    juce::Random random (5);

    for (int block = 0; block < 20; ++block)
    {
        // Refilled for each block, since the last call left its output here; the samples lie
        // between -0.25 and 0.25.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));

        plugin.processBlock (buffer, midi);
    }

    // Fatal on timeout, because the body is read from element 0 of this list below.
    ASSERT_TRUE (pumpUntil ([&server] { return ! server.getRequestsTo ("/api/v2/events").empty(); }, 10000));
    // Loading scans the file first, and the scan makes an instance of its own.
    EXPECT_FALSE (server.getRequestsTo ("/api/v1/health").empty());

    const auto body = server.getRequestsTo ("/api/v2/events")[0].getBodyText();
    // Checked on the raw text: the parsed object sorts its keys, so it can't show which one came
    // first.
    EXPECT_TRUE (body.startsWith ("{\"event_json\":{")) << body;
    const auto event = nlohmann::json::parse (body.toStdString(), nullptr, false);
    EXPECT_EQ (event["event_name"], "v3_session_start");
    EXPECT_EQ (event["event_json"]["wrapper_type"], "VST3");
    EXPECT_EQ (event["event_json"]["product_identifier"], "orvia");

    plugin.releaseResources();
    loaded.instance.reset();
}
} // namespace
