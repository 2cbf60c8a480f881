#pragma once

#include "interface/TVKPluginIdentity.h"
#include "interface/TVKProcessorInterface.h"

class TVKPresetActions;
class TVKPresetTagIndex;
class TVKFavoritesList;
class TVKSubPresetActions;
class TVKPackActions;

/** The preset the host state and the browser treat as loaded. Plain record;
    read and written on the message thread (a host restore writes it from the
    host's thread while the audio is faded out). While a preset tree is
    applied, version holds the tree's version, so the nodes' migrations can
    read it; afterwards the running version again. */
class TVKCurrentPresetInfo : public TVKProcessorAccess
{
public:
    static inline const juce::String defaultName { "Default" };
    static inline const juce::String defaultUuid { "NA" };

    explicit TVKCurrentPresetInfo (TVKProcessorInterface* processorInterface) : TVKProcessorAccess (processorInterface)
    {
        resetToDefaults();
    }

    /** Every field back to its default; the version is the running one. */
    void resetToDefaults()
    {
        filePath = {};
        name = defaultName;
        uuid = defaultUuid;
        packName = {};
        version = TVKPluginIdentity::versionNumber;
        applied = false;
    }

    juce::String filePath;
    juce::String name { defaultName };
    juce::String uuid { defaultUuid };
    juce::String packName;
    juce::String version;
    bool applied = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TVKCurrentPresetInfo)
};

/** The presets subsystem's entry object, as the rest of the system reaches it
    through TVKProcessorInterface::getPresetManager. Every getter returns a
    non-owning pointer that is never null and lives as long as the manager.
    The order of the operations is part of the interface. */
class TVKPresetManagerInterface
{
public:
    virtual ~TVKPresetManagerInterface() = default;

    virtual TVKPresetActions* getPresetActions() = 0;
    virtual TVKPresetTagIndex* getTagIndex() = 0;
    virtual TVKFavoritesList* getFavoritesList() = 0;
    virtual TVKSubPresetActions* getSubPresetActions() = 0;
    virtual TVKPackActions* getPackActions() = 0;
    virtual TVKCurrentPresetInfo* getCurrentPresetInfo() = 0;

    /** Gives the destination node the source node's settings as a loaded
        sub-preset (its bypass, modulation amounts and locks stay). False,
        changing nothing, when either node is not in the graph or the kinds
        differ. Message thread. */
    virtual bool copyNodeSettings (int destinationNode, int sourceNode) = 0;
};
