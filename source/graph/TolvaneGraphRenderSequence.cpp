#include "graph/TolvaneGraphRenderSequence.h"

#include "graph/TVKProcessorNodeBase.h"

#include <algorithm>
#include <vector>

#include <immintrin.h>

namespace TolvaneAudio
{
namespace
{
// Room reserved in every MIDI buffer so that ordinary blocks never grow one.
constexpr size_t midiBufferReserveBytes = 2048;
constexpr size_t delayedMidiBytesPerSample = 4;
constexpr int floatsPerAvxVector = 8;

template <typename FloatType>
void swapSamples (FloatType* a, FloatType* b, int numSamples) noexcept
{
    std::swap_ranges (a, a + numSamples, b);
}

__attribute__ ((target ("avx"))) void swapSamplesAvx (float* a, float* b, int numSamples) noexcept
{
    int i = 0;

    for (; i + floatsPerAvxVector <= numSamples; i += floatsPerAvxVector)
    {
        const auto fromA = _mm256_loadu_ps (a + i);
        const auto fromB = _mm256_loadu_ps (b + i);
        _mm256_storeu_ps (a + i, fromB);
        _mm256_storeu_ps (b + i, fromA);
    }

    for (; i < numSamples; ++i)
        std::swap (a[i], b[i]);
}

// Asked once at start-up rather than behind a guard at every swap; the
// detection runs first, as a constructor may come before the library's own.
const bool hasAvx = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();

// Whole vectors of eight where the processor has them: the ring swap is a plain exchange.
template <>
void swapSamples (float* a, float* b, int numSamples) noexcept
{
    if (hasAvx)
        swapSamplesAvx (a, b, numSamples);
    else
        std::swap_ranges (a, a + numSamples, b);
}
} // namespace

//==============================================================================
// Runs one node on its slots. The channel pointers are bound once, when the
// sequence's buffers are allocated; per block only the buffer's length changes.
template <typename FloatType>
class GraphRenderSequence<FloatType>::ProcessOp final : public RenderingOp
{
public:
    ProcessOp (const typename Node::Ptr& nodeToRun, const juce::Array<int>& slots, int count, int midiSlotToUse)
        : node (nodeToRun), processor (*nodeToRun->getProcessor()), gate (nodeToRun->renderGate),
          gated (dynamic_cast<const TVKRenderGated*> (nodeToRun->getProcessor())),
          nodeBase (dynamic_cast<TVKProcessorNodeBase*> (nodeToRun->getProcessor())),
          passesThrough (gated != nullptr && gated->passesChannelsThrough()),
          bypassParameter (processor.getBypassParameter()),
          leftOutWhileIdle (gated != nullptr && bypassParameter == nullptr && gated->announcesIdleChanges()),
          channelSlots (slots), channelCount (juce::jmax (1, count)), midiSlot (midiSlotToUse),
          midiRole (roleOf (processor))
    {
        // A node with no audio channels still gets one: the silent slot 0.
        while (channelSlots.size() < channelCount)
            channelSlots.add (0);

        for (const auto slot : channelSlots)
            distinctSlots.addIfNotAlreadyThere (slot);

        channelPointers.calloc ((size_t) channelCount);
    }

    void bind (FloatType* const* channels, int blockSize)
    {
        for (int i = 0; i < channelCount; ++i)
            channelPointers[i] = channels[channelSlots.getUnchecked (i)];

        fullBuffer.setDataToReferTo (channelPointers.get(), channelCount, blockSize);
        shortBuffer.setDataToReferTo (channelPointers.get(), channelCount, blockSize);
        bound = true;
    }

    int getChannelCount() const noexcept { return channelCount; }
    const juce::Array<int>& getDistinctSlots() const noexcept { return distinctSlots; }
    int getMidiSlot() const noexcept { return midiSlot; }
    // False when an empty MIDI slot stays empty through the node; the graph's
    // MIDI input makes events only from a host block that has some.
    bool mayMakeMidi (bool hostMidi) const noexcept
    {
        return midiRole == MidiRole::makes || (hostMidi && midiRole == MidiRole::hostInput);
    }

    // Asked when the live steps are chosen: true when this node sits out
    // every block until the idle change count moves.
    bool staysIdle (const RenderContext& context) noexcept
    {
        bool bypassed = false;
        return isIdle (context, bypassed) && leftOutWhileIdle;
    }

