/*
 * Wires a rack of effect groups in series between an input and an output node, in an order that
 * can be changed at run time. Setup comes first: the two end nodes and the slot groups must be
 * handed over before updateRouting can build a chain. Setters that only store the order or the
 * bypass take effect at the next updateRouting, while setSlotOrder checks its argument and applies
 * it itself. The two text functions turn an order into a bracketed list and back, and touch no
 * bank state.
 */
#include "graph/TVKEffectsBank.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/TVKLogFile.h"
#include "graph/TVKProcessorGroup.h"
#include "graph/TVKProcessorNodeBase.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"

namespace
{
constexpr int stereoChannel = 0;
} // namespace

TVKEffectsBank::TVKEffectsBank (TVKProcessorInterface* processorInterface, int index)
    : TVKProcessorAccess (processorInterface), bankIndex (index),
      graphManager (processorInterface != nullptr ? processorInterface->getAudioGraphManager() : nullptr)
{
}

juce::String TVKEffectsBank::getBankName() const
{
    return bankIndex == 0 ? juce::String ("EffectsBank1") : juce::String ("ERROR");
}

void TVKEffectsBank::setSendNodes (TVKProcessorNodeBase* input, TVKProcessorNodeBase* output) noexcept
{
    inputNode = input;
    outputNode = output;
}

// The index goes into both orders, so the fallback order grows in step with the slots. A null
// group is ignored.
void TVKEffectsBank::addSlotGroup (TVKProcessorGroup* group)
{
    if (group == nullptr)
        return;

    slotGroups.add (group);
    slotOrder.add (group->getGroupIndex());
    lastAppliedOrder.add (group->getGroupIndex());
}

TVKProcessorGroup* TVKEffectsBank::findGroup (int groupIndex) const
{
    for (auto* group : slotGroups)
        if (group->getGroupIndex() == groupIndex)
            return group;

    return nullptr;
}

// Equal sizes plus every slot being found also rule out repeats, as long as group indices differ.
// With slots 6, 7 and 8, the order [6, 6, 7] has the right size but fails because 8 is absent.
bool TVKEffectsBank::isPermutationOfSlots (const juce::Array<int>& order) const
{
    if (order.size() != slotGroups.size())
        return false;

    for (auto* group : slotGroups)
        if (order.indexOf (group->getGroupIndex()) < 0)
            return false;

    return true;
}

void TVKEffectsBank::updateRouting()
{
    if (graphManager == nullptr || inputNode == nullptr || outputNode == nullptr)
        return;

    if (! isPermutationOfSlots (slotOrder))
    {
        writeLogLine ("Effects bank " + getBankName() + ": slot order " + toRoutingText (slotOrder) +
                          " is not an order of its slots; keeping " + toRoutingText (lastAppliedOrder),
                      TVKLogLevel::warn);
        slotOrder = lastAppliedOrder;
    }

    // No return may be added between here and the matching call at the end, or the hold would stay
    // in place.
    graphManager->setRebuildsEnabled (false);

    // The chain's links all end at the output node or at a group's input node, so clearing those
    // inputs removes the old chain without knowing its order.
    graphManager->disconnectInput (outputNode->getNodeId(), 0);
    graphManager->disconnectInput (outputNode->getNodeId(), 1);

    for (auto* group : slotGroups)
    {
        if (auto* groupInput = group->getInputNode())
        {
            graphManager->disconnectInput (groupInput->getNodeId(), 0);
            graphManager->disconnectInput (groupInput->getNodeId(), 1);
        }

        const auto& nodes = group->getNodes();

        if (nodes.isEmpty())
            continue;

        // The range check must come before getUnchecked below, which does no bounds check of its
        // own in release builds.
        if (const auto stored = group->getActiveSlot(); ! juce::isPositiveAndBelow (stored, nodes.size()))
        {
            writeLogLine ("Effects bank " + getBankName() + ": active slot " + juce::String (stored) + " of " +
                              group->getState().getType().toString() + " is outside 0 to " +
                              juce::String (nodes.size() - 1) + "; using 0",
                          TVKLogLevel::warn);
            group->getState().setProperty (group->activeSlotKey, 0, nullptr);
            // The group left every node unwired: wired again, the slot passes audio.
            group->updateRouting();
        }

        graphManager->setNodeBypassed (nodes.getUnchecked (group->getActiveSlot())->getNodeId(),
                                       group->isBypassed() || globallyBypassed);
    }

    if (globallyBypassed)
    {
        graphManager->addConnection (inputNode->getNodeId(), stereoChannel, outputNode->getNodeId(), stereoChannel,
                                     true);
    }
    else
    {
        // `previous` is the node whose output still needs a destination. For the order [7, 6, 8]
        // the links are input to 7, 7 to 6, 6 to 8 and 8 to output.
        auto* previous = inputNode;

        for (const auto groupIndex : slotOrder)
        {
            auto* group = findGroup (groupIndex);

            // A skipped group leaves `previous` alone, so the chain closes around it.
            if (group == nullptr || group->getInputNode() == nullptr || group->getOutputNode() == nullptr)
                continue;

            graphManager->addConnection (previous->getNodeId(), stereoChannel, group->getInputNode()->getNodeId(),
                                         stereoChannel, true);
            previous = group->getOutputNode();
        }

        graphManager->addConnection (previous->getNodeId(), stereoChannel, outputNode->getNodeId(), stereoChannel,
                                     true);
    }

    lastAppliedOrder = slotOrder;
    graphManager->setRebuildsEnabled (true);
}

