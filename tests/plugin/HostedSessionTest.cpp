/*
 * Sets three parameters on one instance, saves its state, deletes it and restores the state in a
 * second one. The restored values are compared within a small tolerance, while the second save
 * must match the first byte for byte.
 */
#include <gtest/gtest.h>

#include "TVKHostedPlugin.h"

// A host session through JUCE's hosting: what one instance saves, a new
// instance restores, and saving again gives the same bytes.
namespace
{
using Format = TVKHostedPlugin::Format;

class HostedSession : public ::testing::TestWithParam<Format>
{
protected:
    // Returns null on failure: a fatal assertion can't be used in a function that returns a value,
    // so callers assert on the result themselves.
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto loaded =
            TVKHostedPlugin::load (TVKHostedPlugin::getBuiltPluginFile (GetParam()), GetParam(), 44100.0, 512);
        EXPECT_NE (loaded.instance, nullptr) << loaded.error;
        return std::move (loaded.instance);
    }
};

std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "VST3" : "VST2";
}

TEST_P (HostedSession, ANewInstanceRestoresTheParametersAndSavesTheSameBytes)
{
    const char* identifiers[] = { "TVKVocoderOutputNode_Main_OutputGain", "TVKMacroNode_Macro_1_Macro",
                                  "TVKSimpleEQNode_SlotE_Filter2Freq" };
    // Matched to the identifiers by index, so both arrays must keep the same length and order.
    const float values[] = { 0.3f, 0.85f, 0.125f };

    auto first = load();
    ASSERT_NE (first, nullptr);
    for (size_t i = 0; i < std::size (identifiers); ++i)
    {
        auto* parameter = TVKHostedPlugin::findParameter (*first, identifiers[i]);
        ASSERT_NE (parameter, nullptr) << identifiers[i];
        parameter->setValueNotifyingHost (values[i]);
    }

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    // Gone before the second instance loads, so the values can't come from a live first instance.
    first.reset();

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    for (size_t i = 0; i < std::size (identifiers); ++i)
        EXPECT_NEAR (TVKHostedPlugin::findParameter (*second, identifiers[i])->getValue(), values[i], 1.0e-6f)
            << identifiers[i];

    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_EQ (again, saved);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedSession, ::testing::Values (Format::vst3, Format::vst2), formatName);
} // namespace
