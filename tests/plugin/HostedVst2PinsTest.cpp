#include <gtest/gtest.h>

#include "TVKHostedPlugin.h"

// What a VST2 host reads of the built plug-in's pins, and the buses it builds
// from them.
namespace
{
// The VST2 ABI's pin flags, stated here rather than taken from the interface
// headers the plug-in was built with, so a wrong value there shows.
constexpr int pinIsActive = 1 << 0;
constexpr int pinIsStereo = 1 << 1;
constexpr int pinUseSpeaker = 1 << 2;

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

TEST (HostedVst2Pins, MainAndSidechainAreActiveStereoPairs)
{
    using Format = TVKHostedPlugin::Format;
    auto loaded =
        TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (Format::vst2), Format::vst2, sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;

    const auto pairStart = pinIsActive | pinIsStereo | pinUseSpeaker;
    const auto pairEnd = pinIsActive | pinUseSpeaker;

    // Inputs: the main pair, then the sidechain pair. Output: the main pair.
    const auto inputs = TVKHostedPlugin::getVst2PinFlags (plugin, true);
    const auto outputs = TVKHostedPlugin::getVst2PinFlags (plugin, false);
    EXPECT_EQ (inputs, (std::vector<int> { pairStart, pairEnd, pairStart, pairEnd }));
    EXPECT_EQ (outputs, (std::vector<int> { pairStart, pairEnd }));

    // JUCE's hosting reads the same flags into one stereo bus per pair.
    const auto stereo = juce::AudioChannelSet::stereo();
    ASSERT_EQ (plugin.getBusCount (true), 2);
    ASSERT_EQ (plugin.getBusCount (false), 1);
    EXPECT_EQ (plugin.getChannelLayoutOfBus (true, 0), stereo);
    EXPECT_EQ (plugin.getChannelLayoutOfBus (true, 1), stereo);
    EXPECT_EQ (plugin.getChannelLayoutOfBus (false, 0), stereo);

    // A host disabling the sidechain, accepted or not, leaves the main buses
    // as they are.
    auto layout = plugin.getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
    [[maybe_unused]] const auto accepted = plugin.setBusesLayout (layout);
    EXPECT_EQ (plugin.getChannelLayoutOfBus (true, 0), stereo);
    EXPECT_EQ (plugin.getChannelLayoutOfBus (false, 0), stereo);
}

TEST (HostedVst2Pins, OtherFormatsReportNoPins)
{
    using Format = TVKHostedPlugin::Format;
    auto loaded =
        TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (Format::vst3), Format::vst3, sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    EXPECT_TRUE (TVKHostedPlugin::getVst2PinFlags (*loaded.instance, true).empty());
}
} // namespace
