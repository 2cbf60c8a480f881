#include "parameters/catalogue/TVKCatalogueEntries.h"

#include "parameters/TVKTextToValue.h"

namespace TVKParameterCatalogue
{
namespace
{
namespace Kinds = TVKConverterKinds;

enum class DelayMappings
{
    gain,
    fraction,
    timeAndSync,
    filterFrequency
};

struct DelayRow
{
    const char* key;
    const char* shortName;
    DelayMappings mappings;
    float defaultValue; // of a single mapping; the delay time has two defaults of its own
};

constexpr float gainFloorDb = -48.0f;
constexpr float gainCeilingDb = 12.0f;

constexpr float shortestDelaySeconds = 0.001f;
constexpr float longestDelaySeconds = 2.0f;
constexpr float delayTimeSkew = 0.5f;
constexpr float defaultDelaySeconds = 0.125f;

// Divisions "1/128" to "1 Bar D"; the default "1/8".
constexpr float lastDelayDivision = 22.0f;
constexpr float defaultDelayDivision = 12.0f;
constexpr int syncRateMappingIndex = 1;

constexpr float filterLowHz = 20.0f;
constexpr float filterHighHz = 20000.0f;
constexpr float filterCurve = 3.0f;

// In row order; the width and the filter bandwidth share their short name.
constexpr DelayRow delayRows[] {
    {"InputGain", "Input", DelayMappings::gain, 0.0f},
    {"OutputGain", "Output", DelayMappings::gain, 0.0f},
    {"DelayMix", "Mix", DelayMappings::fraction, 0.5f},
    {"DelayTime", "Time", DelayMappings::timeAndSync, 0.0f},
    {"DelayFeedbackNorm", "Feedback", DelayMappings::fraction, 0.5f},
    {"DelayWidth", "Width", DelayMappings::fraction, 0.0f},
    {"DelayFilterFrequency", "Freq", DelayMappings::filterFrequency, 650.0f},
    {"DelayFilterBandWidth", "Width", DelayMappings::fraction, 0.5f},
    {"DelayDuckAmount", "Duck Amount", DelayMappings::fraction, 0.0f},
    {"DelayDuckTime", "Duck Time", DelayMappings::fraction, 0.5f},
};

const DelayRow* findDelayRow (const juce::String& key)
{
    for (const auto& row : delayRows)
        if (key == row.key)
            return &row;

    return nullptr;
}

void addDelayMappings (TVKParameterSpec& spec, const DelayRow& row)
{
    auto& mappings = spec.mappings;

    switch (row.mappings)
    {
        case DelayMappings::gain:
            mappings.add (makeParameterMapping<TVKTextToValue_Decibel> (Kinds::decibel, gainFloorDb, gainCeilingDb,
                                                                        0.0f, 1.0f, row.defaultValue));
            break;
        case DelayMappings::fraction:
            mappings.add (
                makeParameterMapping<TVKTextToValue_Percent> (Kinds::percent, 0.0f, 1.0f, 0.0f, 1.0f, row.defaultValue));
            break;
        case DelayMappings::timeAndSync:
            mappings.add (makeParameterMapping<TVKTextToValue_Time> (Kinds::time, shortestDelaySeconds,
                                                                     longestDelaySeconds, 0.0f, delayTimeSkew,
                                                                     defaultDelaySeconds));
            mappings.add (makeParameterMapping<TVKTextToValue_SyncRate> (Kinds::syncRate, 0.0f, lastDelayDivision,
                                                                         1.0f, 1.0f, defaultDelayDivision));
            spec.defaultMapping = syncRateMappingIndex;
            break;
        case DelayMappings::filterFrequency:
            mappings.add (makeCurveParameterMapping<TVKTextToValue_Hz, TVKParameterCustomCurve_Hz> (
                Kinds::hz, filterLowHz, filterHighHz, filterCurve, row.defaultValue));
            break;
    }
}
} // namespace

void fillDelayEntry (TVKParameterSpec& spec, int slot)
{
    jassert (juce::isPositiveAndBelow (slot, TVKConstants::numEffectSlots));
    const auto* row = findDelayRow (spec.key);

    if (row == nullptr)
    {
        jassertfalse;
        addProvisionalEffectMappings (spec);
        return;
    }

    const auto slotLetter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
    spec.shortName = row->shortName;
    spec.name = "Delay " + slotLetter + " " + spec.shortName;
    addDelayMappings (spec, *row);
}
} // namespace TVKParameterCatalogue
