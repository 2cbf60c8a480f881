#pragma once

#include <juce_data_structures/juce_data_structures.h>

class TVKParameter;

/** The register of the host parameters as the rest of the system sees it. The
    order of the operations is part of the interface. */
class TVKParameterManagerInterface
{
public:
    virtual ~TVKParameterManagerInterface() = default;

    /** None for an index outside 0 to 1149. */
    virtual TVKParameter* getParameter (int catalogueIndex) = 0;

    /** The normalised value plus its node row's last modulation offset, limited
        to 0..1. The index must be valid. */
    virtual float getModulatedValue (int catalogueIndex) = 0;

    /** getModulatedValue in the units of the current mapping. */
    virtual float getModulatedPlainValue (int catalogueIndex) = 0;

    /** None for an identifier that names no parameter. */
    virtual TVKParameter* getParameterByID (const juce::String& parameterID) = 0;

    /** A "Parameters" tree of every parameter, children typed by identifier. */
    virtual juce::ValueTree getStateAsValueTree() = 0;

    /** A "Parameters" tree of one node's parameters in row order, children
        typed by key. */
    virtual juce::ValueTree getNodeStateAsValueTree (int nodeNumber) = 0;

    virtual void setStateFromValueTree (juce::ValueTree parametersTree, bool ignoreLocks) = 0;
    virtual void setNodeStateFromValueTree (juce::ValueTree parametersTree, int nodeNumber) = 0;

    /** The node's own state tree, to which editor controls attach. */
    virtual juce::ValueTree& getNodeValueTree (int nodeNumber) = 0;
};