// With the present order [6, 7, 8], a request of [8] gives [8, 6, 7]. An unknown entry leaves
// everything unchanged, without a log line.
void TVKEffectsBank::setSlotOrder (const juce::Array<int>& newOrder)
{
    juce::Array<int> result;

    for (const auto entry : newOrder)
    {
        if (! slotOrder.contains (entry))
            return;

        // A slot named twice would be wired after itself.
        if (result.contains (entry))
        {
            writeLogLine ("Effects bank " + getBankName() + ": slot order " + toRoutingText (newOrder) +
                              " names a slot twice; order unchanged",
                          TVKLogLevel::warn);
            return;
        }

        result.add (entry);
    }

    for (const auto entry : slotOrder)
        if (! result.contains (entry))
            result.add (entry);

    // Still needed after the loops above: setStoredSlotOrder stores without checking, so
    // `slotOrder` itself may not match the slots.
    if (! isPermutationOfSlots (result))
        return;

    slotOrder = result;
    updateRouting();
}

juce::String TVKEffectsBank::toRoutingText (const juce::Array<int>& order)
{
    juce::StringArray entries;

    for (const auto entry : order)
        entries.add (juce::String (entry));

    return "[" + entries.joinIntoString (", ") + "]";
}

juce::Array<int> TVKEffectsBank::fromRoutingText (const juce::String& text)
{
    // Not JUCE's JSON reader: its number parser overflows on long integers.
    const auto parsed = nlohmann::json::parse (text.toStdString(), nullptr, false);

    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // array and so ends here too.
    if (! parsed.is_array())
        return {};

    juce::Array<int> order;

    for (const auto& entry : parsed)
    {
        if (! entry.is_number())
            continue;

        // Fractions and numbers beyond int name no slot: the text is not used.
        if (! entry.is_number_integer())
            return {};

        constexpr auto intMax = std::numeric_limits<int>::max();
        constexpr auto intMin = std::numeric_limits<int>::min();
        // Unsigned values are compared as unsigned, since one above the int64 range would change
        // when read as signed. 3000000000 exceeds 2147483647, so it voids the whole order.
        const auto fitsInt = entry.is_number_unsigned()
                                 ? entry.get<std::uint64_t>() <= static_cast<std::uint64_t> (intMax)
                                 : entry.get<std::int64_t>() >= intMin && entry.get<std::int64_t>() <= intMax;

        if (! fitsInt)
            return {};

        order.add (static_cast<int> (entry.get<std::int64_t>()));
    }

    return order;
}
