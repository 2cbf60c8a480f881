/*
 * Pins down the names of the graph's input and output channels and the saved connections that are
 * built from them. Written-out layouts for sample nodes are compared with the name tables, and
 * further tests tie the remaining nodes to the table of their class and turn each table entry into
 * its name and back. Lists of single cases cover the edges and the rejected names. The last tests
 * save connections as ValueTrees and load them again, which uses the same lookups in both
 * directions.
 */
#include <vector>

#include <gtest/gtest.h>

#include "parameters/channel_maps/TVKChannelNameTables.h"

namespace
{
using namespace TVKChannelMaps;

// A block is 40 consecutive input channels for one key: 20 "ModIn" channels followed by 20
// "ModDepthIn" channels. With a first channel of 42, the modulation inputs are 42 to 61 and the
// depths 62 to 81.
struct KeyBlock
{
    const char* key;
    int firstModulationChannel;
};

// One node class as its channel tables are written out elsewhere: the plain
// inputs, each modulatable key with the index of its "ModIn0" channel, the
// outputs and the entry counts (MIDI entry included).
struct ClassLayout
{
    // One node stands for its whole class. EveryNodeUsesTheTablesOfItsClass carries the result
    // over to the other nodes that share the table.
    int node;
    std::vector<const char*> plainInputs;
    std::vector<KeyBlock> blocks;
    std::vector<const char*> outputs;
    // Equals the plain inputs plus 40 per block plus 1 for MIDI. Node 7 has 2 + 3 * 40 + 1 = 123.
    size_t inputEntries;
    // The outputs plus 1 for MIDI, as outputs have no modulation blocks.
    size_t outputEntries;
};

// The list is built on the first call and then shared, so the returned reference stays valid until
// the program ends.
const std::vector<ClassLayout>& quotedLayouts()
{
    // The first block of a node starts right after its plain inputs and each further block 40
    // later. Inserting a plain input or a key therefore shifts every later number of that node,
    // along with its entry count. The numbers are literals, so such a shift in the tables shows up
    // as a failure.
    static const std::vector<ClassLayout> layouts {
        { 3, {}, { { "Macro", 0 } }, { "MacroOut" }, 41, 2 },
        { 5, {}, { { "Rate", 0 }, { "Shape", 40 }, { "Randomize", 80 }, { "Level", 120 } }, { "ModOut" }, 161, 2 },
        { 6, {}, { { "Rate", 0 }, { "Level", 40 } }, { "ModOut" }, 81, 2 },
        { 7,
          { "AudioIn0", "AudioIn1" },
          { { "Attack", 2 }, { "Release", 42 }, { "Level", 82 } },
          { "ModOut" },
          123,
          2 },
        { 23,
          { "AudioIn0", "AudioIn1" },
          { { "Freeze", 2 }, { "FreezeRate", 42 } },
          { "AudioOutModProc0", "AudioOutModProc1", "AudioOutCarrierProc0", "AudioOutCarrierProc1",
            "AudioOutPitchDetector0", "AudioOutPitchDetector1", "AudioOutPitchCorrector0", "AudioOutPitchCorrector1",
            "FreezeOut" },
          83,
          10 },
        { 24,
          { "ModulatorIn0", "ModulatorIn1" },
          { { "RetuneAmount", 2 }, { "RetuneSpeed", 42 }, { "GlideTime", 82 } },
          { "PitchOutModulatorProcessor", "PitchOutPitchCorrector" },
          123,
          3 },
        { 25,
          { "ModulatorIn0", "ModulatorIn1", "PitchIn" },
          {},
          { "AudioOut0", "AudioOut1", "GlobalDryOut0", "GlobalDryOut1" },
          4,
          5 },
        { 26,
          { "CarrierIn0", "CarrierIn1", "ModulatorIn0", "ModulatorIn1", "PitchIn", "FreezeIn" },
          { { "ModLPCBlur", 6 },        { "Osc1Interval", 46 },     { "Osc1Pan", 86 },
            { "Osc1OctaveTune", 126 },  { "Osc1Weight", 166 },      { "Osc2Interval", 206 },
            { "Osc2Pan", 246 },         { "Osc2OctaveTune", 286 },  { "Osc2Weight", 326 },
            { "Osc3Interval", 366 },    { "Osc3Pan", 406 },         { "Osc3OctaveTune", 446 },
            { "Osc3Weight", 486 },      { "Osc4Interval", 526 },    { "Osc4Pan", 566 },
            { "Osc4OctaveTune", 606 },  { "Osc4Weight", 646 },      { "OscillatorShape", 686 },
            { "OscillatorColor", 726 }, { "OscillatorWidth", 766 }, { "OscillatorIntervalShift", 806 },
            { "OscillatorDrift", 846 }, { "UnvoicedAmount", 886 } },
          { "AudioOut0", "AudioOut1" },
          927,
          3 },
        { 27,
          { "ModulatorIn0", "ModulatorIn1", "FreezeIn" },
          { { "Mod_FormantShift", 3 }, { "Mod_EqOffset", 43 }, { "Mod_EqScale", 83 }, { "Mod_TiltDB", 123 } },
          { "AudioOut0", "AudioOut1" },
          164,
          3 },
        { 28,
          { "ModulatorIn0", "ModulatorIn1", "CarrierIn0", "CarrierIn1" },
          { { "LPCResolution", 4 } },
          { "VocoderOut0", "VocoderOut1" },
          45,
          3 },
        { 29, { "AudioIn0", "AudioIn1" }, {}, { "AudioOut0", "AudioOut1" }, 3, 3 },
        { 32,
          { "AudioIn0", "AudioIn1" },
          { { "InputGain", 2 },
            { "OutputGain", 42 },
            { "CrushMix", 82 },
            { "DriveDb", 122 },
            { "CrushNorm", 162 },
            { "BiasNorm", 202 },
            { "Tone", 242 },
            { "CrushFilterFrequency", 282 },
            { "CrushFilterBandWidth", 322 } },
          { "AudioOut0", "AudioOut1" },
          363,
          3 },
        { 33,
          { "AudioIn0", "AudioIn1" },
          { { "InputGain", 2 },
            { "OutputGain", 42 },
            { "ReverbMix", 82 },
            { "ReverbSize", 122 },
            { "ReverbDecay", 162 },
            { "ReverbModulation", 202 },
            { "ReverbDuckAmount", 242 },
            { "ReverbDuckTime", 282 },
            { "ReverbFilterHz", 322 },
            { "ReverbFilterWidth", 362 } },
          { "AudioOut0", "AudioOut1" },
          403,
          3 },
        { 34,
          { "AudioIn0", "AudioIn1" },
          { { "InputGain", 2 },
            { "OutputGain", 42 },
            { "ChorusMix", 82 },
            { "ChorusSizeNorm", 122 },
            { "ChorusFeedbackNorm", 162 },
            { "ChorusWidth", 202 },
            { "ChorusRate", 242 } },
          { "AudioOut0", "AudioOut1" },
          283,
          3 },
        { 35,
          { "AudioIn0", "AudioIn1" },
          { { "InputGain", 2 },
            { "OutputGain", 42 },
            { "DelayMix", 82 },
            { "DelayTime", 122 },
            { "DelayFeedbackNorm", 162 },
            { "DelayWidth", 202 },
            { "DelayFilterFrequency", 242 },
            { "DelayFilterBandWidth", 282 },
            { "DelayDuckAmount", 322 },
            { "DelayDuckTime", 362 } },
          { "AudioOut0", "AudioOut1" },
          403,
          3 },
        { 36,
          { "AudioIn0", "AudioIn1" },
          { { "InputGain", 2 },
            { "OutputGain", 42 },
            { "RingModMix", 82 },
            { "RingShiftFrequency", 122 },
            { "RingShiftFeedback", 162 },
            { "RingShiftMod", 202 },
            { "RingShiftStereo", 242 } },
          { "AudioOut0", "AudioOut1" },
          283,
          3 },
        { 37,
          { "AudioIn0", "AudioIn1" },
          { { "InputGain", 2 },
            { "OutputGain", 42 },
            { "FilterMix", 82 },
            { "FilterCutoff", 122 },
            { "FilterResonanceNorm", 162 },
            { "FilterSpread", 202 },
            { "FilterMorph", 242 } },
          { "AudioOut0", "AudioOut1" },
          283,
          3 },
        { 38,
          { "AudioIn0", "AudioIn1" },
          { { "InputGain", 2 },
            { "OutputGain", 42 },
            { "CompressorMix", 82 },
            { "AttackSec", 122 },
            { "ReleaseSec", 162 },
            { "CompressorDepth", 202 },
            { "MakeupGain_Band0", 242 },
            { "MakeupGain_Band1", 282 },
            { "MakeupGain_Band2", 322 } },
          { "AudioOut0", "AudioOut1" },
          363,
          3 },
        { 39,
          { "AudioIn0", "AudioIn1" },
          { { "InputGain", 2 },
            { "OutputGain", 42 },
            { "Mix", 82 },
            { "Filter1Freq", 122 },
            { "Filter1Q", 162 },
            { "Filter1Gain", 202 },
            { "Filter2Freq", 242 },
            { "Filter2Q", 282 },
            { "Filter2Gain", 322 },
            { "Filter3Freq", 362 },
            { "Filter3Q", 402 },
            { "Filter3Gain", 442 },
            { "Filter4Freq", 482 },
            { "Filter4Q", 522 },
            { "Filter4Gain", 562 } },
          { "AudioOut0", "AudioOut1" },
          603,
          3 },
        { 163,
          { "AudioIn0", "AudioIn1", "GlobalDryAudioIn0", "GlobalDryAudioIn1" },
          { { "OutputGain", 4 }, { "GlobalDryWet", 44 } },
          { "AudioOut0", "AudioOut1" },
          85,
          3 },
    };

    return layouts;
}

// For "Rate", "ModIn" and 3 this gives "RateModIn3". Source numbers start at 0 and are not padded.
juce::String channelName (const char* key, const char* suffix, int source)
{
    return juce::String (key) + suffix + juce::String (source);
}

TEST (ChannelNameTables, EveryClassMatchesItsWrittenOutLayout)
{
    for (const auto& layout : quotedLayouts())
    {
        SCOPED_TRACE (layout.node);
        const auto* tables = getChannelNameTables (layout.node);
        // Has to stop the test, since the pointer is dereferenced right below.
        ASSERT_NE (tables, nullptr);

        // The loops below look up only the expected entries. The four sizes are what reveals a
        // surplus entry in a table.
        EXPECT_EQ (tables->inputChannelNames.size(), layout.inputEntries);
        EXPECT_EQ (tables->inputChannelIndices.size(), layout.inputEntries);
        EXPECT_EQ (tables->outputChannelNames.size(), layout.outputEntries);
        EXPECT_EQ (tables->outputChannelIndices.size(), layout.outputEntries);

        for (int i = 0; i < static_cast<int> (layout.plainInputs.size()); ++i)
        {
            EXPECT_EQ (getInputChannelName (layout.node, i), layout.plainInputs[static_cast<size_t> (i)]);
            EXPECT_EQ (getInputChannelIndex (layout.node, layout.plainInputs[static_cast<size_t> (i)]), i);
        }

        // First modulation channels are looked up by class and block, while names and indices are
        // looked up by node, so both numbers are needed here.
        const auto kind = getNodeKind (layout.node);

        for (int j = 0; j < static_cast<int> (layout.blocks.size()); ++j)
        {
            const auto& block = layout.blocks[static_cast<size_t> (j)];
            EXPECT_EQ (getFirstModulationChannel (kind, j), block.firstModulationChannel) << block.key;

            for (int m = 0; m < numModulationSources; ++m)
            {
                const auto modIn = block.firstModulationChannel + m;
                // The depth channel of a source lies 20 after its modulation channel. For
                // "Release" on node 7, which starts at 42, source 5 has "ReleaseModIn5" at 47 and
                // "ReleaseModDepthIn5" at 67.
                const auto depthIn = modIn + numModulationSources;
                EXPECT_EQ (getInputChannelName (layout.node, modIn), channelName (block.key, "ModIn", m));
                EXPECT_EQ (getInputChannelName (layout.node, depthIn), channelName (block.key, "ModDepthIn", m));
                EXPECT_EQ (getInputChannelIndex (layout.node, channelName (block.key, "ModIn", m)), modIn);
                EXPECT_EQ (getInputChannelIndex (layout.node, channelName (block.key, "ModDepthIn", m)), depthIn);
            }
        }

        // Asking for one block past the last gives -1. For nodes without modulatable keys, such as
        // 25 and 29, that is already block 0.
        EXPECT_EQ (getFirstModulationChannel (kind, static_cast<int> (layout.blocks.size())), -1);

        for (int i = 0; i < static_cast<int> (layout.outputs.size()); ++i)
        {
            EXPECT_EQ (getOutputChannelName (layout.node, i), layout.outputs[static_cast<size_t> (i)]);
            EXPECT_EQ (getOutputChannelIndex (layout.node, layout.outputs[static_cast<size_t> (i)]), i);
        }

        // The MIDI channel has index 4096, far above the audio channels, and uses the same name
        // for input and output.
        EXPECT_EQ (getInputChannelName (layout.node, midiChannelIndex), "MidiChannelIndex");
        EXPECT_EQ (getOutputChannelName (layout.node, midiChannelIndex), "MidiChannelIndex");
        EXPECT_EQ (getInputChannelIndex (layout.node, "MidiChannelIndex"), midiChannelIndex);
        EXPECT_EQ (getOutputChannelIndex (layout.node, "MidiChannelIndex"), midiChannelIndex);
    }
}

TEST (ChannelNameTables, EveryNodeUsesTheTablesOfItsClass)
{
    // Nodes 3 to 163 are the ones that belong to a class and have a table.
    for (int node = 3; node <= 163; ++node)
    {
        const auto kind = getNodeKind (node);
        ASSERT_GE (kind, 0) << node;
        // The underscore belongs to the comparison: without it, a class name that is only the
        // beginning of another class name would match too.
        EXPECT_TRUE (TVKConstants::getNodeName (node).startsWith (TVKConstants::getNodeKindName (kind) + "_")) << node;
        // Compares addresses, not contents: nodes of one class must share a single table rather
        // than hold equal copies.
        EXPECT_EQ (getChannelNameTables (node), &channelNameTables[static_cast<size_t> (kind)]);
    }

    // Nodes 1, 2, 164 and 165 are the graph's own input and output nodes, which have no class. The
    // other numbers lie outside the graph. Both groups get -1 and a null table here; the name
    // lookups do tell them apart.
    for (const int node : { 0, 1, 2, 164, 165, 166, -5 })
    {
        EXPECT_EQ (getNodeKind (node), -1) << node;
        EXPECT_EQ (getChannelNameTables (node), nullptr) << node;
    }
}

// Every channel of every node turns into its name and back, in both directions.
TEST (ChannelNameTables, EveryChannelOfEveryNodeRoundTrips)
{
    for (int node = 1; node <= TVKConstants::numGraphNodes; ++node)
    {
        SCOPED_TRACE (node);
        const auto* tables = getChannelNameTables (node);

        if (tables == nullptr)
        {
            // Without a table, a channel's name is simply its number: 17 becomes "17" and the MIDI
            // channel "4096". There is no list to walk, so a few numbers serve as samples.
            for (const int channel : { 0, 1, 2, 3, 17, midiChannelIndex })
            {
                EXPECT_EQ (getInputChannelIndex (node, getInputChannelName (node, channel)), channel);
                EXPECT_EQ (getOutputChannelIndex (node, getOutputChannelName (node, channel)), channel);
            }

            continue;
        }

        // Equal sizes together with the lookups below make the mapping one to one. If two channels
        // had the same name, the map by name would be smaller than the map by index.
        ASSERT_EQ (tables->inputChannelNames.size(), tables->inputChannelIndices.size());
        ASSERT_EQ (tables->outputChannelNames.size(), tables->outputChannelIndices.size());

        for (const auto& [index, name] : tables->inputChannelNames)
        {
            EXPECT_EQ (getInputChannelName (node, index), name);
            EXPECT_EQ (getInputChannelIndex (node, name), index);
        }

        // Walks the other map as well, so that a name pointing at a channel known under a
        // different name is found.
        for (const auto& [name, index] : tables->inputChannelIndices)
            EXPECT_EQ (getInputChannelName (node, index), name);

        for (const auto& [index, name] : tables->outputChannelNames)
        {
            EXPECT_EQ (getOutputChannelName (node, index), name);
            EXPECT_EQ (getOutputChannelIndex (node, name), index);
        }

        for (const auto& [name, index] : tables->outputChannelIndices)
            EXPECT_EQ (getOutputChannelName (node, index), name);

        // No gap: the input indices run from 0 up to the MIDI entry.
        int expected = 0;
        // Counting along works only because the entries come in ascending order of index. The MIDI
        // entry is left out, as 4096 does not continue the run.
        for (const auto& entry : tables->inputChannelNames)
        {
            if (entry.first != midiChannelIndex)
            {
                // GoogleTest evaluates the argument once, so the counter moves on by exactly one
                // per audio channel.
                EXPECT_EQ (entry.first, expected++);
            }
        }
    }
}

// Used in both directions: the test by index passes the channel and expects the name, the test by
// name passes the name and expects the channel, with -1 for a name that is not found.
struct NameCase
{
    int node;
    int channel;
    const char* name;
};

TEST (ChannelNameTables, ChannelNamesByIndex)
{
    // Many cases sit on the last channel of a node or one past it. On node 26,
    // "OscillatorIntervalShift" starts at 806, so its last depth is 806 + 39 = 845; the last block
    // starts at 886 and ends at 925, which makes 926 an "ERROR". The neighbours of the MIDI index,
    // 4095 and 4097, have no name either. Nodes 1 and 165 answer with the number itself, nodes 0
    // and 166 with "ERROR".
    const NameCase inputs[] {
        { 24, 82, "GlideTimeModIn0" },
        { 24, 121, "GlideTimeModDepthIn19" },
        { 24, 122, "ERROR" },
        { 24, 4096, "MidiChannelIndex" },
        { 26, 5, "FreezeIn" },
        { 26, 45, "ModLPCBlurModDepthIn19" },
        { 26, 46, "Osc1IntervalModIn0" },
        { 26, 56, "Osc1IntervalModIn10" },
        { 26, 845, "OscillatorIntervalShiftModDepthIn19" },
        { 26, 925, "UnvoicedAmountModDepthIn19" },
        { 26, 926, "ERROR" },
        { 26, 4095, "ERROR" },
        { 26, -1, "ERROR" },
        { 28, 2, "CarrierIn0" },
        { 28, 44, "ERROR" },
        { 3, 0, "MacroModIn0" },
        { 4, 0, "MacroModIn0" },
        { 4, 39, "MacroModDepthIn19" },
        { 4, 40, "ERROR" },
        { 23, 81, "FreezeRateModDepthIn19" },
        { 23, 82, "ERROR" },
        { 23, 4097, "ERROR" },
        { 27, 110, "Mod_EqScaleModDepthIn7" },
        { 27, 163, "ERROR" },
        { 153, 361, "CrushFilterBandWidthModDepthIn19" },
        { 153, 362, "ERROR" },
        { 48, 126, "FilterCutoffModIn4" },
        { 158, 282, "ERROR" },
        { 159, 242, "MakeupGain_Band0ModIn0" },
        { 159, 362, "ERROR" },
        { 160, 102, "MixModDepthIn0" },
        { 160, 601, "Filter4GainModDepthIn19" },
        { 39, 602, "ERROR" },
        { 39, 1000, "ERROR" },
        { 44, 167, "ReverbDecayModIn5" },
        { 154, 401, "ReverbFilterWidthModDepthIn19" },
        { 157, 281, "RingShiftStereoModDepthIn19" },
        { 36, 3000, "ERROR" },
        { 156, 142, "DelayTimeModDepthIn0" },
        { 145, 402, "ERROR" },
        { 56, 82, "ChorusMixModIn0" },
        { 155, 282, "ERROR" },
        { 20, 159, "LevelModDepthIn19" },
        { 20, 160, "ERROR" },
        { 21, 80, "ERROR" },
        { 22, 2, "AttackModIn0" },
        { 163, 83, "GlobalDryWetModDepthIn19" },
        { 31, 2, "ERROR" },
        { 161, 1, "AudioIn1" },
        { 25, 3, "ERROR" },
        { 1, 2, "2" },
        { 165, 4096, "4096" },
        { 0, 0, "ERROR" },
        { 166, 0, "ERROR" },
    };

    for (const auto& c : inputs)
        EXPECT_EQ (getInputChannelName (c.node, c.channel), c.name) << c.node << " " << c.channel;

    // The MIDI output of node 2 is called "4096", not "MidiChannelIndex", because that node has no
    // table.
    const NameCase outputs[] {
        { 24, 0, "PitchOutModulatorProcessor" },
        { 23, 8, "FreezeOut" },
        { 23, 9, "ERROR" },
        { 25, 2, "GlobalDryOut0" },
        { 25, 4, "ERROR" },
        { 28, 1, "VocoderOut1" },
        { 3, 1, "ERROR" },
        { 14, 0, "ModOut" },
        { 14, 1, "ERROR" },
        { 142, 2, "ERROR" },
        { 2, 4096, "4096" },
        { 164, 3, "3" },
        { 0, 0, "ERROR" },
        { 166, 4096, "ERROR" },
    };

    for (const auto& c : outputs)
        EXPECT_EQ (getOutputChannelName (c.node, c.channel), c.name) << c.node << " " << c.channel;
}

TEST (ChannelNameTables, ChannelIndicesByName)
{
    // Found names can be recomputed from the layouts: "RingShiftFrequencyModDepthIn7" on node 36
    // is 122 + 20 + 7 = 149. Names must match exactly, so different case, added spaces, a padded
    // "07" or source 20 give -1. Keys may end in "Mod" themselves: "RingShiftMod" makes
    // "RingShiftModModIn0", while "RingShiftModIn0" does not exist. Bare numbers such as "5" are
    // refused on nodes that have a table.
    const NameCase inputs[] {
        { 26, 0, "CarrierIn0" },
        { 26, 905, "UnvoicedAmountModIn19" },
        { 23, 22, "FreezeModDepthIn0" },
        { 23, -1, "InputGainModIn0" },
        { 27, 4, "Mod_FormantShiftModIn1" },
        { 27, 24, "Mod_FormantShiftModDepthIn1" },
        { 24, -1, "PitchIn" },
        { 24, -1, "ReferenceNoteShiftModIn0" },
        { 32, 281, "ToneModDepthIn19" },
        { 32, -1, "FilterMixModIn0" },
        { 37, 81, "OutputGainModDepthIn19" },
        { 37, -1, "CrushMixModIn0" },
        { 38, 125, "AttackSecModIn3" },
        { 38, -1, "CrossoverFreq1ModIn0" },
        { 38, -1, "MakeupGain_Band3ModIn0" },
        { 38, -1, "MakeupGainBand0ModIn0" },
        { 38, -1, "DelayMixModIn0" },
        { 39, 287, "Filter2QModIn5" },
        { 39, 481, "Filter3GainModDepthIn19" },
        { 39, -1, "ReverbMixModIn0" },
        { 39, -1, "InputGainModIn07" },
        { 39, -1, "inputgainmodin0" },
        { 39, -1, " InputGainModIn0" },
        { 39, -1, "InputGainModIn0 " },
        { 33, -1, "MixModIn0" },
        { 33, -1, "AudioOut0" },
        { 34, -1, "VoiceCountOptionModIn0" },
        { 34, -1, "ReverbSizeModDepthIn3" },
        { 36, 202, "RingShiftModModIn0" },
        { 36, -1, "RingShiftModIn0" },
        { 36, 149, "RingShiftFrequencyModDepthIn7" },
        { 35, -1, "DelayFilterbandWidthModIn0" },
        { 26, -1, "OscillatorShapeModIn20" },
        { 26, -1, "CarrierIn2" },
        { 26, -1, "" },
        { 26, -1, "5" },
        { 26, -1, "ERROR" },
        { 26, -1, "LPCResolutionModIn0" },
        { 7, -1, "AttackModDepth0" },
        { 163, 3, "GlobalDryAudioIn1" },
        { 163, -1, "globaldryaudioin1" },
        { 25, 2, "PitchIn" },
        { 25, -1, "pitchin" },
        { 164, 1, "1" },
        { 1, 4096, "4096" },
        { 0, -1, "AudioIn0" },
        { 166, -1, "AudioIn0" },
    };

    for (const auto& c : inputs)
        EXPECT_EQ (getInputChannelIndex (c.node, c.name), c.channel) << c.node << " " << c.name;

    // Inputs and outputs are looked up separately, so the input name "AudioIn0" is unknown among
    // the outputs of node 32.
    const NameCase outputs[] {
        { 26, 1, "AudioOut1" },
        { 28, -1, "AudioOut0" },
        { 3, 0, "MacroOut" },
        { 4, -1, "ModOut" },
        { 4, -1, "AudioOut0" },
        { 27, -1, "VocoderOut0" },
        { 27, -1, "AudioOutModProc0" },
        { 25, 3, "GlobalDryOut1" },
        { 25, -1, "ModulatorIn0" },
        { 32, -1, "AudioIn0" },
        { 2, 4096, "4096" },
    };

    for (const auto& c : outputs)
        EXPECT_EQ (getOutputChannelIndex (c.node, c.name), c.channel) << c.node << " " << c.name;
}

// Saved data that is not a plain number must not land on channel 0 of the
// graph's own input and output nodes.
TEST (ChannelNameTables, GraphIONodesTakeOnlyPlainNumbers)
{
    // A lenient conversion such as juce::String::getIntValue would turn "x" and the empty text
    // into 0. The last text is all digits but does not fit an int, and must be refused rather than
    // wrapped.
    for (const char* text : { "x", "", " 3", "3x", "+3", "-1", "1.5", "99999999999" })
    {
        EXPECT_EQ (getInputChannelIndex (164, text), -1) << text;
        EXPECT_EQ (getOutputChannelIndex (1, text), -1) << text;
    }

    EXPECT_EQ (getInputChannelIndex (165, "0"), 0);
    // The largest int is still accepted: the lookup checks that the text is a number, not that the
    // node has such a channel.
    EXPECT_EQ (getOutputChannelIndex (2, "2147483647"), 2147483647);
}

TEST (ChannelNameTables, NameMapsAreOrderedByCodePoint)
{
    const auto& indices = channelNameTables[carrierProcessorKind].inputChannelIndices;
    std::vector<juce::String> firstNames;

    // The loop ends on the number of collected names alone, so it needs a table with at least
    // seven entries; this one has 927.
    for (auto it = indices.begin(); firstNames.size() < 7; ++it)
        firstNames.push_back (it->first);

    // Code point order is not channel order. "ModDepthIn" comes before "ModIn" because D precedes
    // I, and "In10" directly follows "In1" and precedes "In2".
    EXPECT_EQ (firstNames, (std::vector<juce::String> { "CarrierIn0", "CarrierIn1", "FreezeIn", "MidiChannelIndex",
                                                        "ModLPCBlurModDepthIn0", "ModLPCBlurModDepthIn1",
                                                        "ModLPCBlurModDepthIn10" }));
    // For the same reason the last name ends in 9 and not in 19.
    EXPECT_EQ (indices.rbegin()->first, "UnvoicedAmountModIn9");
}

TEST (ChannelNameTables, NodeIndexForName)
{
    // The whole name has to match, including case: "SlotL" is known, while "SlotM" and an
    // all-lowercase name give -1.
    EXPECT_EQ (getNodeIndexForName ("TVKSimpleDelayNode_SlotL"), 156);
    EXPECT_EQ (getNodeIndexForName ("TVKSimpleDelayNode_SlotM"), -1);
    EXPECT_EQ (getNodeIndexForName ("TVKStereoSendNode_SlotA"), 31);
    EXPECT_EQ (getNodeIndexForName ("tvkcarrierprocessornode_main"), -1);
    EXPECT_EQ (getNodeIndexForName (""), -1);
}

// Lists the properties as "name=value" in stored order, so a comparison covers the order as well
// as the values. As everything becomes text, it does not tell the number 4096 from the string
// "4096".
juce::StringArray propertiesOf (const juce::ValueTree& tree)
{
    juce::StringArray texts;

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        texts.add (name.toString() + "=" + tree[name].toString());
    }

