/*
 * Covers what preparation sets up: the graph's block size, the oversampling stages and their
 * latency, the splitting of large host blocks, MIDI timing and the detection of playhead jumps.
 * Most tests go through Fixture, which wires the graph straight through, so any change between
 * input and output comes from the processor around the graph. The last test leaves the processor
 * out and compares TVKOversamplingState directly with the JUCE oversampler it holds.
 */
#include <gtest/gtest.h>

#include "orvia_test/StraightThroughProcessor.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKOversamplingState.h"

namespace
{
TEST (ProcessingSettings, GraphBlockSizeTable)
{
    struct Case
    {
        int index;
        double oversampledRate;
        int oversampledBlock;
        int expected;
    };
    // Indices 0, 3 and 5 stand for 8, 64 and 256 samples at 44.1 kHz, scaled up with the rate and
    // cut to a whole number: 256 * 48000 / 44100 = 278.6 gives 278. The result never exceeds the
    // oversampled block, so 1114 becomes 128. An index outside the table, such as 9 or -1, acts
    // like index 5.
    const Case cases[] {
        { 5, 44100.0, 512, 256 },
        { 5, 48000.0, 512, 278 },
        { 5, 192000.0, 128, 128 }, // 96 kHz, factor 2, host block
                                   // 64: 1114 capped
        { 0, 44100.0, 512, 8 },
        { 0, 88200.0, 512, 16 },
        { 9, 44100.0, 512, 256 },
        { -1, 44100.0, 512, 256 },
        { 3, 22050.0, 512, 64 }, // below 44.1 kHz the table size stands
    };

    for (const auto& c : cases)
        EXPECT_EQ (TVKProcessingSettings::graphBlockSizeFor (c.index, c.oversampledRate, c.oversampledBlock),
                   c.expected)
            << "index " << c.index << " at " << c.oversampledRate;
}

TEST (ProcessingSettings, DefaultsAndPresetSections)
{
    TVKProcessingSettings settings (nullptr);
    EXPECT_EQ (settings.settingsTree.getType().toString(), "Global_Properties");
    EXPECT_EQ (settings.getOversamplingExponent(), 0);
    EXPECT_EQ (settings.getInternalBlockSizeIndex(), 5);
    EXPECT_EQ (settings.lastBpmScalar, -1.0f);

    juce::ValueTree section ("Global_Properties");
    // The first value differs from the default and the second equals it, so a single call shows
    // one change flag raised and the other left alone. The 7 is held to 2, which means a factor of
    // 4.
    section.setProperty ("OversamplingFactor", 7, nullptr).setProperty ("InternalBlockSize", 5, nullptr);
    settings.applyGlobalProperties (section);
    EXPECT_EQ (settings.getOversamplingExponent(), 2); // clamped
    EXPECT_TRUE (settings.oversamplingChanged);
    EXPECT_FALSE (settings.blockSizeChanged); // unchanged value raises nothing

    // The stored index may lie outside the table; graphBlockSizeFor then falls back to the size of
    // index 5.
    section.setProperty ("InternalBlockSize", 9, nullptr); // not clamped
    settings.applyGlobalProperties (section);
    EXPECT_EQ (settings.getInternalBlockSizeIndex(), 9);
    EXPECT_TRUE (settings.blockSizeChanged);
}

constexpr double sampleRate = 44100.0;

// A processor prepared at the given oversampling exponent, with the pass-through graph.
struct Fixture
{
    explicit Fixture (int exponent, int blockSize = 512)
    {
        // Set before prepareToPlay, which builds the oversampling state from it.
        processor.getProcessingSettings()->settingsTree.setProperty ("OversamplingFactor", exponent, nullptr);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // Renders the signal through in blocks, returning the left output.
    std::vector<float> render (const std::vector<float>& signal, int blockSize)
    {
        std::vector<float> output;
        // Four channels hold the stereo main input and the stereo sidechain. The signal goes to
        // the first two and the sidechain stays silent.
        juce::AudioBuffer<float> buffer (4, blockSize);
        juce::MidiBuffer midi;

        for (size_t start = 0; start < signal.size(); start += static_cast<size_t> (blockSize))
        {
            buffer.clear();
            // A last, partial block is still processed at full size with zeros behind the signal,
            // but only its valid part is kept. The output is therefore as long as the signal, and
            // whatever latency pushes past that end is lost.
            const auto length = std::min (static_cast<size_t> (blockSize), signal.size() - start);
            for (size_t i = 0; i < length; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, static_cast<int> (i), signal[start + i]);

            processor.processBlock (buffer, midi);
            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
        }
        return output;
    }

    OrviaAudioProcessor processor { TVKGraphAssembly::inputsAndOutputsOnly };
    // Members are initialised in declaration order, after the processor and before the constructor
    // body, so the graph is already wired when prepareToPlay runs.
    const bool wiredStraightThrough = orvia::test::wireStraightThrough (processor);
};

TEST (ProcessorPrepare, DelayAtTheOutputEqualsTheReportedLatency)
{
    constexpr int impulseAt = 100;
    // Long enough for the delayed impulse to appear: render drops anything later than the input's
    // last sample.
    constexpr int length = 4096;

    for (const auto exponent : { 0, 1, 2 })
    {
        Fixture fixture (exponent);
        std::vector<float> impulse (length, 0.0f);
        impulse[impulseAt] = 1.0f;

        const auto output = fixture.render (impulse, 512);
        // Compares magnitudes, so a negative swing of the filters' ringing is weighed like a
        // positive one.
        const auto peak = std::max_element (output.begin(), output.end(),
                                            [] (float a, float b) { return std::abs (a) < std::abs (b); });
        const auto delay = static_cast<int> (std::distance (output.begin(), peak)) - impulseAt;

        EXPECT_EQ (fixture.processor.getOversamplingState().factor, 1 << exponent);
        // The reported latency is a whole number of samples while a filter's delay can be
        // fractional, hence the tolerance of one sample.
        EXPECT_NEAR (delay, fixture.processor.getLatencySamples(), 1) << "factor " << (1 << exponent);
        if (exponent == 0)
        {
            // At factor 1 no resampling filter is in the path, so the impulse returns undelayed
            // and at full height.
            EXPECT_EQ (fixture.processor.getLatencySamples(), 0);
            EXPECT_FLOAT_EQ (*peak, 1.0f);
        }
        else
        {
            EXPECT_GT (fixture.processor.getLatencySamples(), 0);
        }
    }
}

TEST (ProcessorPrepare, ClippingActsOnlyWhenOversampling)
{
    for (const auto exponent : { 0, 1 })
    {
        Fixture fixture (exponent);
        fixture.processor.setOutputClippingEnabled (true);
        // A constant above full scale, held for eight blocks so that the last sample is well past
        // the filters' start-up.
        const auto output = fixture.render (std::vector<float> (4096, 1.5f), 512);
        const auto settled = output.back();

        if (exponent == 0)
        {
            EXPECT_FLOAT_EQ (settled, 1.5f);
        }
        else
        {
            EXPECT_FLOAT_EQ (settled, 0.999f);
            // Looks at the whole output and not just its end, so an overshoot of the filters at
            // the onset must stay under the ceiling as well.
            EXPECT_LE (*std::max_element (output.begin(), output.end()), 0.999f);
        }
    }
}

TEST (ProcessorPrepare, HostBlocksLargerThanPreparedAreSplit)
{
    // Prepared for 256 samples but handed 1000, which is three full blocks and a remainder of 232,
    // so an uneven last piece is covered too.
    Fixture fixture (0, 256);
    juce::Random random (5);
    juce::AudioBuffer<float> input (4, 1000);
    for (int channel = 0; channel < 4; ++channel)
        for (int i = 0; i < 1000; ++i)
            input.setSample (channel, i, random.nextFloat() - 0.5f);

    // The untouched input is kept for comparison because processBlock overwrites its buffer.
    auto buffer = input;
    juce::MidiBuffer midi;
    // 300 lies beyond the first 256 samples and 999 is the last sample of the host block. Both
    // must keep positions counted from the start of the host block, not from the start of a piece.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 300);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 999);
    fixture.processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i)) << channel << " " << i;

