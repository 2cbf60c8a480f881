#pragma once

#include <juce_core/juce_core.h>

#include "interface/TVKProcessorInterface.h"

/** Pack types as "metadata.json" names them. */
enum TVKPackType
{
    userPack = 0,
    listPack = 1,
    factoryPack = 2,
    artistPack = 3,
    expansionPack = 4
};

/** One pack: a folder of the Presets folder, or a list file. */
struct TVKPackDirectory
{
    juce::String name;
    juce::File folder;
    juce::Array<juce::File> presetFiles;
    int type = userPack;
};

struct TVKVirtualPackReadResult
{
    TVKPackDirectory pack;
    bool isValid = false;
    juce::String message;
};

/** Reads the disk packs and the list packs. Holds only the processor
    interface; every call reads the disk afresh. Any thread. */
class TVKPackActions : public TVKProcessorAccess
{
public:
    using TVKProcessorAccess::TVKProcessorAccess;

    /** Every pack folder, "User" first, the rest in natural name order. */
    juce::Array<TVKPackDirectory> readPackDirectories();

    /** The presets a list file names; entries that name nothing, a folder or a
        file outside the Presets folder are collected in the message. */
    TVKVirtualPackReadResult readVirtualPackFile (const juce::File& listFile);

    /** The type "metadata.json" gives the pack folder, logging every problem. */
    int readPackType (const juce::File& folder);
};