    return texts;
}

TEST (SavedConnections, NamesNodesAndChannelsAndReadsThemBack)
{
    struct Case
    {
        TVKConnectionEnds connection;
        juce::StringArray saved;
    };

    // Each end is saved by the rule of its own node. In the first case the same channel 4096 is
    // written as "4096" for the MIDI input node, which has no table, and as "MidiChannelIndex" for
    // node 25. In the third, channel 242 of node 32 is the first channel of the "Tone" block.
    const Case cases[] {
        { { 2, 4096, 25, 4096 },
          { "SourceNode=MidiInputNode", "SourceChannel=4096", "DestinationNode=TVKVocoderPitchCorrectionNode_Main",
            "DestinationChannel=MidiChannelIndex" } },
        { { 25, 2, 163, 2 },
          { "SourceNode=TVKVocoderPitchCorrectionNode_Main", "SourceChannel=GlobalDryOut0",
            "DestinationNode=TVKVocoderOutputNode_Main", "DestinationChannel=GlobalDryAudioIn0" } },
        { { 3, 0, 32, 242 },
          { "SourceNode=TVKMacroNode_Macro_1", "SourceChannel=MacroOut", "DestinationNode=TVKCrushDistortionNode_SlotA",
            "DestinationChannel=ToneModIn0" } },
        { { 23, 8, 27, 2 },
          { "SourceNode=TVKModulatorInputNode_Main", "SourceChannel=FreezeOut",
            "DestinationNode=TVKModulatorProcessorNode_Main", "DestinationChannel=FreezeIn" } },
        { { 163, 1, 164, 1 },
          { "SourceNode=TVKVocoderOutputNode_Main", "SourceChannel=AudioOut1", "DestinationNode=AudioOutputNode",
            "DestinationChannel=1" } },
    };

    for (const auto& c : cases)
    {
        const auto saved = makeSavedConnection (c.connection);
        EXPECT_TRUE (saved.hasType ("Connection"));
        EXPECT_EQ (propertiesOf (saved), c.saved);

        const auto loaded = readSavedConnection (saved);
        // Must stop the test when loading fails, because the optional is dereferenced next.
        ASSERT_TRUE (loaded.has_value());
        EXPECT_EQ (*loaded, c.connection);
    }
}

