/*
 * Maps a host parameter's catalogue index to the graph node and row that hold it, by arithmetic on
 * fixed index ranges instead of a stored table, and attaches the parameters to those rows. The
 * lookup tests its ranges in ascending order, so a range's lower bound is whatever the earlier
 * returns left over. The ranges must stay in step with the host catalogue and the nodes' row
 * order, or a parameter ends up driving another row.
 */
#include "processor/TVKParameterBinding.h"

#include <array>

#include "constants/TVKNodeNames.h"
#include "constants/TVKParameterIdentifiers.h"
#include "graph/TVKAudioGraphManager.h"
#include "graph/TVKProcessorNodeBase.h"
#include "parameters/TVKParameterManager.h"

namespace
{
using namespace TVKConstants;

// Rows per modulator slot: the LFO's four, the curve envelope's two, the follower's three.
constexpr std::array<int, 3> modulatorNodeRowCounts { 4, 2, 3 };
constexpr int firstModulatorSlotParameterIndex = 2;
constexpr int modulatorInputFirstParameter = 56;
constexpr int pitchDetectionFirstParameter = 60;
constexpr int pitchDetectionReferenceShiftParameter = 62;
constexpr int carrierFirstParameter = 63;
constexpr int carrierLastParameter = 84;
constexpr int modulatorProcessorFirstParameter = 85;
constexpr int lpcVocoderParameter = 89;
constexpr int firstSlotParameter = 90;
constexpr int parametersPerSlot = 88;
// Running row offsets of the effect kinds within a slot. The last entry equals parametersPerSlot
// and ends the search in effectSlotEntry, since a row in the slot is at most 87.
constexpr std::array<int, numEffectKinds + 1> effectFirstRows { 0, 9, 19, 26, 36, 43, 50, 73, 88 };
constexpr int vocoderOutputFirstParameter = 1146;
constexpr int pitchDetectionGlideParameter = 1148;
[[maybe_unused]] constexpr int carrierUnvoicedParameter = 1149;
// Appended at the end of the catalogue: the glide time sits before the reference shift.
constexpr int pitchDetectionGlideRow = 2;
constexpr int pitchDetectionReferenceShiftRow = 3;
constexpr int carrierUnvoicedRow = carrierLastParameter - carrierFirstParameter + 1;

// Finds the slot by division, then walks the slot's nodes, taking each node's row count off until
// the remainder fits. Index 25 is 23 past the first: slot 2, row 5; the first node's 4 rows come
// off, which leaves row 1 of the slot's second node.
TVKParameterBindingEntry modulatorSlotEntry (int index) noexcept
{
    const auto parametersPerModulatorSlot =
        modulatorNodeRowCounts[0] + modulatorNodeRowCounts[1] + modulatorNodeRowCounts[2];
    const auto slot = (index - firstModulatorSlotParameterIndex) / parametersPerModulatorSlot;
    auto row = (index - firstModulatorSlotParameterIndex) % parametersPerModulatorSlot;
    auto node = firstModulatorSlotNode + nodesPerModulatorSlot * slot;

    for (const auto count : modulatorNodeRowCounts)
    {
        if (row < count)
            break;

        row -= count;
        ++node;
    }

    return { node, row };
}

// Index 200 is 110 past the first slot parameter: slot 1, row 22 in the slot. Offsets 9 and 19 are
// passed and 26 is not, so it is kind 2, row 3.
TVKParameterBindingEntry effectSlotEntry (int index) noexcept
{
    const auto slot = (index - firstSlotParameter) / parametersPerSlot;
    const auto rowInSlot = (index - firstSlotParameter) % parametersPerSlot;
    auto kind = 0;

    while (rowInSlot >= effectFirstRows[static_cast<size_t> (kind + 1)])
        ++kind;

    return { getEffectNode (slot, kind), rowInSlot - effectFirstRows[static_cast<size_t> (kind)] };
}
} // namespace

TVKParameterBindingEntry getParameterBindingEntry (int index) noexcept
{
    if (index < 0 || index >= numHostParameters)
        return {};

    if (index < firstModulatorSlotParameterIndex)
        return { firstMacroNode + index, 0 };

    if (index < modulatorInputFirstParameter)
        return modulatorSlotEntry (index);

    if (index < pitchDetectionFirstParameter)
        return { modulatorInputNode, index - modulatorInputFirstParameter };

    // Must come before the range test below, which would give index 62 row 2, the row that belongs
    // to the glide time at index 1148.
    if (index == pitchDetectionReferenceShiftParameter)
        return { pitchDetectionNode, pitchDetectionReferenceShiftRow };

    if (index < carrierFirstParameter)
        return { pitchDetectionNode, index - pitchDetectionFirstParameter };

    if (index <= carrierLastParameter)
        return { carrierProcessorNode, index - carrierFirstParameter };

    if (index < lpcVocoderParameter)
        return { modulatorProcessorNode, index - modulatorProcessorFirstParameter };

    if (index == lpcVocoderParameter)
        return { lpcVocoderNode, 0 };

    if (index < vocoderOutputFirstParameter)
        return effectSlotEntry (index);

    if (index < pitchDetectionGlideParameter)
        return { vocoderOutputNode, index - vocoderOutputFirstParameter };

    if (index == pitchDetectionGlideParameter)
        return { pitchDetectionNode, pitchDetectionGlideRow };

    jassert (index == carrierUnvoicedParameter);
    return { carrierProcessorNode, carrierUnvoicedRow };
}

void bindAllParameters (TVKAudioGraphManager& graphManager)
{
    auto* parameterManager = graphManager.getProcessorInterface()->getParameterManager();

    if (parameterManager == nullptr)
        return;

    TVKModulationNameCache nameCache;

    for (int index = 0; index < numHostParameters; ++index)
    {
        const auto entry = getParameterBindingEntry (index);

        if (auto* node = graphManager.getNodeProcessor (entry.nodeID))
            if (auto* parameter = parameterManager->getParameter (index))
                node->getParameterHandler().bindParameter (entry.row, parameter, nameCache);
    }
}
