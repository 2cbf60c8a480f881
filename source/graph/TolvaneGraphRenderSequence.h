#pragma once

#include "graph/TolvaneAudioProcessorGraph.h"

#include <cstdint>
#include <vector>

// The compiled form of the graph: a flat list of operations over numbered audio
// and MIDI buffer slots (slot 0 of each kind is always silent/empty). Built and
// sized by the rebuild off the audio path; rendered by the graph's processBlock
// with the callback lock held, each node inside its render gate. Blocks longer than the sized block are rendered in
// chunks that refer to the host's memory. Rendering allocates nothing in the usual
// case, whatever the block lengths and node widths: every buffer is sized by
// allocateBuffers and MIDI buffers reserve room.
//
// Most nodes of a patch sit idle. A block runs only the live steps: the
// nodes that may do something, and the clears, copies, adds and delays that
// may meet sound or events on their way. They are chosen on the audio thread
// whenever TVKRenderGate's idle change count (a node bypassed, enabled,
// prepared, released, suspended or held) or the play head moved; a node
// whose processor does not announce its changes is asked every block.
// Once chosen, the slots that start every block silent are cleared whole, so
// a step left out never leaves what an idle node wrote last where a node
// reads it: every node reads slots its own block's steps prepared. Of those,
// a clear, copy or add whose slot is written whole again before anything
// reads it (what was prepared for a node that sits out) goes as well.
namespace TolvaneAudio
{
template <typename FloatType>
class GraphRenderSequence
{
public:
    using Node = AudioProcessorGraph::Node;

    // What every operation receives: channel pointers and MIDI buffers indexed by
    // slot, the play head (may be null) and the number of samples of this block.
    struct RenderContext
    {
        FloatType* const* channels = nullptr;
        juce::MidiBuffer* midiBuffers = nullptr;
        juce::AudioPlayHead* playHead = nullptr;
        int numSamples = 0;
        // Shared by the process operations for blocks shorter than the sized block.
        juce::AudioBuffer<FloatType>* shortBlockView = nullptr;
        // Per slot: how many of its first samples are known to be zero. Every
        // operation that may write a slot lowers it; clears and copies of
        // silence that would change nothing are skipped.
        int* silentSamples = nullptr;
        // Asked once per block for every node's gate.
        juce::Thread::ThreadID renderingThread = nullptr;
    };

    class RenderingOp
    {
    public:
        virtual ~RenderingOp() = default;
        virtual void run (const RenderContext& context) = 0;
    };

    GraphRenderSequence();
    ~GraphRenderSequence();

    // Adders, used by the sequence builder; each appends one operation.
    void addClearChannelOp (int slot);
    void addCopyChannelOp (int sourceSlot, int destinationSlot);
    void addAddChannelOp (int sourceSlot, int destinationSlot);
    void addClearMidiBufferOp (int slot);
    void addCopyMidiBufferOp (int sourceSlot, int destinationSlot);
    void addAddMidiBufferOp (int sourceSlot, int destinationSlot);
    void addDelayChannelOp (int slot, int delaySamples);
    void addDelayMidiOp (int midiSlot, int delaySamples);
    void addProcessOp (const typename Node::Ptr& node, const juce::Array<int>& channelSlots, int channelCount,
                       int midiSlot);

    // Slot counts as the builder used them, slot 0 included.
    void setBufferCounts (int audioSlots, int midiSlots) noexcept;
    int getAudioBufferCount() const noexcept { return audioBufferCount; }
    int getMidiBufferCount() const noexcept { return midiBufferCount; }
    int getNumOperations() const noexcept { return static_cast<int> (steps.size()); }

    // Sizes every buffer for blocks of up to blockSize samples; the output buffer gets
    // at least minimumOutputChannels so that host blocks of that width never resize it.
    void allocateBuffers (int blockSize, int minimumOutputChannels = 0);
    // Shrinks the buffers when the graph releases resources. A freed sequence renders
    // silence until it is replaced.
    void freeBuffers();

    // Audio thread, callback lock held.
    void renderBlock (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);

    // Current-block state for the graph's input/output nodes; valid only while rendering.
    juce::AudioBuffer<FloatType>* getCurrentInput() const noexcept { return currentInput; }
    juce::MidiBuffer* getCurrentMidiInput() const noexcept { return currentMidiInput; }
    juce::AudioBuffer<FloatType>& getOutputBuffer() noexcept { return outputBuffer; }
    juce::MidiBuffer& getMidiOutput() noexcept { return midiOutput; }

private:
    class ProcessOp;
    class DelayChannelOp;
    class DelayMidiOp;