    // Left out of the live steps (written only while they are chosen).
    bool leftOut = false;

    void unbind() noexcept { bound = false; }

    void run (const RenderContext& context) override
    {
        bool bypassed = false;

        if (! isIdle (context, bypassed))
            runNode (context, bypassed);
    }

    // The checks that end most operations at once; the render loop runs them
    // in place. True when the node has nothing to do and its slots stay as they are.
    bool isIdle (const RenderContext& context, bool& bypassed) noexcept
    {
        // Stored in the processor only when it moves. Compared with the one this
        // operation last gave, not read from the processor: the check then touches
        // only this operation's own memory.
        if (! playHeadGiven || givenPlayHead != context.playHead)
        {
            processor.setPlayHead (context.playHead);
            givenPlayHead = context.playHead;
            playHeadGiven = true;
        }

        // The graph's effectiveBypass, with the processor's bypass parameter taken once.
        bypassed = bypassParameter != nullptr ? bypassParameter->getValue() != 0.0f : node->bypassed.load();

        if (bypassed)
            return gated != nullptr && gated->isIdleWhenBypassed();

        // A pass-through node with nothing to do keeps its slots' silence too.
        // A held gate takes the usual path.
        return passesThrough && gated->isIdleWhenPassingThrough() && ! gate.isHeld();
    }

    // In line in the render loop: most of a node's cost there is the call itself.
    [[gnu::always_inline]] void runNode (const RenderContext& context, bool bypassed)
    {
        if (! bound)
            bind (context.channels, context.numSamples);

        auto& buffer = bufferFor (context);
        // The processor may have cleared it last block; the slots hold fresh data now.
        buffer.setNotClear();

        auto& midi = context.midiBuffers[midiSlot];

        // A change to the node holds its gate: rather than wait, the node sits
        // out this block, silent unless bypassed (bypassing passes the slots on).
        if (! gate.tryEnterRender (context.renderingThread))
        {
            if (! bypassed)
                clearSlots (buffer, context);

            return;
        }

        render (buffer, midi, bypassed, context);
        gate.exitRender();
    }

private:
    // Full-size blocks use the node's own buffer, bound once. A referring buffer
    // cannot grow again once shrunk, and re-binding one of 32 or more channels
    // puts its channel list on the heap. So shorter blocks take a second
    // buffer of the node's, shrunk in place to each shorter length, which keeps
    // its channel list: a host's steady short block costs nothing per block
    // however wide the node. A block longer than that one's last length
    // borrows the sequence's view instead: an owned buffer changes its length
    // inside its allocation without allocating, and its channel list, its own
    // memory, is then pointed at this node's slots.
    juce::AudioBuffer<FloatType>& bufferFor (const RenderContext& context)
    {
        if (context.numSamples == fullBuffer.getNumSamples() || context.shortBlockView == nullptr)
            return fullBuffer;

        if (context.numSamples <= shortBuffer.getNumSamples())
        {
            shortBuffer.setSize (channelCount, context.numSamples, true, false, true);
            return shortBuffer;
        }

        auto& view = *context.shortBlockView;
        // A view marked as cleared would clear its whole allocation when resized.
        view.setNotClear();
        view.setSize (channelCount, context.numSamples, false, false, true);
        jassert (view.getNumSamples() == context.numSamples);

        auto** list = const_cast<FloatType**> (view.getArrayOfWritePointers());

        for (int i = 0; i < channelCount; ++i)
            list[i] = channelPointers[i];

        return view;
    }

