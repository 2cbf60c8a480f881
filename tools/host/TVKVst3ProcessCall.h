#pragma once

#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

/** Drives a VST3 plug-in loaded through JUCE's hosting (TVKHostedPlugin) by
    the calls a VST3 host makes on its audio processor, past JUCE's host-side
    buffer handling: the caller chooses each bus's layout and how many channels
    the host buffers hand it, and process() is the plug-in's own process call
    and nothing else, so what happens inside it can be watched alone.

    Use it instead of the instance's prepareToPlay / processBlock, not beside
    them, and destroy it before the instance. Calls never overlap: one thread
    makes them all (a test's, playing both the host's message thread and its
    audio thread), or process() runs between start() and stop() on a thread
    of its own, as a host's audio thread. The plug-in's own JUCE runs its
    messages on a thread of its own, so to the plug-in the calling thread is
    not its message thread, as a host's audio thread is not. */
class TVKVst3ProcessCall final
{
public:
    struct Bus
    {
        juce::AudioChannelSet layout;
        // An inactive bus keeps its layout but the host switches it off.
        bool active = true;
        // The channels the host buffers give the bus, which a host may make
        // differ from the layout.
        int bufferChannels = 0;
    };

    explicit TVKVst3ProcessCall (juce::AudioPluginInstance& instance);
    ~TVKVst3ProcessCall();

    /** Arranges the buses, sets up, activates and starts processing. Empty on
        success, otherwise what the plug-in refused. */
    juce::String start (const std::vector<Bus>& inputs, const std::vector<Bus>& outputs, double sampleRate,
                        int maxBlockSize);

    /** The host's buffer for one channel of a bus, maxBlockSize samples long;
        null for a channel the host buffers do not have. */
    float* getInputChannel (int bus, int channel);
    float* getOutputChannel (int bus, int channel);

    /** Queues a change of a parameter (its VST3 identifier, a normalised
        value) for the next process call, as one point at the sample offset.
        False when the call's queue is full. */
    bool addParameterChange (juce::uint32 parameterId, double value, int sampleOffset);

    /** Queues a note on (velocity above 0) or off on the event input for the
        next process call. False when the call's queue is full. */
    bool addNote (int midiChannel, int noteNumber, float velocity, int sampleOffset);

    /** One process call of numSamples (1 to maxBlockSize), with a playing
        transport that advances by the block and the queued changes and notes,
        which it then empties. True when the plug-in took it. Allocates nothing
        of its own. */
    bool process (int numSamples);

    /** Stops processing and deactivates; the destructor does it too. */
    void stop();

private:
    struct State;
    std::unique_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (TVKVst3ProcessCall)
};