    std::vector<int> times;
    for (const auto event : midi)
        times.push_back (event.samplePosition);
    EXPECT_EQ (times, (std::vector<int> { 300, 999 }));
}

// Sends MIDI through the graph and back; returns (block, position) of every event that came out.
std::vector<std::pair<int, int>> midiRoundTrip (OrviaAudioProcessor& processor, int blockSize, int numBlocks,
                                                const std::vector<std::pair<int, int>>& eventsIn)
{
    processor.setInternalMidiOutputEnabled (true);
    juce::AudioBuffer<float> buffer (4, blockSize);
    std::vector<std::pair<int, int>> eventsOut;

    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        // A fresh buffer for each block, so that events which came out of one block are not fed
        // into the next.
        juce::MidiBuffer midi;
        for (const auto& [eventBlock, position] : eventsIn)
            if (eventBlock == block)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), position);

        processor.processBlock (buffer, midi);
        for (const auto event : midi)
            eventsOut.emplace_back (block, event.samplePosition);
    }
    return eventsOut;
}

TEST (ProcessorPrepare, MidiIsRetimedAcrossTheRateChange)
{
    {
        Fixture fixture (0, 64);
        // With factor 1, events keep their times and nothing is delayed.
        EXPECT_EQ (midiRoundTrip (fixture.processor, 64, 2, { { 0, 10 }, { 1, 63 } }),
                   (std::vector<std::pair<int, int>> { { 0, 10 }, { 1, 63 } }));
    }

    for (const auto exponent : { 1, 2 })
    {
        Fixture fixture (exponent, 64);
        const auto& state = fixture.processor.getOversamplingState();
        // Both latencies are counted in host samples, once for the way up and once for the way
        // down.
        const auto shift = state.upLatency + state.downLatency;
        ASSERT_GT (shift, 0);

        // An event at t comes back at t + up + down; one pushed past the end of
        // a block arrives in a later one at its remaining time.
        const auto out = midiRoundTrip (fixture.processor, 64, 4, { { 0, 10 }, { 0, 63 } });
        ASSERT_EQ (out.size(), 2u) << "factor " << state.factor;
        // Block number times block size plus position gives the absolute time. If the shift were
        // 60, the event at 10 would be due at 70 and come out in block 1 at position 6.
        EXPECT_EQ (out[0].first * 64 + out[0].second, 10 + shift);
        EXPECT_EQ (out[1].first * 64 + out[1].second, 63 + shift);
    }

    // Host blocks shorter than the latency: events are deferred as often as needed, never lost.
    Fixture tiny (2, 4);
    const auto& state = tiny.processor.getOversamplingState();
    const auto shift = state.upLatency + state.downLatency;
    ASSERT_GT (shift, 8);
    // The later event enters at absolute time 4 + 3 = 7 and is due at 7 + shift. Running shift + 8
    // blocks of four samples reaches well beyond that.
    const auto out = midiRoundTrip (tiny.processor, 4, shift + 8, { { 0, 1 }, { 1, 3 } });
    ASSERT_EQ (out.size(), 2u);
    EXPECT_EQ (out[0].first * 4 + out[0].second, 1 + shift);
    EXPECT_EQ (out[1].first * 4 + out[1].second, 4 + 3 + shift);
}