    // Clears, copies and adds run in place in the render loop, and so do the
    // checks that let most nodes sit a block out; the delays run through their operations.
    enum class StepKind
    {
        clearChannel,
        copyChannel,
        addChannel,
        clearMidi,
        copyMidi,
        addMidi,
        process,
        delayChannel,
        delayMidi
    };

    struct Step
    {
        StepKind kind;
        int first;
        int second;
        RenderingOp* op;
    };

    void addStep (StepKind kind, int first, int second, RenderingOp* op);
    // Audio thread: the steps that can change anything while no node's idle
    // answer moves, with the slots that start every block silent cleared once.
    void chooseLiveSteps (const RenderContext& context) noexcept;
    // One pass over the steps from the slots flagged in audible and eventful,
    // flagging what each step leaves; the steps that can change anything go
    // into chosen, when given. hostMidi: the graph's MIDI input may add events.
    void traceSteps (std::vector<Step>* chosen, bool hostMidi) noexcept;
    // Leaves out the clears, copies and adds whose slot is written whole again
    // before anything reads it (the copies made for a node that sits out).
    void dropOverwrittenWrites (std::vector<Step>& chosen) noexcept;
    // Before a block longer than the last one.
    void keepQuietSlotsSilent (const RenderContext& context) noexcept;
    void runSteps (const RenderContext& context, const std::vector<Step>& chosen) noexcept;
    static void clearChannel (const RenderContext& context, int slot) noexcept;
    static void copyChannel (const RenderContext& context, int sourceSlot, int destinationSlot) noexcept;
    static void addChannel (const RenderContext& context, int sourceSlot, int destinationSlot) noexcept;

    void renderChunked (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead,
                        int chunkSize);

    int audioBufferCount = 0;
    int midiBufferCount = 0;
    juce::AudioBuffer<FloatType> channelBuffers;
    std::vector<int> silentSamples;
    juce::AudioBuffer<FloatType> outputBuffer;
    // The graph's widest audio side as allocateBuffers was told it: the output node's width.
    int outputChannelsWritten = 1;
    juce::AudioBuffer<FloatType> shortBlockView;
    int shortBlockViewChannels = 0;
    juce::AudioBuffer<FloatType>* currentInput = nullptr;
    juce::MidiBuffer* currentMidiInput = nullptr;
    juce::MidiBuffer midiOutput;
    juce::Array<juce::MidiBuffer> midiBuffers;
    juce::MidiBuffer chunkMidi;
    juce::MidiBuffer chunkedMidiOutput;
    // Owns the operations; steps holds them, in order, with the simple steps between.
    juce::OwnedArray<RenderingOp> renderOps;
    std::vector<Step> steps;
    // The steps rendered: those of steps that can change something while the
    // idle change count and the play head stay as they were when chosen.
    // Most nodes sit idle in most patches, and most slots stay silent.
    std::vector<Step> liveSteps;
    // The live steps for blocks after one that had no host events, and none
    // held in a MIDI delay, as this one has none: what carries only host
    // events left out. quietBlocks counts such blocks in a row, up to 2.
    std::vector<Step> quietSteps;
    int quietBlocks = 0;
    bool liveStepsCurrent = false;
    std::uint32_t liveStepsChanges = 0;
    juce::AudioPlayHead* liveStepsPlayHead = nullptr;
    // Per audio and MIDI slot: it may hold sound or events at the point the
    // tracing has reached, and as every block starts.
    std::vector<char> audible, audibleAtStart;
    std::vector<char> eventful, eventfulAtStart;
    // Per audio slot, while writes are dropped: something later reads it first.
    std::vector<char> readAhead;
    int lastBlockLength = 0;
    // Non-owning: the process operations, bound to the channel memory by allocateBuffers.
    juce::Array<ProcessOp*> processOps;
    juce::Array<DelayMidiOp*> midiDelays;
    bool buffersAllocated = false;

    JUCE_DECLARE_NON_COPYABLE (GraphRenderSequence)
};

extern template class GraphRenderSequence<float>;
} // namespace TolvaneAudio
