#pragma once

#include <functional>
#include <map>
#include <vector>

#include "interface/TVKProcessorInterface.h"
#include "parameters/TVKParameterManagerInterface.h"

/** The processor's register of the host parameters: lookup by catalogue index
    and identifier, and the values of all parameters, or of one node's, to and
    from a "Parameters" value tree (children with "unmapped_value" and
    "mapped_value"; only "mapped_value" is read back). Applying a whole tree
    skips parameters locked in the session unless locks are ignored (the host
    restoring its state); applying a node tree always honours locks.

    The manager reaches the session's locks, the nodes' modulation offsets and
    the node state trees through three providers that the processor installs;
    without them nothing is locked, offsets are 0 and node trees are invalid.

    Threads: the processor fills the register once at construction; lookups may
    then run on any thread. Building and applying trees runs on the message
    thread. getModulatedValue reads the offset the audio thread wrote in its
    last block, without a lock. */
class TVKParameterManager final : public TVKParameterManagerInterface, public TVKProcessorAccess
{
public:
    using LockQuery = std::function<bool (const juce::String& parameterID)>;
    using ModulationOffsetQuery = std::function<float (int nodeNumber, int row)>;
    using NodeTreeQuery = std::function<juce::ValueTree*(int nodeNumber)>;

    explicit TVKParameterManager (TVKProcessorInterface* processorInterface);
    ~TVKParameterManager() override;

    /** Registers the parameter as entry catalogue index and under that entry
        of the shared identifier list. Not owning. */
    void addParameter (TVKParameter* parameter);

    void setLockQuery (LockQuery query) { lockQuery = std::move (query); }
    void setModulationOffsetQuery (ModulationOffsetQuery query) { modulationOffsetQuery = std::move (query); }
    [[nodiscard]] const ModulationOffsetQuery& getModulationOffsetQuery() const noexcept
    {
        return modulationOffsetQuery;
    }
    void setNodeTreeQuery (NodeTreeQuery query) { nodeTreeQuery = std::move (query); }

    [[nodiscard]] bool isParameterLocked (const juce::String& parameterID) const;
    [[nodiscard]] int getNumParameters() const noexcept { return static_cast<int> (parameters.size()); }

    //==============================================================================
    TVKParameter* getParameter (int catalogueIndex) override;
    float getModulatedValue (int catalogueIndex) override;
    float getModulatedPlainValue (int catalogueIndex) override;
    TVKParameter* getParameterByID (const juce::String& parameterID) override;
    juce::ValueTree getStateAsValueTree() override;
    juce::ValueTree getNodeStateAsValueTree (int nodeNumber) override;
    void setStateFromValueTree (juce::ValueTree parametersTree, bool ignoreLocks) override;
    void setNodeStateFromValueTree (juce::ValueTree parametersTree, int nodeNumber) override;
    juce::ValueTree& getNodeValueTree (int nodeNumber) override;

    static const juce::Identifier parametersType;
    static const juce::Identifier unmappedValueProperty;
    static const juce::Identifier mappedValueProperty;

private:
    [[nodiscard]] std::vector<TVKParameter*> getNodeParametersInRowOrder (int nodeNumber) const;
    static void applyChildValue (TVKParameter& parameter, const juce::ValueTree& child, bool tellHost);

    std::vector<TVKParameter*> parameters;
    std::map<juce::String, TVKParameter*> parametersByID;
    LockQuery lockQuery;
    ModulationOffsetQuery modulationOffsetQuery;
    NodeTreeQuery nodeTreeQuery;
    juce::ValueTree noNodeTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKParameterManager)
};
