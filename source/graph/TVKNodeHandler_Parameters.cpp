/*
 * Turns a row's parameter and its connected modulation sources into the one value a node works
 * with. bindParameter fills a row and builds its slots, prepare gives those slots their channels
 * and state bindings, and refreshRowModulationFlags marks the rows that have a connected source.
 * The compute functions choose a path by that mark: an unmodulated row yields the parameter's own
 * smoothed value, while a modulated one first loads signals into its slots and then sums them in
 * computeModulatedValue. Binding has to come before preparing, since prepare visits only slots
 * that exist. The slot signals are scratch state shared by these pulls, so two pulls on one row
 * must not overlap.
 */
#include "graph/TVKNodeHandler_Parameters.h"

#include <cmath>
#include <stdexcept>

#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "graph/modulation/TVKModulationCurves.h"
#include "parameters/TVKParameter.h"

namespace
{
// Puts the zero point of a bipolar source at a remapped value of 0.5. The reach on either side is
// then only half, which computeModulatedValue makes up for by doubling the amount.
constexpr float bipolarCentreOffset = -0.5f;

void zero (std::vector<std::atomic<float>>& values) noexcept
{
    // Taken by reference because an atomic cannot be copied.
    for (auto& value : values)
        value.store (0.0f, std::memory_order_relaxed);
}
} // namespace

TVKNodeHandler_Parameters::TVKNodeHandler_Parameters (TVKProcessorNodeBase& owner, int numRows) : node (owner)
{
    // Checked before the cast below, where a negative count would become a huge size. The upper
    // limit exists because each row owns one bit of the 32-bit rowModulationFlags.
    if (numRows < 0 || numRows > maxRows)
        throw std::length_error ("parameter handler row count out of range");

    const auto size = static_cast<size_t> (numRows);
    rows.assign (size, nullptr);
    // Atomics can be neither copied nor moved, so these vectors cannot grow later; each is built
    // at full size and moved in whole. The row count is therefore fixed for the handler's
    // lifetime.
    modulatedValues = std::vector<std::atomic<float>> (size);
    modulationSums = std::vector<std::atomic<float>> (size);
    slotAmounts = std::vector<std::atomic<float>> (size * static_cast<size_t> (numModulators));
    slots.resize (size);
    zero (modulatedValues);
    zero (modulationSums);
    zero (slotAmounts);

    // Registered last, when the row storage that valueTreePropertyChanged walks is complete. A
    // throw above leaves no listener behind.
    node.getState().addListener (this);
}

TVKNodeHandler_Parameters::~TVKNodeHandler_Parameters()
{
    // Callbacks stop first, so no property change can reach the handler while its slots are being
    // destroyed.
    node.getState().removeListener (this);
    slots.clear();
}

//==============================================================================
bool TVKNodeHandler_Parameters::rowHasModulation (int row) const noexcept
{
    if (row < 0 || row >= getNumRows())
        return false;

    // The range check above also keeps the shift below 32, beyond which it would be undefined. Row
    // 3 tests bit 8.
    return (rowModulationFlags.load (std::memory_order_relaxed) & (1u << static_cast<unsigned> (row))) != 0;
}

float TVKNodeHandler_Parameters::getModulatedValue (int row) const noexcept
{
    if (row < 0 || row >= getNumRows())
        return 0.0f;

    return modulatedValues[static_cast<size_t> (row)].load (std::memory_order_relaxed);
}

float TVKNodeHandler_Parameters::getModulationSum (int row) const noexcept
{
    if (row < 0 || row >= getNumRows())
        return 0.0f;

    return modulationSums[static_cast<size_t> (row)].load (std::memory_order_relaxed);
}

float TVKNodeHandler_Parameters::getSlotAmount (int row, int modulator) const noexcept
{
    if (row < 0 || row >= getNumRows() || modulator < 0 || modulator >= numModulators)
        return 0.0f;

    // Amounts lie row after row in one flat array: with 20 modulators, row 2 and modulator 3 are
    // at 2 * 20 + 3 = 43. computeModulatedValue writes with the same formula.
    return slotAmounts[static_cast<size_t> (row * numModulators + modulator)].load (std::memory_order_relaxed);
}