    void render (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi, bool bypassed,
                 const RenderContext& context)
    {
        if (processor.isSuspended())
        {
            clearSlots (buffer, context);
            return;
        }

        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else if (nodeBase != nullptr)
            nodeBase->renderInGate (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        for (const auto slot : distinctSlots)
            context.silentSamples[slot] = 0;
    }

    void clearSlots (juce::AudioBuffer<FloatType>& buffer, const RenderContext& context)
    {
        buffer.clear();

        for (const auto slot : distinctSlots)
        {
            auto& silent = context.silentSamples[slot];
            silent = juce::jmax (silent, context.numSamples);
        }
    }

    const typename Node::Ptr node;
    juce::AudioProcessor& processor;
    TVKRenderGate& gate;
    const TVKRenderGated* const gated;
    // Rendered inside its gate directly, when it is a node of ours.
    TVKProcessorNodeBase* const nodeBase;
    const bool passesThrough;
    // A processor's bypass parameter is the same one for its whole life.
    juce::AudioProcessorParameter* const bypassParameter;
    const bool leftOutWhileIdle;
    // Nothing but this operation stores a play head in its processor while it
    // is in a sequence. Beside the other members the skip checks read.
    juce::AudioPlayHead* givenPlayHead = nullptr;
    bool playHeadGiven = false;
    juce::Array<int> channelSlots;
    // Each slot once: wide nodes map many channels to the silent slot 0.
    juce::Array<int> distinctSlots;
    juce::HeapBlock<FloatType*> channelPointers;
    juce::AudioBuffer<FloatType> fullBuffer;
    juce::AudioBuffer<FloatType> shortBuffer;
    const int channelCount;
    const int midiSlot;

    enum class MidiRole
    {
        passes,
        makes,
        hostInput
    };

    static MidiRole roleOf (const juce::AudioProcessor& p) noexcept
    {
        // Processor nodes hand on the events they are given and never add any;
        // of the graph's own ends only the MIDI input adds events.
        if (dynamic_cast<const TVKProcessorNodeBase*> (&p) != nullptr)
            return MidiRole::passes;

        if (const auto* io = dynamic_cast<const AudioProcessorGraph::AudioGraphIOProcessor*> (&p))
            return io->getType() == AudioProcessorGraph::AudioGraphIOProcessor::midiInputNode ? MidiRole::hostInput
                                                                                              : MidiRole::passes;

        return MidiRole::makes;
    }

    const MidiRole midiRole;
    bool bound = false;
};

//==============================================================================
// Delays one slot by a fixed number of samples. The ring holds the last
// `delay` inputs, oldest at `position`; each sample swaps places with the ring
// entry it meets, so a block costs a run or two of plain swaps.
template <typename FloatType>
class GraphRenderSequence<FloatType>::DelayChannelOp final : public RenderingOp
{
public:
    DelayChannelOp (int slotToDelay, int delaySamples)
        : ring ((size_t) juce::jmax (0, delaySamples), FloatType()), spare (ring.size(), FloatType()),
          slot (slotToDelay), ringSize (juce::jmax (0, delaySamples))
    {
    }

    int getSlot() const noexcept { return slot; }
    // Something but silence is still to come out of the ring.
    bool holdsSound() const noexcept { return zerosHeld < ringSize; }

    void run (const RenderContext& context) override
    {
        if (ringSize == 0)
            return;

        // Silence into a ring that holds only silence changes nothing.
        auto& silent = context.silentSamples[slot];
        const bool silentInput = silent >= context.numSamples;

        if (silentInput && zerosHeld >= ringSize)
            return;

        zerosHeld = silentInput ? juce::jmin (ringSize, zerosHeld + context.numSamples) : 0;
        silent = 0;

        auto* data = context.channels[slot];
        const int numSamples = context.numSamples;

        // A delay shorter than the block: shift the block and put the ring in
        // front, rather than swapping runs no longer than the delay.
        if (ringSize < numSamples)
        {
            auto* older = ring.data();
            auto* newest = spare.data();
            std::copy (data + numSamples - ringSize, data + numSamples, newest);
            std::copy_backward (data, data + numSamples - ringSize, data + numSamples);
            std::copy (older + position, older + ringSize, data);
            std::copy (older, older + position, data + ringSize - position);
            ring.swap (spare);
            position = 0;
            return;
        }

        auto* stored = ring.data();

        for (int done = 0; done < numSamples;)
        {
            const int run = juce::jmin (numSamples - done, ringSize - position);
            swapSamples (stored + position, data + done, run);

            done += run;
            position += run;

            if (position == ringSize)
                position = 0;
        }
    }

private:
    std::vector<FloatType> ring;
    // Takes the block's newest samples when the delay is shorter than the block.
    std::vector<FloatType> spare;
    const int slot;
    const int ringSize;
    int position = 0;
    // How many of the newest entries of the ring are known to be zero; it starts cleared.
    int zerosHeld = ringSize;
};

//==============================================================================
template <typename FloatType>
class GraphRenderSequence<FloatType>::DelayMidiOp final : public RenderingOp
{
public:
    DelayMidiOp (int slotToDelay, int delay) : midiSlot (slotToDelay), delaySamples (delay)
    {
        // The queue holds a whole delay's worth of events, so it is sized by
        // the delay: room for a three-byte event every few samples.
        const auto bytes =
            midiBufferReserveBytes + static_cast<size_t> (juce::jmax (0, delay)) * delayedMidiBytesPerSample;
        pending.ensureSize (bytes);
        scratch.ensureSize (bytes);
    }

