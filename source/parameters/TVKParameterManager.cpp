/*
 * Registers the parameters under index and identifier, adds modulation to their values and
 * converts them to and from value trees. Saving writes a normalised and a plain value per
 * parameter. Loading finds the parameter by child type, checks its lock, and passes the child to
 * applyChildValue, which settles on one normalised value and decides whether listeners are told.
 * Whole trees name children by identifier and node trees by key, so the two kinds are not
 * interchangeable.
 */
#include "parameters/TVKParameterManager.h"

#include <algorithm>
#include <cmath>

#include "constants/TVKParameterIdentifiers.h"
#include "dsp/TVKDspMath.h"
#include "parameters/TVKParameter.h"

// These names are the format of saved trees. A child without the mapped property reads as 0
// limited to the range, so renaming one changes how existing states load.
const juce::Identifier TVKParameterManager::parametersType { "Parameters" };
const juce::Identifier TVKParameterManager::unmappedValueProperty { "unmapped_value" };
const juce::Identifier TVKParameterManager::mappedValueProperty { "mapped_value" };

namespace
{
juce::ValueTree makeChild (const juce::Identifier& type, const TVKParameter& parameter)
{
    juce::ValueTree child (type);
    child.setProperty (TVKParameterManager::unmappedValueProperty, static_cast<double> (parameter.getValue()), nullptr);
    child.setProperty (TVKParameterManager::mappedValueProperty, static_cast<double> (parameter.getPlainValue()),
                       nullptr);
    return child;
}

// The child's "mapped_value" in the units of the current mapping, limited to
// its range and normalised; missing or unreadable values read 0.
float getChildNormalisedValue (const TVKParameter& parameter, const juce::ValueTree& child)
{
    auto mapped = static_cast<double> (child.getProperty (TVKParameterManager::mappedValueProperty, 0.0));

    // Replaced before limiting, because a not-a-number value passes through jlimit unchanged.
    if (! std::isfinite (mapped))
        mapped = 0.0;

    const auto& range = parameter.getCurrentMapping().range;
    const auto plain = static_cast<float> (juce::jlimit (range.start, range.end, mapped));

    // The saved normalised value, where it still gives the saved plain value:
    // a curved mapping's way back to 0..1 can land a float step off.
    const auto stored =
        static_cast<float> (static_cast<double> (child.getProperty (TVKParameterManager::unmappedValueProperty, -1.0)));

    // The default of -1 for a missing property fails this test, as does not-a-number, and both
    // fall through to the conversion. The exact comparison also rejects a saved normalised value
    // that belongs to a different mapping.
    if (stored >= 0.0f && stored <= 1.0f && parameter.convertToPlain (stored) == plain)
        return stored;

    return parameter.convertToNormalised (plain);
}
} // namespace

TVKParameterManager::TVKParameterManager (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface)
{
    // Every slot exists from the start and is null until filled, so the vector's size is the
    // number of catalogue entries and not of registered parameters.
    parameters.resize (static_cast<size_t> (TVKConstants::numHostParameters), nullptr);
}

TVKParameterManager::~TVKParameterManager() = default;

void TVKParameterManager::addParameter (TVKParameter* parameter)
{
    if (parameter == nullptr)
        return;

    const auto index = parameter->getCatalogueIndex();

    if (index < 0 || index >= getNumParameters())
    {
        jassertfalse;
        return;
    }

    // A second parameter with the same index replaces the first in both lookups.
    parameters[static_cast<size_t> (index)] = parameter;
    parametersByID[TVKConstants::allParameterIDs[index]] = parameter;
}

bool TVKParameterManager::isParameterLocked (const juce::String& parameterID) const
{
    return lockQuery != nullptr && lockQuery (parameterID);
}

//==============================================================================
TVKParameter* TVKParameterManager::getParameter (int catalogueIndex)
{
    if (catalogueIndex < 0 || catalogueIndex >= getNumParameters())
        return nullptr;

    return parameters[static_cast<size_t> (catalogueIndex)];
}

float TVKParameterManager::getModulatedValue (int catalogueIndex)
{
    auto* parameter = getParameter (catalogueIndex);

    if (parameter == nullptr)
    {
        jassertfalse;
        return 0.0f;
    }

    const auto& spec = parameter->getSpec();
    const auto offset = modulationOffsetQuery != nullptr ? modulationOffsetQuery (spec.nodeID, spec.indexInNode) : 0.0f;
    // An offset that is not finite counts as 0, since limiting would not remove not-a-number. A
    // value of 0.9 with an offset of 0.25 gives 1.0.
    const auto value = parameter->getValue() + (std::isfinite (offset) ? offset : 0.0f);
    return juce::jlimit (0.0f, 1.0f, value);
}

float TVKParameterManager::getModulatedPlainValue (int catalogueIndex)
{
    auto* parameter = getParameter (catalogueIndex);

    if (parameter == nullptr)
    {
        jassertfalse;
        return 0.0f;
    }

    // The offset is added on the normalised scale and converted afterwards, so equal offsets move
    // the plain value by unequal amounts on a curved mapping.
    return parameter->convertToPlain (getModulatedValue (catalogueIndex));
}