// The upper bound comes from the row's own slot list, which is empty until a modulatable parameter
// is bound, so other rows give null. Binding the row again replaces its slots and leaves earlier
// pointers dangling.
TVKModulationSlot* TVKNodeHandler_Parameters::getSlot (int row, int modulator) const noexcept
{
    if (row < 0 || row >= getNumRows() || modulator < 0)
        return nullptr;

    const auto& rowSlots = slots[static_cast<size_t> (row)];
    return static_cast<size_t> (modulator) < rowSlots.size() ? rowSlots[static_cast<size_t> (modulator)].get()
                                                             : nullptr;
}

//==============================================================================
void TVKNodeHandler_Parameters::bindParameter (int row, TVKParameter* parameter, TVKModulationNameCache& nameCache)
{
    if (row < 0 || row >= getNumRows())
    {
        jassertfalse;
        return;
    }

    const auto bit = 1u << static_cast<unsigned> (row);
    // The old flag described the previous parameter's inputs. The row counts as unmodulated until
    // refreshRowModulationFlags looks at the links again.
    rowModulationFlags.fetch_and (~bit, std::memory_order_relaxed);
    rows[static_cast<size_t> (row)] = parameter;
    // Counted even when the row is emptied, since its value changes to 0 then too.
    changes->fetch_add (1, std::memory_order_acq_rel);

    if (parameter == nullptr)
        return;

    parameter->setChangeCount (changes);

    auto& spec = parameter->getSpecForBinding();

    // Publishes the current mapping in the node state. This handler already listens there and the
    // row is already set, so a changed value comes straight back through valueTreePropertyChanged.
    if (spec.hasMultipleMappings && spec.currentMappingKey.isValid())
        node.getState().setProperty (spec.currentMappingKey, parameter->getCurrentMappingIndex(), nullptr);

    if (! spec.isModulatable)
        return;

    auto& rowSlots = slots[static_cast<size_t> (row)];
    rowSlots.resize (static_cast<size_t> (numModulators));
    spec.modulationSlotKeys.resize (static_cast<size_t> (numModulators));

    // Kind 0 is the amount, and its key stands for the whole set of names in the cache.
    const auto amountKey = spec.getModulationKey (0);
    auto found = nameCache.find (amountKey);

    if (found == nameCache.end())
    {
        TVKModulationPropertyNames names;

        for (int kind = 0; kind < TVKConstants::numModulationPropertyKinds; ++kind)
        {
            auto& kindNames = names.names[static_cast<size_t> (kind)];
            const auto key = spec.getModulationKey (kind);

            // The modulator index is appended to the key without padding, counting from 0, so
            // modulator 3 gets the key followed by "3". These strings are the property names in
            // the node state; another format would no longer find stored values.
            for (int m = 0; m < numModulators; ++m)
                kindNames.emplace_back (key + juce::String (m));
        }

        found = nameCache.emplace (amountKey, std::move (names)).first;
    }

    const auto& names = found->second.names;

    for (int m = 0; m < numModulators; ++m)
    {
        auto slot = std::make_unique<TVKModulationSlot>();
        auto& slotKeys = spec.modulationSlotKeys[static_cast<size_t> (m)];

        for (size_t kind = 0; kind < names.size(); ++kind)
        {
            slot->propertyNames[kind] = names[kind][static_cast<size_t> (m)];
            slotKeys.names[kind] = slot->propertyNames[kind].toString();
        }

        // Slots are held by pointer, so a slot keeps its address even if the row's vector moves
        // its elements.
        rowSlots[static_cast<size_t> (m)] = std::move (slot);
    }
}