    int getSlot() const noexcept { return midiSlot; }
    bool holdsEvents() const noexcept { return ! pending.isEmpty(); }

    void run (const RenderContext& context) override
    {
        const int numSamples = context.numSamples;
        auto& buffer = context.midiBuffers[midiSlot];

        // Nothing in and nothing held: the block passes on empty, as it came.
        if (buffer.isEmpty() && pending.isEmpty())
            return;

        // Pending positions are relative to the start of the current block.
        for (const auto metadata : buffer)
            if (metadata.samplePosition >= 0 && metadata.samplePosition < numSamples)
                pending.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition + delaySamples);

        buffer.clear();
        buffer.addEvents (pending, 0, numSamples, 0);

        scratch.clear();
        scratch.addEvents (pending, numSamples, -1, -numSamples);
        pending.swapWith (scratch);
    }

private:
    juce::MidiBuffer pending;
    juce::MidiBuffer scratch;
    const int midiSlot;
    const int delaySamples;
};

//==============================================================================
template <typename FloatType>
GraphRenderSequence<FloatType>::GraphRenderSequence() = default;

template <typename FloatType>
GraphRenderSequence<FloatType>::~GraphRenderSequence() = default;

template <typename FloatType>
void GraphRenderSequence<FloatType>::addStep (StepKind kind, int first, int second, RenderingOp* op)
{
    steps.push_back ({ kind, first, second, op });
    // Chosen on the audio thread, which must find the room there.
    liveSteps.reserve (steps.size());
    quietSteps.reserve (steps.size());
    liveStepsCurrent = false;
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addClearChannelOp (int slot)
{
    addStep (StepKind::clearChannel, slot, 0, nullptr);
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addCopyChannelOp (int sourceSlot, int destinationSlot)
{
    addStep (StepKind::copyChannel, sourceSlot, destinationSlot, nullptr);
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addAddChannelOp (int sourceSlot, int destinationSlot)
{
    addStep (StepKind::addChannel, sourceSlot, destinationSlot, nullptr);
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addClearMidiBufferOp (int slot)
{
    addStep (StepKind::clearMidi, slot, 0, nullptr);
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addCopyMidiBufferOp (int sourceSlot, int destinationSlot)
{
    addStep (StepKind::copyMidi, sourceSlot, destinationSlot, nullptr);
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addAddMidiBufferOp (int sourceSlot, int destinationSlot)
{
    addStep (StepKind::addMidi, sourceSlot, destinationSlot, nullptr);
}

//==============================================================================
// The simple steps, run in place by the render loop.
template <typename FloatType>
void GraphRenderSequence<FloatType>::clearChannel (const RenderContext& c, int slot) noexcept
{
    auto& silent = c.silentSamples[slot];

    if (silent >= c.numSamples)
        return;

    juce::FloatVectorOperations::clear (c.channels[slot], c.numSamples);
    silent = c.numSamples;
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::copyChannel (const RenderContext& c, int sourceSlot, int destinationSlot) noexcept
{
    const int sourceSilent = c.silentSamples[sourceSlot];
    auto& silent = c.silentSamples[destinationSlot];

    if (sourceSilent >= c.numSamples)
    {
        if (silent < c.numSamples)
            juce::FloatVectorOperations::clear (c.channels[destinationSlot], c.numSamples);

        silent = juce::jmax (silent, c.numSamples);
        return;
    }

    juce::FloatVectorOperations::copy (c.channels[destinationSlot], c.channels[sourceSlot], c.numSamples);
    silent = sourceSilent;
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addChannel (const RenderContext& c, int sourceSlot, int destinationSlot) noexcept
{
    const int sourceSilent = c.silentSamples[sourceSlot];

    // Adding silence changes nothing.
    if (sourceSilent >= c.numSamples)
        return;

    juce::FloatVectorOperations::add (c.channels[destinationSlot], c.channels[sourceSlot], c.numSamples);
    auto& silent = c.silentSamples[destinationSlot];
    silent = juce::jmin (silent, sourceSilent);
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::traceSteps (std::vector<Step>* chosen, bool hostMidi) noexcept
{
    auto& heard = audible;
    auto& held = eventful;

    for (const auto& step : steps)
    {
        const auto a = (size_t) step.first;
        const auto b = (size_t) step.second;
        bool live = true;

        switch (step.kind)
        {
            case StepKind::process:
            {
                const auto& op = *static_cast<const ProcessOp*> (step.op);
                live = ! op.leftOut;

                if (live)
                {
                    for (const auto slot : op.getDistinctSlots())
                        heard[(size_t) slot] = 1;

                    if (op.mayMakeMidi (hostMidi))
                        held[(size_t) op.getMidiSlot()] = 1;
                }

                break;
            }
            case StepKind::clearChannel:
                live = heard[a] != 0;
                heard[a] = 0;
                break;
            case StepKind::copyChannel:
                live = heard[a] != 0 || heard[b] != 0;
                heard[b] = heard[a];
                break;
            case StepKind::addChannel:
                live = heard[a] != 0;
                heard[b] |= heard[a];
                break;
            case StepKind::clearMidi:
                live = held[a] != 0;
                held[a] = 0;
                break;
            case StepKind::copyMidi:
                live = held[a] != 0 || held[b] != 0;
                held[b] = held[a];
                break;
            case StepKind::addMidi:
                live = held[a] != 0;
                held[b] |= held[a];
                break;
            case StepKind::delayChannel:
            {
                const auto& op = *static_cast<const DelayChannelOp*> (step.op);
                const auto slot = (size_t) op.getSlot();
                live = heard[slot] != 0 || op.holdsSound();
                heard[slot] = live ? 1 : 0;
                break;
            }
            case StepKind::delayMidi:
            {
                const auto& op = *static_cast<const DelayMidiOp*> (step.op);
                const auto slot = (size_t) op.getSlot();
                live = held[slot] != 0 || op.holdsEvents();
                held[slot] = live ? 1 : 0;
                break;
            }
        }

        if (chosen != nullptr && live)
            chosen->push_back (step);
    }
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::chooseLiveSteps (const RenderContext& c) noexcept
{
    // Which nodes sit out; every other node may leave sound in all its slots.
    for (const auto& step : steps)
        if (step.kind == StepKind::process)
        {
            auto& op = *static_cast<ProcessOp*> (step.op);
            op.leftOut = op.staysIdle (c);
        }

    // The slots that may hold sound (or events) as a block starts, while the
    // live nodes keep running: what the block leaves in them, block after block.
    const auto traceFromStart = [this] (bool hostMidi)
    {
        std::fill (audibleAtStart.begin(), audibleAtStart.end(), char { 0 });
        std::fill (eventfulAtStart.begin(), eventfulAtStart.end(), char { 0 });

        for (bool grew = true; grew;)
        {
            audible = audibleAtStart;
            eventful = eventfulAtStart;
            traceSteps (nullptr, hostMidi);
            grew = false;

            for (size_t slot = 0; slot < audible.size(); ++slot)
                if (audible[slot] != 0 && audibleAtStart[slot] == 0)
                    audibleAtStart[slot] = grew = true;

            for (size_t slot = 0; slot < eventful.size(); ++slot)
                if (eventful[slot] != 0 && eventfulAtStart[slot] == 0)
                    eventfulAtStart[slot] = grew = true;
        }

        audible = audibleAtStart;
        eventful = eventfulAtStart;
    };

    // Without host events: the slots only they reach are empty once a block
    // with none has run the whole list, so their clears and copies can go.
    traceFromStart (false);
    quietSteps.clear();
    traceSteps (&quietSteps, false);
    quietBlocks = 0;

    traceFromStart (true);

    // The others may still hold what a node left there before it went idle:
    // cleared whole now, they are silent for any block length.
    const int allocated = channelBuffers.getNumSamples();

    for (size_t slot = 0; slot < audibleAtStart.size(); ++slot)
    {
        if (audibleAtStart[slot] == 0 && silentSamples[slot] < allocated)
        {
            juce::FloatVectorOperations::clear (c.channels[slot], allocated);
            silentSamples[slot] = allocated;
        }
    }

    for (size_t slot = 0; slot < eventfulAtStart.size(); ++slot)
        if (eventfulAtStart[slot] == 0)
            c.midiBuffers[slot].clear();

    // From there, a step that can only meet silence changes nothing.
    liveSteps.clear();
    traceSteps (&liveSteps, true);

    dropOverwrittenWrites (quietSteps);
    dropOverwrittenWrites (liveSteps);
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::dropOverwrittenWrites (std::vector<Step>& chosen) noexcept
{
    // Read backwards: a slot is read ahead when a later operation reads it
    // before anything writes it whole. Everything counts as read after the
    // last one, so no block relies on what the next one does first. Nodes and delays
    // read their slots; clears and copies write theirs whole.
    std::fill (readAhead.begin(), readAhead.end(), char { 1 });
    auto kept = chosen.size();

    for (auto i = chosen.size(); i-- > 0;)
    {
        const auto& step = chosen[i];
        const auto a = (size_t) step.first;
        const auto b = (size_t) step.second;
        bool unread = false;

        switch (step.kind)
        {
            case StepKind::clearChannel:
                unread = readAhead[a] == 0;
                readAhead[a] = 0;
                break;
            case StepKind::copyChannel:
                unread = readAhead[b] == 0;

                if (! unread)
                {
                    readAhead[b] = 0;
                    readAhead[a] = 1;
                }

                break;
            case StepKind::addChannel:
                unread = readAhead[b] == 0;

                if (! unread)
                    readAhead[a] = 1;

                break;
            case StepKind::process:
                for (const auto slot : static_cast<const ProcessOp*> (step.op)->getDistinctSlots())
                    readAhead[(size_t) slot] = 1;
                break;
            case StepKind::delayChannel:
                readAhead[(size_t) static_cast<const DelayChannelOp*> (step.op)->getSlot()] = 1;
                break;
            case StepKind::clearMidi:
            case StepKind::copyMidi:
            case StepKind::addMidi:
            case StepKind::delayMidi:
                break;
        }

        if (! unread)
            chosen[--kept] = step;
    }

    chosen.erase (chosen.begin(), chosen.begin() + (std::ptrdiff_t) kept);
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::keepQuietSlotsSilent (const RenderContext& c) noexcept
{
    // A slot that starts every block silent was last cleared, maybe, for a
    // shorter block: its steps that were left out would clear the longer one.
    const int allocated = channelBuffers.getNumSamples();

    for (size_t slot = 0; slot < audibleAtStart.size(); ++slot)
    {
        if (audibleAtStart[slot] == 0 && silentSamples[slot] < c.numSamples)
        {
            juce::FloatVectorOperations::clear (c.channels[slot], allocated);
            silentSamples[slot] = allocated;
        }
    }
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::runSteps (const RenderContext& c, const std::vector<Step>& chosen) noexcept
{
    for (const auto& step : chosen)
    {
        switch (step.kind)
        {
            case StepKind::clearChannel:
                clearChannel (c, step.first);
                break;
            case StepKind::copyChannel:
                copyChannel (c, step.first, step.second);
                break;
            case StepKind::addChannel:
                addChannel (c, step.first, step.second);
                break;
            case StepKind::clearMidi:
                // MidiBuffer::clear in place: most nodes' MIDI slots are cleared every block.
                c.midiBuffers[step.first].data.clearQuick();
                break;
            case StepKind::copyMidi:
            {
                // The buffers' bytes are read in place: the copies of empty
                // buffers that fill most blocks then cost no calls.
                auto& destination = c.midiBuffers[step.second];
                const auto& source = c.midiBuffers[step.first];
                destination.data.clearQuick();

                if (! source.data.isEmpty())
                    destination.addEvents (source, 0, -1, 0);

                break;
            }
            case StepKind::addMidi:
                if (const auto& source = c.midiBuffers[step.first]; ! source.data.isEmpty())
                    c.midiBuffers[step.second].addEvents (source, 0, c.numSamples, 0);
                break;
            case StepKind::process:
            {
                auto& op = *static_cast<ProcessOp*> (step.op);
                bool bypassed = false;

                if (! op.isIdle (c, bypassed))
                    op.runNode (c, bypassed);

                break;
            }
            case StepKind::delayChannel:
                static_cast<DelayChannelOp*> (step.op)->run (c);
                break;
            case StepKind::delayMidi:
                static_cast<DelayMidiOp*> (step.op)->run (c);
                break;
        }
    }
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addDelayChannelOp (int slot, int delaySamples)
{
    addStep (StepKind::delayChannel, 0, 0, renderOps.add (new DelayChannelOp (slot, delaySamples)));
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addDelayMidiOp (int midiSlot, int delaySamples)
{
    auto* op = new DelayMidiOp (midiSlot, delaySamples);
    renderOps.add (op);
    midiDelays.add (op);
    addStep (StepKind::delayMidi, 0, 0, op);
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addProcessOp (const typename Node::Ptr& node, const juce::Array<int>& channelSlots,
                                                   int channelCount, int midiSlot)
{
    jassert (node != nullptr && node->getProcessor() != nullptr);

    auto* op = new ProcessOp (node, channelSlots, channelCount, midiSlot);
    renderOps.add (op);
    processOps.add (op);
    addStep (StepKind::process, 0, 0, op);

    if (buffersAllocated)
    {
        op->bind (channelBuffers.getArrayOfWritePointers(), channelBuffers.getNumSamples());

        if (op->getChannelCount() > shortBlockViewChannels)
        {
            shortBlockViewChannels = op->getChannelCount();
            shortBlockView.setSize (shortBlockViewChannels, channelBuffers.getNumSamples());
        }
    }
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::setBufferCounts (int audioSlots, int midiSlots) noexcept
{
    // Slot 0 of each kind always exists.
    audioBufferCount = juce::jmax (1, audioSlots);
    midiBufferCount = juce::jmax (1, midiSlots);
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::allocateBuffers (int blockSize, int minimumOutputChannels)
{
    audioBufferCount = juce::jmax (1, audioBufferCount);
    midiBufferCount = juce::jmax (1, midiBufferCount);

    // A zero block size would make chunked rendering loop forever.
    const int samples = juce::jmax (1, blockSize);

    channelBuffers.setSize (audioBufferCount + 1, samples);
    channelBuffers.clear();
    silentSamples.assign ((size_t) channelBuffers.getNumChannels(), samples);
    outputBuffer.setSize (juce::jmax (audioBufferCount + 1, minimumOutputChannels), samples);
    outputBuffer.clear();
    outputChannelsWritten = juce::jmax (1, minimumOutputChannels);

    currentInput = nullptr;
    currentMidiInput = nullptr;
    midiOutput.clear();

    midiBuffers.clear();

    for (int i = 0; i < midiBufferCount; ++i)
        midiBuffers.add (juce::MidiBuffer());

    midiOutput.ensureSize (midiBufferReserveBytes);
    chunkMidi.ensureSize (midiBufferReserveBytes);
    chunkedMidiOutput.ensureSize (midiBufferReserveBytes);

    for (auto& buffer : midiBuffers)
        buffer.ensureSize (midiBufferReserveBytes);

    auto* const* channels = channelBuffers.getArrayOfWritePointers();
    shortBlockViewChannels = 1;

    for (auto* op : processOps)
    {
        op->bind (channels, samples);
        shortBlockViewChannels = juce::jmax (shortBlockViewChannels, op->getChannelCount());
    }

    // Owned, so that it can take any shorter length and any node's width in place.
    shortBlockView.setSize (shortBlockViewChannels, samples);

    audible.assign ((size_t) channelBuffers.getNumChannels(), 0);
    audibleAtStart.assign (audible.size(), 0);
    readAhead.assign (audible.size(), 0);
    eventful.assign ((size_t) midiBufferCount, 0);
    eventfulAtStart.assign (eventful.size(), 0);
    liveSteps.reserve (steps.size());
    quietSteps.reserve (steps.size());
    liveStepsCurrent = false;
    buffersAllocated = true;
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::freeBuffers()
{
    buffersAllocated = false;

    channelBuffers.setSize (1, 1);
    outputBuffer.setSize (1, 1);
    shortBlockView.setSize (1, 1);
    shortBlockViewChannels = 1;
    currentInput = nullptr;
    currentMidiInput = nullptr;
    midiOutput.clear();
    midiBuffers.clear();

    for (auto* op : processOps)
        op->unbind();
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::renderBlock (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi,
                                                  juce::AudioPlayHead* playHead)
{
    // The graph never renders a freed sequence; should it happen, give silence
    // rather than run operations whose slots are gone.
    if (! buffersAllocated)
    {
        buffer.clear();
        midi.clear();
        return;
    }

    const int numSamples = buffer.getNumSamples();
    const int blockSize = channelBuffers.getNumSamples();

    if (numSamples > blockSize)
    {
        renderChunked (buffer, midi, playHead, blockSize);
        return;
    }

    currentInput = &buffer;

    if (outputBuffer.getNumSamples() < numSamples || outputBuffer.getNumChannels() < buffer.getNumChannels())
        outputBuffer.setSize (juce::jmax (1, buffer.getNumChannels()), numSamples);

    // Only the channels an output node can add to need clearing; the rest stay silent.
    const int outputChannels =
        juce::jmin (outputBuffer.getNumChannels(), juce::jmax (outputChannelsWritten, buffer.getNumChannels()));

    for (int channel = 0; channel < outputChannels; ++channel)
        outputBuffer.clear (channel, 0, numSamples);

    currentMidiInput = &midi;
    midiOutput.clear();
    channelBuffers.setNotClear();

    const RenderContext context { channelBuffers.getArrayOfWritePointers(),
                                  midiBuffers.getRawDataPointer(),
                                  playHead,
                                  numSamples,
                                  &shortBlockView,
                                  silentSamples.data(),
                                  juce::Thread::getCurrentThreadId() };

    // The count is read before the nodes are asked, so that a change made
    // meanwhile is seen at the next block.
    if (const auto changes = TVKRenderGate::getIdleChangeCount();
        ! liveStepsCurrent || changes != liveStepsChanges || playHead != liveStepsPlayHead)
    {
        liveStepsChanges = changes;
        liveStepsPlayHead = playHead;
        liveStepsCurrent = true;
        chooseLiveSteps (context);
    }
    else if (numSamples > lastBlockLength)
    {
        keepQuietSlotsSilent (context);
    }

    lastBlockLength = numSamples;

    // Quiet: no host events, and no MIDI delay holding any that could come out.
    bool quiet = midi.data.isEmpty();

    for (const auto* delay : midiDelays)
        quiet = quiet && ! delay->holdsEvents();

    quietBlocks = quiet ? juce::jmin (quietBlocks + 1, 2) : 0;
    runSteps (context, quietBlocks >= 2 ? quietSteps : liveSteps);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        buffer.copyFrom (channel, 0, outputBuffer, channel, 0, numSamples);

    midi.clear();

    if (! midiOutput.data.isEmpty())
        midi.addEvents (midiOutput, 0, numSamples, 0);

    currentInput = nullptr;
    currentMidiInput = nullptr;
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::renderChunked (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi,
                                                    juce::AudioPlayHead* playHead, int chunkSize)
{
    const int numSamples = buffer.getNumSamples();

    // Each chunk's host MIDI is replaced by what the graph produced for it. The result
    // is collected aside because removing a range from a MidiBuffer shrinks its storage.
    chunkedMidiOutput.clear();

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int length = juce::jmin (chunkSize, numSamples - start);

        // Refers to the host's memory; getArrayOfWritePointers marks the host buffer as not clear.
        juce::AudioBuffer<FloatType> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        chunkMidi.clear();
        chunkMidi.addEvents (midi, start, length, -start);

        renderBlock (chunk, chunkMidi, playHead);

        chunkedMidiOutput.addEvents (chunkMidi, 0, length, start);
    }

    // Host events outside the block stay as they were.
    for (const auto metadata : midi)
        if (metadata.samplePosition < 0 || metadata.samplePosition >= numSamples)
            chunkedMidiOutput.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    midi.clear();

    for (const auto metadata : chunkedMidiOutput)
        midi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
}

template class GraphRenderSequence<float>;
} // namespace TolvaneAudio
