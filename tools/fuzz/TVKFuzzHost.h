#pragma once

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

#include <juce_events/juce_events.h>

#include "platform/TVKPlatformFiles.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/TVKActionableIssueManager.h"

namespace juce
{
// The framework's dispatch step of its Linux message loop: the message loops
// that wait (runDispatchLoopUntil) are compiled out with modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** A whole-graph instance played as a host plays it, for the targets that
    change an instance (host state, preset, sub-preset). The fuzzer's thread is
    the message thread; an audio thread renders while a change runs, as a host
    keeps rendering while the user loads something, so the change's fade-out
    ends at once instead of at its time-out, and then renders a few blocks of a
    voice with a note held, each output sample checked finite.

    Everything lives in a data folder of the process's own (several fuzzing
    jobs may run side by side), removed when the process ends. */
namespace TVKFuzzHost
{
inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 512;
inline constexpr int renderBlocks = 4;

[[noreturn]] inline void fail (const char* what, const juce::String& detail)
{
    std::fprintf (stderr, "%s: %s\n", what, detail.toRawUTF8());
    std::abort();
}

inline juce::File& dataFolder()
{
    static juce::File folder;
    return folder;
}

// Whatever names a target left there, which JUCE's own walk would misread.
inline void removeDataFolder()
{
    (void) TVKPlatformFiles::removeFolder (dataFolder());
}

/** XDG_DATA_HOME (or the temporary folder) / "orvia-fuzz-" pid, fresh, made
    the product's data home. */
inline void useOwnDataFolder()
{
    const auto* home = std::getenv ("XDG_DATA_HOME");
    const auto parent = home != nullptr && juce::File::isAbsolutePath (home)
                            ? juce::File (home)
                            : juce::File::getSpecialLocation (juce::File::tempDirectory);
    dataFolder() = parent.getChildFile ("orvia-fuzz-" + juce::String (static_cast<int> (::getpid())));
    removeDataFolder();

    if (! dataFolder().createDirectory())
        fail ("no data folder", dataFolder().getFullPathName());

    ::setenv ("XDG_DATA_HOME", dataFolder().getFullPathName().toRawUTF8(), 1);
    std::atexit (removeDataFolder);
}

/** Writes the bytes as the file, whole. */
inline void writeFile (const juce::File& file, const void* data, size_t size)
{
    (void) file.getParentDirectory().createDirectory();

    if (! file.replaceWithData (data, size))
        fail ("cannot write", file.getFullPathName());
}

class Host final
{
public:
    Host()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        buffer.setSize (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()),
                        blockSize);
        audioThread = std::thread ([this] { run(); });
    }

    // Made once per process and never destroyed: the audio thread waits until
    // the process ends, and JUCE's singletons go before any static would.
    Host (const Host&) = delete;
    Host& operator= (const Host&) = delete;

    OrviaAudioProcessor& getProcessor() noexcept { return processor; }

    /** Runs the change here (the message thread) while the audio thread
        renders, then waits for the block in progress. */
    template <typename Change>
    void change (Change&& changeToRun)
    {
        setServicing (true);
        changeToRun();
        setServicing (false);

        std::unique_lock<std::mutex> lock (mutex);
        wake.wait (lock, [this] { return ! inBlock; });
        lock.unlock();

        // What the change posted for later (all that is pending), and the
        // notices it queued.
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        auto& issues = *processor.getActionableIssueManager();

        for (const auto& issue : issues.getIssues())
            issues.removeIssue (issue);
    }

    /** Renders renderBlocks blocks on the audio thread: the voice on both
        inputs, a note from the first sample to the last block. */
    void render()
    {
        std::unique_lock<std::mutex> lock (mutex);
        blocksLeft = renderBlocks;
        wake.notify_all();
        wake.wait (lock, [this] { return blocksLeft == 0 && ! inBlock; });
    }

private:
    void setServicing (bool shouldService)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        servicing = shouldService;
        wake.notify_all();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            wake.wait (lock, [this] { return servicing || blocksLeft > 0; });
            const auto rendering = blocksLeft > 0;
            const auto first = rendering && blocksLeft == renderBlocks;
            const auto last = rendering && blocksLeft == 1;
            inBlock = true;
            lock.unlock();

            renderBlock (first, last);

            lock.lock();
            inBlock = false;

            if (rendering)
                --blocksLeft;

            wake.notify_all();
        }
    }

    // As a plug-in wrapper calls it: under the callback lock, silence while suspended.
    void renderBlock (bool noteOn, bool noteOff)
    {
        constexpr int note = 57;
        constexpr float voiceHz = 220.0f, carrierHz = 110.0f, level = 0.25f;

        for (int i = 0; i < blockSize; ++i)
        {
            const auto voice = level * (2.0f * phase - 1.0f);
            const auto carrier = level * (carrierPhase < 0.5f ? 1.0f : -1.0f);
            phase = std::fmod (phase + voiceHz / static_cast<float> (sampleRate), 1.0f);
            carrierPhase = std::fmod (carrierPhase + carrierHz / static_cast<float> (sampleRate), 1.0f);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.setSample (channel, i, channel < 2 ? voice : carrier);
        }

        midi.clear();

        if (noteOn)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);

        if (noteOff)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), blockSize - 1);

        {
            const juce::ScopedLock lock (processor.getCallbackLock());

            if (processor.isSuspended())
                buffer.clear();
            else
                processor.processBlock (buffer, midi);
        }

        for (int channel = 0; channel < processor.getTotalNumOutputChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    fail ("a rendered sample is not finite",
                          "channel " + juce::String (channel) + ", sample " + juce::String (i));
    }

    OrviaAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    float phase = 0.0f, carrierPhase = 0.0f;

    std::mutex mutex;
    std::condition_variable wake;
    bool servicing = false;
    bool inBlock = false;
    int blocksLeft = 0;
    std::thread audioThread;
};

/** The process's own data folder, the message manager on this thread and the
    prepared instance; call first from LLVMFuzzerInitialize. */
inline Host& initialise()
{
    useOwnDataFolder();
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    static auto* host = new Host();
    juce::ignoreUnused (juceInitialiser);
    return *host;
}
} // namespace TVKFuzzHost