// Can run again at any time the node prepares: channels are recomputed, bindings that already fit
// are kept, and every ramp ends at its target.
void TVKNodeHandler_Parameters::prepare()
{
    auto& tree = node.getState();

    for (size_t row = 0; row < rows.size(); ++row)
    {
        auto* parameter = rows[row];

        if (parameter == nullptr || ! parameter->getSpec().isModulatable)
            continue;

        const auto firstChannel = parameter->getSpec().firstModulationChannel;

        for (int m = 0; m < static_cast<int> (slots[row].size()); ++m)
        {
            auto& slot = *slots[row][static_cast<size_t> (m)];
            // Signal inputs form one run of channels and depth inputs a second run right behind
            // it. With 20 modulators and a first channel of 2, modulator 3 listens on channel 5
            // and takes its depth from channel 25.
            slot.modInChannel = firstChannel + m;
            slot.depthInChannel = slot.modInChannel + depthChannelOffset;

            const auto& names = slot.propertyNames;

            // The index into names is the property kind: 0 amount, 1 bypassed, 2 bipolar, 3 skew,
            // 4 depth range. The order has to match the kinds that getModulationKey numbers. Each
            // last argument is the default given to the binding.
            if (! slot.amount.isBoundTo (tree, names[0]))
                slot.amount.referTo (tree, names[0], 0.0f);
            if (! slot.bypassed.isBoundTo (tree, names[1]))
                slot.bypassed.referTo (tree, names[1], false);
            if (! slot.bipolar.isBoundTo (tree, names[2]))
                slot.bipolar.referTo (tree, names[2], false);
            if (! slot.remapSkew.isBoundTo (tree, names[3]))
                slot.remapSkew.referTo (tree, names[3], 0.0f);
            if (! slot.depthRange.isBoundTo (tree, names[4]))
                slot.depthRange.referTo (tree, names[4], 0.0f);
        }
    }

    // One host block, counted in node samples.
    double hostRate = 0.0;
    int hostBlock = 0;

    if (auto* processorInterface = node.getProcessorInterface())
    {
        if (auto* hostProcessor = processorInterface->getAudioProcessor())
        {
            hostRate = hostProcessor->getSampleRate();
            hostBlock = hostProcessor->getBlockSize();
        }
    }

    // Without a usable host rate both numbers come from the node. Mixing one side's block size
    // with the other's rate would give a wrong duration.
    if (hostRate <= 0.0)
    {
        hostRate = node.getSampleRate();
        hostBlock = node.getBlockSize();
    }

    int rampLength = 0;

    if (hostRate > 0.0 && hostBlock > 0)
    {
        // The block is turned into seconds at the host rate and back into samples at the node's
        // rate, which may differ. A host block of 512 at 48000 Hz lasts about 10.7 ms, or about
        // 1024 samples for a node at 96000 Hz.
        const auto blockSeconds = static_cast<double> (static_cast<float> (hostBlock) / static_cast<float> (hostRate));
        rampLength = static_cast<int> (std::floor (blockSeconds * node.getSampleRate()));
    }

    for (auto* parameter : rows)
    {
        if (parameter == nullptr)
            continue;

        parameter->setRampLength (rampLength);
        // Ends any ramp in progress, so processing starts on the target value instead of gliding
        // from an old one.
        parameter->jumpRampToValue();
    }
}

// Follows a mapping index written to the node state. JUCE also reports changes in child trees and
// removed properties, hence the check that the node's own tree has the property, from which the
// value is then read.
void TVKNodeHandler_Parameters::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    auto& tree = node.getState();

    for (auto* parameter : rows)
    {
        if (parameter == nullptr)
            continue;

        const auto& key = parameter->getSpec().currentMappingKey;

        if (! key.isValid() || key != property || ! tree.hasProperty (property))
            continue;

        // The gate hold comes before the lock and, by scope order, is let go after it. Both are
        // taken only for a matching row, so other property changes never hold up the audio thread.
        const TVKRenderGate::ScopedHold hold (node.getRenderGate());
        const juce::ScopedLock lock (node.getCallbackLock());
        parameter->setCurrentMappingSkipModel (static_cast<int> (tree.getProperty (property)));
    }
}

void TVKNodeHandler_Parameters::refreshRowModulationFlags() noexcept
{
    // Collected in a local and stored once, so the audio thread never sees a half-built set of
    // flags.
    juce::uint32 flags = 0;

    for (size_t row = 0; row < rows.size(); ++row)
    {
        const auto* parameter = rows[row];

        if (parameter == nullptr || ! parameter->getSpec().isModulatable)
            continue;

        const auto firstChannel = parameter->getSpec().firstModulationChannel;

        for (int m = 0; m < numModulators; ++m)
        {
            // Only signal inputs count. A source connected to a depth input alone leaves the row
            // unmodulated, as there is nothing for the depth to scale.
            if (isInputConnected (firstChannel + m))
            {
                flags |= 1u << static_cast<unsigned> (row);
                break;
            }
        }
    }

    rowModulationFlags.store (flags, std::memory_order_relaxed);
    // Comes after the flags are stored: a reader that acquires the new count also sees the new
    // flags.
    changes->fetch_add (1, std::memory_order_acq_rel);
}

bool TVKNodeHandler_Parameters::isSettling() const noexcept
{
    // A source can move at any time without touching the change count, so one modulated row is
    // enough to keep the node pulling.
    if (rowModulationFlags.load (std::memory_order_relaxed) != 0)
        return true;

    for (const auto* parameter : rows)
        if (parameter != nullptr && parameter->getRampSamplesLeft() > 0)
            return true;

    return false;
}