TEST (SavedConnections, UnknownNodesAndChannelsAreSkippedAndTheRestLoad)
{
    // Writes the four texts directly instead of going through makeSavedConnection, so an entry can
    // hold names that do not exist in the tables.
    auto entry = [] (const char* sourceNode, const char* sourceChannel, const char* destinationNode,
                     const char* destinationChannel)
    {
        juce::ValueTree saved ("Connection");
        saved.setProperty ("SourceNode", sourceNode, nullptr);
        saved.setProperty ("SourceChannel", sourceChannel, nullptr);
        saved.setProperty ("DestinationNode", destinationNode, nullptr);
        saved.setProperty ("DestinationChannel", destinationChannel, nullptr);
        return saved;
    };

    juce::ValueTree connections ("Connections");
    // The first of the two entries that load: "ReverbDecay" starts at 162, so source 5 is channel
    // 167 of node 44.
    connections.appendChild (
        entry ("TVKMacroNode_Macro_1", "MacroOut", "TVKSimpleReverbNode_SlotB", "ReverbDecayModIn5"), nullptr);
    // The node exists but has no "InputGain" key, so the channel name is unknown.
    connections.appendChild (
        entry ("TVKMacroNode_Macro_1", "MacroOut", "TVKModulatorInputNode_Main", "InputGainModIn0"), nullptr);
    // Here the node name is the unknown part, as there is no "SlotM".
    connections.appendChild (entry ("TVKMacroNode_Macro_1", "MacroOut", "TVKSimpleDelayNode_SlotM", "DelayTimeModIn0"),
                             nullptr);
    // The input node takes only plain numbers as channels, so "x" is refused.
    connections.appendChild (entry ("AudioInputNode", "x", "TVKModulatorInputNode_Main", "AudioIn0"), nullptr);
    connections.appendChild (
        entry ("TVKLPCVocoderNode_Main", "AudioOut0", "TVKStereoSendNode_EffectsBank1_Input", "AudioIn0"), nullptr);
    // "ERROR" is what saving writes for a channel without a name; it must not resolve to a channel
    // when read.
    connections.appendChild (entry ("TVKMacroNode_Macro_2", "MacroOut", "TVKCarrierProcessorNode_Main", "ERROR"),
                             nullptr);
    // An entry of another type, followed by one of the right type with no properties at all.
    connections.appendChild (juce::ValueTree ("NotAConnection"), nullptr);
    connections.appendChild (juce::ValueTree ("Connection"), nullptr);
    // A valid entry after all the bad ones shows that a refused entry does not end the loading.
    connections.appendChild (makeSavedConnection ({ 23, 8, 26, 5 }), nullptr);

    std::vector<TVKConnectionEnds> loaded;

    // readSavedConnection returns an empty optional for an entry it cannot resolve, and the loop
    // simply moves on to the next child.
    for (const auto& child : connections)
        if (const auto connection = readSavedConnection (child))
            loaded.push_back (*connection);

    // The loaded connections keep the order in which they were saved.
    EXPECT_EQ (loaded, (std::vector<TVKConnectionEnds> { { 3, 0, 44, 167 }, { 23, 8, 26, 5 } }));
}

TEST (SavedConnections, AChannelWithoutANameSavesAsErrorAndDoesNotLoad)
{
    // Channel 926 is one past the last modulation channel of node 26. Saving does not fail but
    // writes "ERROR", so the connection is dropped only when it is loaded.
    const auto saved = makeSavedConnection ({ 3, 0, 26, 926 });
    EXPECT_EQ (saved["DestinationChannel"].toString(), "ERROR");
    EXPECT_FALSE (readSavedConnection (saved).has_value());

    // Node 0 lies outside the graph, so here the node name itself becomes "ERROR". The valid
    // destination does not rescue the entry: both ends have to resolve.
    const auto outsideGraph = makeSavedConnection ({ 0, 0, 26, 5 });
    EXPECT_EQ (outsideGraph["SourceNode"].toString(), "ERROR");
    EXPECT_FALSE (readSavedConnection (outsideGraph).has_value());
}
} // namespace
