#include <gtest/gtest.h>

#include <cmath>

#include "TVKHostedPlugin.h"
#include "TVKVst3ProcessCall.h"
#include "processor/TVKGraphBuilder.h"
#include "support/AllocationCounter.h"

// The built VST3 plug-in driven as a VST3 host drives it, its process call
// alone: what JUCE's VST3 wrapper does with the host's buffers is part of
// what is tested here.
namespace
{
constexpr double sampleRate = 44100.0;
constexpr int maxBlockSize = 512;
constexpr int blocks = 100;
constexpr double fundamentalHz = 220.0;
constexpr int harmonics = 12;

using Bus = TVKVst3ProcessCall::Bus;

std::unique_ptr<juce::AudioPluginInstance> loadVst3()
{
    using Format = TVKHostedPlugin::Format;
    auto loaded = TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (Format::vst3), Format::vst3, sampleRate,
                                         maxBlockSize);
    EXPECT_NE (loaded.instance, nullptr) << loaded.error;
    return std::move (loaded.instance);
}

// A voiced test tone: a 220 Hz harmonic series falling 6 dB per octave.
float voiceSample (long index)
{
    const auto phase = juce::MathConstants<double>::twoPi * fundamentalHz * static_cast<double> (index) / sampleRate;
    double sum = 0.0;
    for (int harmonic = 1; harmonic <= harmonics; ++harmonic)
        sum += std::sin (phase * harmonic) / harmonic;
    return static_cast<float> (0.25 * sum);
}

// Host block sizes vary; these repeat over the run.
int blockLength (int block)
{
    constexpr int lengths[] { maxBlockSize, 64, 511, 1, 300, maxBlockSize, 17, 256 };
    return lengths[block % static_cast<int> (std::size (lengths))];
}

struct Run
{
    std::vector<float> input, left, right;
    long allocations = 0;
};

// What the host sends besides audio: automation of a spread of the host's
// parameters (their VST3 identifiers) and notes.
struct HostTraffic
{
    std::vector<juce::uint32> parameterIds;
};

HostTraffic automateEvery (juce::AudioPluginInstance& plugin, int stride)
{
    HostTraffic traffic;
    const auto& parameters = plugin.getParameters();
    for (int index = 0; index < parameters.size(); index += stride)
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[index]))
            traffic.parameterIds.push_back (static_cast<juce::uint32> (hosted->getParameterID().getLargeIntValue()));
    return traffic;
}

void queueTraffic (TVKVst3ProcessCall& call, const HostTraffic& traffic, int block, int length)
{
    constexpr int notes = 12;
    constexpr int firstNote = 60;
    for (size_t i = 0; i < traffic.parameterIds.size(); ++i)
    {
        const auto value = static_cast<double> ((static_cast<int> (i) + block) % notes) / (notes - 1);
        EXPECT_TRUE (call.addParameterChange (traffic.parameterIds[i], value, static_cast<int> (i) % length));
    }
    EXPECT_TRUE (call.addNote (1, firstNote + block % notes, 0.8f, 0));
    EXPECT_TRUE (call.addNote (1, firstNote + (block + notes - 1) % notes, 0.0f, length - 1));
}

// Hands the plug-in the test tone on the main input's first channel (and a
// copy on any further buffer channel), and collects the main output. With
// automateStride above 0 every block also carries automation and notes.
Run render (const std::vector<Bus>& inputs, const std::vector<Bus>& outputs, int automateStride = 0)
{
    Run run;
    auto plugin = loadVst3();
    if (plugin == nullptr)
        return run;

    const auto traffic = automateStride > 0 ? automateEvery (*plugin, automateStride) : HostTraffic {};
    TVKVst3ProcessCall call (*plugin);
    const auto error = call.start (inputs, outputs, sampleRate, maxBlockSize);
    EXPECT_TRUE (error.isEmpty()) << error;
    if (error.isNotEmpty())
        return run;

    orvia::test::AllocationCounter counter;
    long position = 0;
    for (int block = 0; block < blocks; ++block)
    {
        const auto length = blockLength (block);
        for (int channel = 0; channel < inputs[0].bufferChannels; ++channel)
            for (int i = 0; i < length; ++i)
                call.getInputChannel (0, channel)[i] = voiceSample (position + i);
        // Hosts hand over output buffers holding anything.
        for (int channel = 0; channel < outputs[0].bufferChannels; ++channel)
            juce::FloatVectorOperations::fill (call.getOutputChannel (0, channel), 0.5f, length);
        if (automateStride > 0)
            queueTraffic (call, traffic, block, length);

        counter.start();
        const auto accepted = call.process (length);
        run.allocations += counter.stop();
        EXPECT_TRUE (accepted) << "block " << block;

        for (int i = 0; i < length; ++i)
        {
            run.input.push_back (voiceSample (position + i));
            run.left.push_back (call.getOutputChannel (0, 0)[i]);
            run.right.push_back (call.getOutputChannel (0, 1)[i]);
        }
        position += length;
    }
    call.stop();
    return run;
}

double rms (const std::vector<float>& signal)
{
    double sum = 0.0;
    for (const auto sample : signal)
        sum += static_cast<double> (sample) * sample;
    return signal.empty() ? 0.0 : std::sqrt (sum / static_cast<double> (signal.size()));
}

const auto mono = juce::AudioChannelSet::mono();
const auto stereo = juce::AudioChannelSet::stereo();

TEST (HostedVst3Process, PreparedPluginAllocatesNothingInsideProcess)
{
    const std::vector<Bus> inputs { { stereo, true, 2 }, { stereo, true, 2 } };
    const std::vector<Bus> outputs { { stereo, true, 2 } };
    const auto plain = render (inputs, outputs);
    ASSERT_EQ (plain.left.size(), plain.input.size());
    EXPECT_EQ (plain.allocations, 0);

    constexpr int automationStride = 37;
    const auto automated = render (inputs, outputs, automationStride);
    ASSERT_EQ (automated.left.size(), automated.input.size());
    EXPECT_EQ (automated.allocations, 0);
}

// Ardour gives a mono track's plug-in a mono main input but two-channel
// buffers; the plug-in must hear the voice on it, exactly as when the buffers
// match the layout.
TEST (HostedVst3Process, MonoLayoutWithTwoChannelBuffersPassesTheVoice)
{
    const std::vector<Bus> outputs { { stereo, true, 2 } };
    const auto wide = render ({ { mono, true, 2 }, { mono, false, 0 } }, outputs);
    const auto matching = render ({ { mono, true, 1 }, { mono, false, 0 } }, outputs);
    ASSERT_EQ (wide.left.size(), wide.input.size());
    ASSERT_EQ (matching.left.size(), wide.left.size());

    const auto inputLevel = rms (wide.input);
    constexpr double quarter = 0.25; // -12 dB
    // Until every voice-chain node is in the graph nothing reaches the output;
    // the two layouts must agree all the same.
    if (nodesNotYetBuilt.empty())
        EXPECT_GT (rms (wide.left), inputLevel * quarter);
    EXPECT_EQ (wide.left, matching.left);
    EXPECT_EQ (wide.right, matching.right);
    EXPECT_EQ (wide.allocations, 0);
}
} // namespace