// Reports exactly the transport state the test last set; position fields other than the playing
// flag and the sample time stay empty.
class MovingPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (time);
        return info;
    }

    bool playing = true;
    juce::int64 time = 0;
};

TEST (ProcessorPrepare, PlayheadJumps)
{
    constexpr int n = 128;
    Fixture fixture (0, n);
    MovingPlayHead playHead;
    fixture.processor.setPlayHead (&playHead);

    juce::AudioBuffer<float> buffer (4, n);
    juce::MidiBuffer midi;
    // Plays one silent block at the given time and returns the jump flag that this block left
    // behind.
    const auto blockAt = [&] (juce::int64 time)
    {
        playHead.time = time;
        buffer.clear();
        fixture.processor.processBlock (buffer, midi);
        return fixture.processor.didPlayheadJump();
    };

    // With n = 128 the expected times run as follows: after 0 the next is 128, after 128 it is
    // 256. Block 384 is 128 late and still accepted, which makes 512 the next. Block 641 is 129
    // late, one more than the tolerance of a block length. Going back to 0 then counts as a jump
    // however small the step.
    EXPECT_FALSE (blockAt (0));        // continues from construction's 0
    EXPECT_FALSE (blockAt (n));        // exactly where the last block ended
    EXPECT_FALSE (blockAt (3 * n));    // n later than expected: no jump
    EXPECT_TRUE (blockAt (5 * n + 1)); // n + 1 later: a jump
    EXPECT_TRUE (blockAt (0));         // backwards

    playHead.playing = false;
    // The stopped block neither reports a jump nor moves the expected time. That is why the same
    // position does count as a jump once playback resumes.
    EXPECT_FALSE (blockAt (100000)); // stopped: nothing changes
    playHead.playing = true;
    EXPECT_TRUE (blockAt (100000)); // first playing block far from the last end

    // The play head is declared after the fixture and dies first, so the processor must let go of
    // the pointer here.
    fixture.processor.setPlayHead (nullptr);
}
} // namespace