//==============================================================================
bool TVKNodeHandler_Parameters::isInputConnected (int channel) const noexcept
{
    const auto& links = node.getInputChannelLinks();
    return channel >= 0 && static_cast<size_t> (channel) < links.size() &&
           links[static_cast<size_t> (channel)].isConnected();
}

// The slot count is tested as well as the flag, because computeModulatedValue works only from
// slots that bindParameter has built.
bool TVKNodeHandler_Parameters::isModulatedRow (int row, const TVKParameter& parameter) const noexcept
{
    return parameter.getSpec().isModulatable && rowHasModulation (row) &&
           slots[static_cast<size_t> (row)].size() == static_cast<size_t> (numModulators);
}

// Asks the first connected peer node for its value directly, without going through an audio
// buffer. The channel is used as an index unchecked, so callers must have passed isInputConnected
// first. A peer that cannot be found reads as 0, and a voice outside the list as the source's
// noValue.
float TVKNodeHandler_Parameters::readSource (int channel, SourceKind kind, int voice) const noexcept
{
    const auto& links = node.getInputChannelLinks()[static_cast<size_t> (channel)];
    auto* manager =
        node.getProcessorInterface() != nullptr ? node.getProcessorInterface()->getAudioGraphManager() : nullptr;
    auto* source = manager != nullptr ? manager->getNodeProcessor (links.getFirstPeerNode()) : nullptr;

    if (source == nullptr)
        return 0.0f;

    if (kind == SourceKind::controlValue)
        return source->getOutputValue();

    const auto& voiced = source->getVoicedModsHandler();
    const auto& values = kind == SourceKind::heldVoiceValue ? voiced.heldValues : voiced.valuesThisBlock;

    if (voice < 0 || static_cast<size_t> (voice) >= values.size())
        return voiced.noValue;

    return values[static_cast<size_t> (voice)];
}

void TVKNodeHandler_Parameters::takeSourceSignals (int row, SourceKind kind, int voice) noexcept
{
    for (auto& slotPointer : slots[static_cast<size_t> (row)])
    {
        auto& slot = *slotPointer;

        // An unconnected slot keeps its old signal, which does no harm: computeModulatedValue
        // repeats the same connection test before using it. The same goes for the depth signal.
        if (! isInputConnected (slot.modInChannel))
            continue;

        slot.signal = readSource (slot.modInChannel, kind, voice);

        if (isInputConnected (slot.depthInChannel))
            slot.depthSignal = readSource (slot.depthInChannel, kind, voice);
    }
}

float TVKNodeHandler_Parameters::plainValue (int row, TVKParameter& parameter, int samplesToAdvance,
                                             bool storeReadouts) noexcept
{
    // The order of the test matters: a caller that wants no read-outs does not take the refresh
    // request away from one that does.
    if (storeReadouts && parameter.takeNeedsRefresh())
    {
        modulationSums[static_cast<size_t> (row)].store (0.0f, std::memory_order_relaxed);
        modulatedValues[static_cast<size_t> (row)].store (parameter.getValue(), std::memory_order_relaxed);
    }

    return parameter.getNextSmoothedPlainValue (samplesToAdvance);
}

float TVKNodeHandler_Parameters::computeValue (int row) noexcept
{
    auto* parameter = getParameter (row);

    if (parameter == nullptr)
        return 0.0f;

    // Applied at once: never smoothed.
    parameter->jumpRampToValue();

    // The ramp has just been jumped to its end, so there are no samples to advance.
    if (! isModulatedRow (row, *parameter))
        return plainValue (row, *parameter, 0, true);

    takeSourceSignals (row, SourceKind::controlValue, 0);
    return computeModulatedValue (row, *parameter, true, 0);
}

float TVKNodeHandler_Parameters::computeValueFromInputs (int row, const juce::AudioBuffer<float>& block) noexcept
{
    auto* parameter = getParameter (row);

    if (parameter == nullptr)
        return 0.0f;

    const auto numSamples = block.getNumSamples();

    if (! isModulatedRow (row, *parameter))
        return plainValue (row, *parameter, numSamples, true);

    return computeModulatedValueFromInputs (row, *parameter, block);
}