TVKParameter* TVKParameterManager::getParameterByID (const juce::String& parameterID)
{
    // Uses find because operator[] would insert a null entry for an unknown identifier, changing
    // the map while other threads may be reading it.
    const auto found = parametersByID.find (parameterID);
    return found != parametersByID.end() ? found->second : nullptr;
}

//==============================================================================
juce::ValueTree TVKParameterManager::getStateAsValueTree()
{
    juce::ValueTree tree (parametersType);

    for (auto* parameter : parameters)
        if (parameter != nullptr)
            tree.appendChild (makeChild (juce::Identifier (parameter->getParameterID()), *parameter), nullptr);

    return tree;
}

std::vector<TVKParameter*> TVKParameterManager::getNodeParametersInRowOrder (int nodeNumber) const
{
    std::vector<TVKParameter*> nodeParameters;

    // The indices go into the vector unchecked, so getCatalogueIndicesForNode must stay within the
    // register's size.
    for (const auto index : getCatalogueIndicesForNode (nodeNumber))
        if (auto* parameter = parameters[static_cast<size_t> (index)])
            nodeParameters.push_back (parameter);

    // Catalogue order is not always row order, as some nodes own entries from the far end of the
    // catalogue. Parameters with equal rows keep their catalogue order.
    std::stable_sort (nodeParameters.begin(), nodeParameters.end(),
                      [] (const auto* a, const auto* b)
                      { return a->getSpec().indexInNode < b->getSpec().indexInNode; });
    return nodeParameters;
}

juce::ValueTree TVKParameterManager::getNodeStateAsValueTree (int nodeNumber)
{
    juce::ValueTree tree (parametersType);

    for (auto* parameter : getNodeParametersInRowOrder (nodeNumber))
        tree.appendChild (makeChild (juce::Identifier (parameter->getSpec().key), *parameter), nullptr);

    return tree;
}

void TVKParameterManager::applyChildValue (TVKParameter& parameter, const juce::ValueTree& child, bool tellHost)
{
    const auto normalised = getChildNormalisedValue (parameter, child);
    const auto plain = parameter.convertToPlain (normalised);
    const auto stored = static_cast<float> (static_cast<double> (child.getProperty (mappedValueProperty, 0.0)));

    // The state's own plain value where it is the same value: converting back
    // from the normalised one can drift by a rounding step.
    const auto setFromState = [&]
    {
        // The tolerance is relative above 1 and absolute below: for 440 it is 0.0044, so a stored
        // 440.001 is kept as it is. A stored 30000 limited to 20000 fails the test, and the
        // parameter takes the limited value instead.
        if (std::abs (stored - plain) <= 1.0e-5f * juce::jmax (1.0f, std::abs (plain)))
            parameter.setValueFromState (normalised, stored);
        else
            parameter.setValue (normalised);
    };

    if (! tellHost)
    {
        setFromState();
        return;
    }

    // Must be read before the state is applied, as the comparison below needs the old value.
    const auto previous = parameter.getValue();
    setFromState();

    if (! TVKDspMath::approximatelyEqual (normalised, previous))
        parameter.sendValueChangedMessageToListeners (normalised);
}

void TVKParameterManager::setStateFromValueTree (juce::ValueTree parametersTree, bool ignoreLocks)
{
    // Only parameters named in the tree change; those without a child keep their value, and
    // children with an unknown identifier are skipped.
    for (const auto& child : parametersTree)
    {
        const auto parameterID = child.getType().toString();

        if (! ignoreLocks && isParameterLocked (parameterID))
            continue;

        // Ignoring locks also means applying silently: the same flag turns off the messages to
        // listeners.
        if (auto* parameter = getParameterByID (parameterID))
            applyChildValue (*parameter, child, ! ignoreLocks);
    }
}

void TVKParameterManager::setNodeStateFromValueTree (juce::ValueTree parametersTree, int nodeNumber)
{
    const auto nodeParameters = getNodeParametersInRowOrder (nodeNumber);

    for (const auto& child : parametersTree)
    {
        const auto key = child.getType().toString();

        for (auto* parameter : nodeParameters)
        {
            // Children match by key, which is what node trees store, while locks are held under
            // the full parameter identifier.
            if (parameter->getSpec().key != key || isParameterLocked (parameter->getSpec().parameterID))
                continue;

            applyChildValue (*parameter, child, true);
        }
    }
}

juce::ValueTree& TVKParameterManager::getNodeValueTree (int nodeNumber)
{
    // Callers receive a reference, so a missing provider or a null result must still yield an
    // object: the shared member, a default-constructed and therefore invalid tree.
    if (nodeTreeQuery != nullptr)
        if (auto* tree = nodeTreeQuery (nodeNumber))
            return *tree;

    return noNodeTree;
}