// The processor runs the framework's stages a block at a time: up and down
// through one, two and three stages they give what the framework gives, with
// four channels up and two down, whatever the host block's length.
TEST (ProcessorPrepare, OwnOversamplingStagesGiveTheFrameworksSamples)
{
    constexpr int hostBlock = 256;
    constexpr int workChannels = 4, outputChannels = 2;

    // Exponent 3 goes beyond the 2 that the settings allow, which is possible because the state is
    // prepared directly.
    for (const auto exponent : { 1, 2, 3 })
    {
        SCOPED_TRACE (exponent);
        TVKOversamplingState state (nullptr);
        state.prepare (44100.0, hostBlock, exponent);
        ASSERT_TRUE (state.hasOwnStages());
        ASSERT_EQ (state.factor, 1 << exponent);

        juce::Random random (5);
        juce::AudioBuffer<float> ours (workChannels, hostBlock), theirs (workChannels, hostBlock);

        // The filters keep their memory between calls, so uneven lengths down to a single sample
        // show whether it is carried over correctly. Nothing is reset between the lengths.
        for (const auto length : { 256, 7, 100, 1, 256 })
        {
            for (int channel = 0; channel < workChannels; ++channel)
                for (int i = 0; i < length; ++i)
                {
                    const auto x = random.nextFloat() * 2.0f - 1.0f;
                    ours.setSample (channel, i, x);
                    theirs.setSample (channel, i, x);
                }

            state.upThroughOwnStages (ours.getArrayOfReadPointers(), workChannels, length);
            const juce::dsp::AudioBlock<const float> input (theirs.getArrayOfReadPointers(), workChannels,
                                                            static_cast<size_t> (length));
            auto raised = state.oversampler->processSamplesUp (input);
            ASSERT_EQ (static_cast<int> (raised.getNumSamples()), state.factor * length);

            for (int channel = 0; channel < workChannels; ++channel)
            {
                // The raised samples of the own stages lie behind these pointers, and the way down
                // reads them from there. Editing them in place is how the test plays the part of
                // the graph.
                auto* own = state.channelPointers[static_cast<size_t> (channel)];

                for (int i = 0; i < state.factor * length; ++i)
                {
                    ASSERT_EQ (own[i], raised.getSample (channel, i)) << "up, channel " << channel << " sample " << i;
                    // Something the graph might do at the raised rate.
                    const auto bent = std::tanh (2.0f * own[i]);
                    own[i] = bent;
                    // The framework's raised block refers to the oversampler's own storage, so
                    // this write is what processSamplesDown picks up. Both paths must get the same
                    // bent value, or their outputs could not be compared exactly.
                    raised.setSample (channel, i, bent);
                }
            }

            // The results land in the first two channels of the buffers that held the input, which
            // is refilled for the next length.
            state.downThroughOwnStages (ours.getArrayOfWritePointers(), outputChannels, length);
            juce::dsp::AudioBlock<float> output (theirs.getArrayOfWritePointers(), outputChannels,
                                                 static_cast<size_t> (length));
            state.oversampler->processSamplesDown (output);

            for (int channel = 0; channel < outputChannels; ++channel)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (ours.getSample (channel, i), theirs.getSample (channel, i))
                        << "down, channel " << channel << " sample " << i;
        }
    }
}
