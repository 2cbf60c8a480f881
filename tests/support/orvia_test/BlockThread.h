#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace orvia::test
{
/** What a test watches on a block thread: begun there before the first
    counted block, ended there after the last one (only if it began). */
class BlockWatch
{
public:
    virtual ~BlockWatch() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
};

struct BlockThreadOptions
{
    /** Blocks run before counting and watching start. */
    int warmUpBlocks = 0;
    BlockWatch* watch = nullptr;
    /** Reads each block on the block thread once it has run. */
    std::function<void (const juce::AudioBuffer<float>&)> heard;
    /** When above 0, the blocks keep time with a device at this sample rate,
        as a host's audio thread does; otherwise they run as fast as they can. */
    double realTimeRate = 0.0;
};

/** A processor's blocks (or a render callback's) on a thread of their own,
    as a host's audio thread runs them, from construction until stop().

    Each block starts cleared, takes its input, runs, and is counted once the
    warm-up blocks are past. Construction, stop() and waitForBlocks() belong
    to the message thread; the input, the render callback, the watch and
    `heard` run on the block thread. Header-only, so the benchmarks use it
    without the test binaries' counters. */
class BlockThread
{
public:
    /** Fills a cleared block with what the processor hears. */
    using Input = std::function<void (juce::AudioBuffer<float>&)>;
    /** Runs one block in place, as processBlock does. */
    using Render = std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)>;
    using Watch = BlockWatch;
    using Options = BlockThreadOptions;

    BlockThread (juce::AudioProcessor& processor, int blockSize, Input input = {}, Options optionsToUse = {})
        : BlockThread (
              [&processor, in = std::move (input)] (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
              {
                  if (in)
                      in (block);

                  processor.processBlock (block, midi);
              },
              juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), blockSize,
              std::move (optionsToUse))
    {
    }

    BlockThread (Render renderToRun, int numChannels, int blockSize, Options optionsToUse = {})
        : render (std::move (renderToRun)), options (std::move (optionsToUse)), buffer (numChannels, blockSize)
    {
        thread = std::thread ([this] { run(); });
    }

    ~BlockThread() { stop(); }

    void stop()
    {
        if (thread.joinable())
        {
            stopping = true;
            thread.join();
        }
    }

    /** The blocks run since the warm-up. */
    [[nodiscard]] int getBlocks() const noexcept { return blocks.load(); }

    /** Serves the message thread's queue until `count` more blocks have run;
        false if they did not within the time. */
    bool waitForBlocks (int count, int timeoutMs = 30000)
    {
        const auto target = blocks.load() + count;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

        while (blocks.load() < target)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::microseconds (200));
        }

        return true;
    }

    /** Noise of the given peak-to-peak level, a fresh value per channel and sample. */
    static Input noise (int seed, float level = 0.5f)
    {
        return [random = juce::Random (seed), level] (juce::AudioBuffer<float>& block) mutable
        {
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (channel, i, level * (random.nextFloat() - 0.5f));
        };
    }

    /** A sine on every channel. */
    static Input sine (double hz, double sampleRate, float amplitude)
    {
        return [hz, sampleRate, amplitude, phase = 0.0] (juce::AudioBuffer<float>& block) mutable
        {
            const auto step = juce::MathConstants<double>::twoPi * hz / sampleRate;

            for (int i = 0; i < block.getNumSamples(); ++i, phase += step)
                for (int channel = 0; channel < block.getNumChannels(); ++channel)
                    block.setSample (channel, i, amplitude * static_cast<float> (std::sin (phase)));
        };
    }

    /** The voice looped into the first two channels; it must outlive the thread. */
    static Input voice (const std::vector<float>& samples)
    {
        return [&samples, position = size_t { 0 }] (juce::AudioBuffer<float>& block) mutable
        {
            if (samples.empty())
                return;

            const auto size = static_cast<size_t> (block.getNumSamples());

            for (int channel = 0; channel < juce::jmin (2, block.getNumChannels()); ++channel)
                for (size_t i = 0; i < size; ++i)
                    block.setSample (channel, static_cast<int> (i), samples[(position + i) % samples.size()]);

            position += size;
        };
    }

private:
    void run()
    {
        juce::MidiBuffer midi;
        auto watching = false;
        const auto start = std::chrono::steady_clock::now();
        const auto blockSeconds = options.realTimeRate > 0.0 ? buffer.getNumSamples() / options.realTimeRate : 0.0;

        for (int block = 0; ! stopping.load(); ++block)
        {
            // Due when the device would have played the blocks before it.
            if (blockSeconds > 0.0)
                std::this_thread::sleep_until (start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                                                           std::chrono::duration<double> (blockSeconds * block)));

            if (block == options.warmUpBlocks && options.watch != nullptr)
            {
                options.watch->begin();
                watching = true;
            }

            buffer.clear();
            midi.clear();
            render (buffer, midi);

            if (options.heard)
                options.heard (buffer);

            if (block >= options.warmUpBlocks)
                blocks.fetch_add (1);
        }

        if (watching)
            options.watch->end();
    }

    Render render;
    Options options;
    juce::AudioBuffer<float> buffer;
    std::atomic<bool> stopping { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace orvia::test
