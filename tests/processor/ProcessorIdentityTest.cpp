/*
 * Checks the fixed answers the processor gives a host: which bus layouts it accepts, the editor it
 * makes, its name, programs, version and buses, and the text that stands for a parameter in each
 * wrapper format. No audio is processed here. The table-driven tests use EXPECT, so one failing
 * row does not hide the rows after it.
 */
#include <memory>

#include <gtest/gtest.h>

#include "interface/TVKPluginIdentity.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKParameterIDs.h"

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;
const auto disabled = juce::AudioChannelSet::disabled();
const auto mono = juce::AudioChannelSet::mono();
const auto stereo = juce::AudioChannelSet::stereo();

// The position in each list becomes the bus index, so the first input is the main one and the
// second the sidechain. An empty list gives a layout without any bus in that direction, which is a
// different case from a bus that is present but disabled.
Layout makeLayout (std::initializer_list<juce::AudioChannelSet> inputs,
                   std::initializer_list<juce::AudioChannelSet> outputs)
{
    Layout layout;
    for (const auto& set : inputs)
        layout.inputBuses.add (set);
    for (const auto& set : outputs)
        layout.outputBuses.add (set);
    return layout;
}

struct LayoutCase
{
    const char* name;
    Layout layout;
    bool accepted;
};

TEST (ProcessorIdentity, BusLayoutRule)
{
    const LayoutCase cases[] {
        { "stereo in, stereo sidechain, stereo out", makeLayout ({ stereo, stereo }, { stereo }), true },
        { "mono in, mono sidechain, stereo out", makeLayout ({ mono, mono }, { stereo }), true },
        { "stereo in, no sidechain", makeLayout ({ stereo, disabled }, { stereo }), true },
        { "only one input bus", makeLayout ({ mono }, { stereo }), true },
        { "main input disabled", makeLayout ({ disabled, stereo }, { stereo }), false },
        { "no input bus at all", makeLayout ({}, { stereo }), false },
        { "mono output", makeLayout ({ stereo, stereo }, { mono }), false },
        { "no output bus", makeLayout ({ stereo, stereo }, {}), false },
        { "5.1 main input", makeLayout ({ juce::AudioChannelSet::create5point1(), disabled }, { stereo }), false },
        { "quad sidechain", makeLayout ({ stereo, juce::AudioChannelSet::quadraphonic() }, { stereo }), false },
    };

    // One processor can serve all rows because isBusesLayoutSupported only answers a question; no
    // row's layout is applied.
    OrviaAudioProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.accepted) << c.name;
}

TEST (ProcessorIdentity, MakesAnEditorForItself)
{
    OrviaAudioProcessor processor (TVKGraphAssembly::inputsAndOutputsOnly);
    // The caller owns the editor. It is declared after the processor and therefore destroyed
    // first, as JUCE requires: a dying editor still reports to its processor.
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), &processor);
    EXPECT_EQ (processor.getActiveEditor(), editor.get());
}

TEST (ProcessorIdentity, AnswersTheHostsQuestions)
{
    OrviaAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Orvia");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "None");
    // Index 7 lies beyond the single program, yet gives the same name as index 0.
    EXPECT_EQ (processor.getProgramName (7), "None");
    // The cast yields the address of the VST3ClientExtensions base inside the processor, which
    // need not equal the address of the processor itself.
    EXPECT_EQ (processor.getVST3ClientExtensions(), static_cast<juce::VST3ClientExtensions*> (&processor));
    EXPECT_EQ (getPluginVersionString(), "1.2.0r1");

    // Fatal on mismatch, because the getBus calls below are dereferenced at once.
    ASSERT_EQ (processor.getBusCount (true), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // Two main channels plus two sidechain channels.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 4);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorIdentity, AaxParameterIdTransform)
{
    const juce::String id31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    ASSERT_EQ (id31.length(), 31);

    struct Case
    {
        juce::String id;
        juce::String expected;
    };
    // The transform keeps the last 31 characters and reverses them. With id31 + "5" the leading A
    // goes, so the result starts at the 5 and ends at B; with "xy" in front exactly those two go
    // and the result equals that of id31 alone.
    const Case cases[] {
        { "abc", "cba" },
        { id31, "43210ZYXWVUTSRQPONMLKJIHGFEDCBA" },
        { id31 + "5", "543210ZYXWVUTSRQPONMLKJIHGFEDCB" },  // 32 characters lose the first
        { "xy" + id31, "43210ZYXWVUTSRQPONMLKJIHGFEDCBA" }, // 33 characters lose the first two
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TVKParameterIDs::toAaxParameterId (c.id), c.expected) << c.id;
}

TEST (ProcessorIdentity, ParameterIdsInTheHostWrappers)
{
    OrviaAudioProcessor processor;
    using Wrapper = juce::AudioProcessor::WrapperType;
    const juce::String outputGain = "TVKVocoderOutputNode_Main_OutputGain";

    // Stays -1 if no parameter carries the ID, and the assertion after the loop then stops the
    // test before the index is used.
    int outputGainIndex = -1;
    for (const auto* parameter : processor.getParameters())
        if (dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter)->paramID == outputGain)
            outputGainIndex = parameter->getParameterIndex();
    ASSERT_GE (outputGainIndex, 0);

    for (const auto wrapper : { Wrapper::wrapperType_VST3, Wrapper::wrapperType_VST })
        EXPECT_EQ (TVKParameterIDs::getHostParameterId (processor, outputGainIndex, wrapper), outputGain);

    // 36 characters: reversed, the first five lost.
    EXPECT_EQ (TVKParameterIDs::getHostParameterId (processor, outputGainIndex, Wrapper::wrapperType_AAX),
               "niaGtuptuO_niaM_edoNtuptuOredoc");

    // Outside the list the index comes back as decimal text, in every wrapper.
    for (const auto wrapper : { Wrapper::wrapperType_VST3, Wrapper::wrapperType_AAX })
    {
        // 1150 has to stay past the end of the parameter list for this case to hold. The AAX
        // result is "1150" and not "0511", so the fallback text is not reversed.
        EXPECT_EQ (TVKParameterIDs::getHostParameterId (processor, 1150, wrapper), "1150");
        EXPECT_EQ (TVKParameterIDs::getHostParameterId (processor, -3, wrapper), "-3");
    }
}
} // namespace