// Modulation runs at block rate here: the first sample of each input channel stands for the whole
// block. A channel the block lacks, or an empty block, reads as 0.
float TVKNodeHandler_Parameters::computeModulatedValueFromInputs (int row, TVKParameter& parameter,
                                                                  const juce::AudioBuffer<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto numChannels = block.getNumChannels();
    const auto firstSample = [&block, numChannels, numSamples] (int channel)
    { return channel >= 0 && channel < numChannels && numSamples > 0 ? block.getSample (channel, 0) : 0.0f; };

    for (auto& slotPointer : slots[static_cast<size_t> (row)])
    {
        auto& slot = *slotPointer;

        if (! isInputConnected (slot.modInChannel))
            continue;

        slot.signal = firstSample (slot.modInChannel);
        slot.depthSignal = firstSample (slot.depthInChannel);
    }

    return computeModulatedValue (row, parameter, true, numSamples);
}

float TVKNodeHandler_Parameters::computeVoiceValue (int row, int voice) noexcept
{
    auto* parameter = getParameter (row);

    if (parameter == nullptr)
        return 0.0f;

    // Voice pulls advance the ramp by 0 samples and store no read-outs, so pulling many voices in
    // one block neither speeds up the ramp nor overwrites the row's displayed values.
    if (! isModulatedRow (row, *parameter))
        return parameter->getNextSmoothedPlainValue (0);

    takeSourceSignals (row, SourceKind::heldVoiceValue, voice);
    return computeModulatedValue (row, *parameter, false, 0);
}

float TVKNodeHandler_Parameters::computeVoiceValueThisBlock (int row, int voice) noexcept
{
    auto* parameter = getParameter (row);

    if (parameter == nullptr)
        return 0.0f;

    if (! isModulatedRow (row, *parameter))
        return parameter->getNextSmoothedPlainValue (0);

    // Differs from computeVoiceValue only in the list it reads: the source's values for this block
    // instead of the held ones.
    takeSourceSignals (row, SourceKind::voiceValueThisBlock, voice);
    return computeModulatedValue (row, *parameter, false, 0);
}

// Sums the shaped signals of the connected slots, adds the ramped base and limits only the total,
// so contributions of opposite sign cancel before anything is cut off. The signals must already be
// in the slots.
float TVKNodeHandler_Parameters::computeModulatedValue (int row, TVKParameter& parameter, bool storeReadouts,
                                                        int samplesToAdvance) noexcept
{
    float sum = 0.0f;
    const auto& rowSlots = slots[static_cast<size_t> (row)];

    for (size_t m = 0; m < rowSlots.size(); ++m)
    {
        auto& slot = *rowSlots[m];
        auto a = slot.amount.get();

        if (isInputConnected (slot.modInChannel))
        {
            // The depth source adds its share of the depth range to the amount: amount 0.2, range
            // 0.5 and depth signal 0.5 give 0.2 + 0.5 * 0.5 = 0.45.
            if (isInputConnected (slot.depthInChannel))
                a = a + ((slot.depthRange.get() + a) - a) * slot.depthSignal;

            float y = 0.0f;

            if (slot.bipolar.get())
            {
                // With amount 0.4, a remapped value of 0.75 becomes 0.25 and the amount 0.8, a
                // contribution of 0.2. A remapped 0 gives -0.4 and 1 gives 0.4, so the amount is
                // the full swing to either side.
                y = remapBipolarSkew (slot.signal, slot.remapSkew.get()) + bipolarCentreOffset;
                a = a + a;
            }
            else
            {
                y = TVKModulationCurves::remapUnipolarSkew (slot.signal, slot.remapSkew.get());
            }

            // Bypass drops only the contribution; the amount is still worked out and stored below.
            if (! slot.bypassed.get())
                sum = sum + y * a;
        }

        if (storeReadouts)
            slotAmounts[static_cast<size_t> (row) * static_cast<size_t> (numModulators) + m].store (
                a, std::memory_order_relaxed);
    }

    // The ramp moves once per call, after the loop, however many slots the row has.
    const auto base = parameter.advanceRamp (samplesToAdvance);
    const auto modulated = juce::jlimit (0.0f, 1.0f, base + sum);

    if (storeReadouts)
    {
        // The sum is stored before limiting: a base of 0.8 and a sum of 0.45 read out as sum 0.45
        // and value 1.
        modulationSums[static_cast<size_t> (row)].store (sum, std::memory_order_relaxed);
        modulatedValues[static_cast<size_t> (row)].store (modulated, std::memory_order_relaxed);
    }

    return parameter.convertToPlain (modulated);
}
