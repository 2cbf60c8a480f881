/*
 * Loads a fresh instance for each test and format, then checks what a host can see of it:
 * identity, accepted bus layouts, processed audio, parameter order, saved state and the handling
 * of malformed parameter text. The test bodies are shared by VST3 and VST2 and branch on
 * GetParam() where the two formats differ. Noise comes from a fixed seed, so a failure repeats
 * with the same input.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "TVKHostedPlugin.h"
#include "parameters/TVKParameterSpec.h"

// The built plug-ins, loaded through JUCE's hosting as a DAW loads them.
namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

using Format = TVKHostedPlugin::Format;

class HostedPlugin : public ::testing::TestWithParam<Format>
{
protected:
    // A fatal failure here keeps the test body from running, so the tests use the plugin pointer
    // without checking it again.
    void SetUp() override
    {
        auto loaded =
            TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (GetParam()), GetParam(), sampleRate, blockSize);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        plugin = std::move (loaded.instance);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// Ends the test's name, as in Formats/HostedPlugin.BusLayouts/VST3, so the names must differ and
// hold no punctuation.
std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "VST3" : "VST2";
}

TEST_P (HostedPlugin, ReportsItsIdentity)
{
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (plugin->getName(), "Orvia");
    EXPECT_EQ (description.name, "Orvia");
    EXPECT_EQ (description.manufacturerName, "Tolvane");
    // VST2 carries the version as one number, which hosts show in four parts.
    EXPECT_EQ (description.version, GetParam() == Format::vst3 ? "1.2.0" : "1.2.0.0");
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_LE (plugin->getNumPrograms(), 1);
    // A format may report no program at all; index 0 is asked for only when there is one.
    if (plugin->getNumPrograms() == 1)
    {
        EXPECT_EQ (plugin->getProgramName (0), "None");
    }

    if (GetParam() == Format::vst3)
    {
        EXPECT_EQ (description.category, "Fx|Pitch Shift|Vocals");
    }
}

TEST_P (HostedPlugin, BusLayouts)
{
    const auto disabled = juce::AudioChannelSet::disabled();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // One requested layout and the answer setBusesLayout must give. The accepted rows pair a mono
    // or stereo main input, with or without a sidechain, with a stereo output.
    struct Case
    {
        const char* name;
        juce::AudioChannelSet main, sidechain, output;
        bool accepted;
    };
    const Case cases[] {
        { "stereo, stereo sidechain", stereo, stereo, stereo, true },
        { "mono, mono sidechain", mono, mono, stereo, true },
        { "stereo, no sidechain", stereo, disabled, stereo, true },
        { "mono, no sidechain", mono, disabled, stereo, true },
        { "mono output", stereo, stereo, mono, false },
        { "5.1 main input", juce::AudioChannelSet::create5point1(), disabled, stereo, false },
    };

    if (GetParam() == Format::vst2)
        GTEST_SKIP() << "VST2 fixes its channel counts when it is loaded";

    // The layouts below name two input buses, main first and then sidechain, so the plug-in must
    // have exactly those two.
    ASSERT_EQ (plugin->getBusCount (true), 2);
    // The cases share one instance, so each request starts from the layout the previous ones left.
    // A wrong answer is reported by name and the remaining cases still run.
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = { c.main, c.sidechain };
        layout.outputBuses = { c.output };
        EXPECT_EQ (plugin->setBusesLayout (layout), c.accepted) << c.name;
    }
}

// The voice runs through the whole graph: what comes out is finite and is not
// the input handed back.
TEST_P (HostedPlugin, ProcessesAudioThroughTheGraph)
{
    plugin->prepareToPlay (sampleRate, blockSize);
    // Inputs are counted over all buses: stereo main and stereo sidechain against a stereo output
    // give max (4, 2) = 4 channels. At least two are needed because channels 0 and 1 are read
    // back.
    const auto channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    ASSERT_GE (channels, 2);

    juce::Random random (7);
    bool differs = false;

    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> input (channels, blockSize);
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        // processBlock overwrites its buffer, so it gets a copy and the input stays intact for the
        // comparison.
        auto buffer = input;
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
                // One changed sample anywhere in the four blocks is enough, whereas a single NaN
                // or infinity ends the test at once.
                differs = differs || buffer.getSample (channel, i) != input.getSample (channel, i);
            }
    }

    EXPECT_TRUE (differs);
    plugin->releaseResources();
}

// The host lists the catalogue's parameters first, in catalogue order; only
// what JUCE's wrapper adds may follow. A VST3 host knows each by the 31-bit
// hash of its identifier, a VST2 host by its index.
TEST_P (HostedPlugin, HostSeesTheParametersInCatalogueOrder)
{
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), numCatalogueParameters);

    for (int index = 0; index < numCatalogueParameters; ++index)
    {
        const auto identifier = getParameterSpec (index).parameterID;
        // The mask clears the sign bit of the 32-bit hash, so the decimal text is never negative:
        // a hash of -1 becomes 2147483647.
        const auto expected = GetParam() == Format::vst3
                                  ? juce::String (static_cast<int> (identifier.hashCode() & 0x7fffffff))
                                  : juce::String (index);
        // The identifier is part of JUCE's hosted parameter class, not of the base class the list
        // holds, hence the cast.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[index]);
        ASSERT_NE (hosted, nullptr) << index;
        ASSERT_EQ (hosted->getParameterID(), expected) << index << " " << identifier;
    }
}

TEST_P (HostedPlugin, EmptyStateSavesAndRestores)
{
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);

    // The state goes back into the instance it came from with no parameter touched, so a restore
    // followed by a save must reproduce the bytes exactly.
    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    juce::MemoryBlock again;
    plugin->getStateInformation (again);
    EXPECT_EQ (state, again);
}

TEST_P (HostedPlugin, TextThatIsNotUtf8IsRefused)
{
    auto* gain = TVKHostedPlugin::findParameter (*plugin, "TVKVocoderOutputNode_Main_OutputGain");
    ASSERT_NE (gain, nullptr);
    const auto before = gain->getValue();

    if (GetParam() == Format::vst2)
    {
        // A VST2 host hands its bytes over as they are. Made into a juce::String
        // unchecked, each overlong pair counts as one byte but is copied as
        // two, overrunning the string's copy.
        const std::string overlong = []
        {
            std::string pairs;
            for (int i = 0; i < 32; ++i)
                pairs += "\xC1\xBF";
            return pairs + "-6";
        }();

        // The last text begins with a valid value, so a reader that merely stopped at the bad byte
        // would move the gain and fail the check.
        for (const auto* bytes : { "kR\xE5", overlong.c_str(), "-6 dB\xFF" })
        {
            EXPECT_FALSE (TVKHostedPlugin::sendVst2ParameterText (*plugin, gain->getParameterIndex(), bytes));
            EXPECT_EQ (gain->getValue(), before);
        }

        // The same route takes well-formed text, which shows that the refusals above come from the
        // bytes and not from the call.
        EXPECT_TRUE (TVKHostedPlugin::sendVst2ParameterText (*plugin, gain->getParameterIndex(), "-6 dB"));
        EXPECT_EQ (gain->getCurrentValueAsText(), "-6.0 dB");
    }
    else
    {
        // VST3 text is UTF-16, and a lone surrogate has no UTF-8 form.
        constexpr auto loneSurrogate = static_cast<juce::CharPointer_UTF16::CharType> (0xd800);
        const juce::CharPointer_UTF16::CharType units[] { '-', '6', loneSurrogate, 0 };
        // getValueForText only converts and sets nothing, so a refusal shows as the current value
        // coming back. The valid text after it must give another value, or this equality would
        // prove nothing.
        EXPECT_EQ (gain->getValueForText (juce::String (juce::CharPointer_UTF16 (units))), before);
        EXPECT_NE (gain->getValueForText ("-6 dB"), before);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::Values (Format::vst3, Format::vst2), formatName);
} // namespace
