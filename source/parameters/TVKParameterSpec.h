#pragma once

#include <array>
#include <functional>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include "constants/TVKModulationKeys.h"
#include "constants/TVKParameterIdentifiers.h"
#include "parameters/TVKParameterCustomCurves.h"

/** What the system knows of one host parameter before it exists: the catalogue
    record of its names, identifier, node row, modulation facts and display
    mappings. Records are built afresh by getParameterSpec on every call, on the
    message thread (construction and editor use); never on the audio thread. */

/** One way of showing and editing a parameter: converter kind, declared
    numbers, default, range and the two text conversions (each owning its own
    converter). */
struct TVKParameterMapping
{
    juce::Identifier kind;
    float start = 0.0f;
    float end = 1.0f;
    float interval = 0.0f;
    float skew = 1.0f;
    float defaultValue = 0.0f;
    juce::NormalisableRange<double> range;
    std::function<juce::String (float value, bool withUnit)> valueToText;
    std::function<float (const juce::String&)> textToValue;
};

/** Node-state property names of one modulation source's connection to a
    parameter, by modulation property kind (amount, bypass, bipolar, remap skew,
    depth range). */
struct TVKModulationSlotKeys
{
    std::array<juce::String, 5> names;
};

struct TVKParameterSpec
{
    juce::String shortName;
    juce::String name;
    juce::String parameterID;
    int nodeID = 0;
    int indexInNode = 0;
    juce::String key;
    int versionHint = 0;
    bool isModulatable = false;
    int firstModulationChannel = -1;
    juce::String modAmountKey;
    juce::String modBypassKey;
    juce::String modBiPolarKey;
    juce::String modRemapSkewKey;
    juce::String depthModRangeKey;
    int defaultMapping = 0;
    bool hasMultipleMappings = false;
    juce::Identifier currentMappingKey;
    juce::Array<TVKParameterMapping> mappings;
    std::vector<TVKModulationSlotKeys> modulationSlotKeys;

    /** The modulation key of kind 0 to 4; empty for any other kind. */
    [[nodiscard]] juce::String getModulationKey (int kind) const;

    /** Sets the five modulation keys from `key`, or clears them when the
        parameter is not modulatable. */
    void setModulationKeysFromKey();

    /** Sets hasMultipleMappings and currentMappingKey from the mappings. */
    void setMappingFactsFromMappings();
};

/** The number of host parameters; catalogue indices run from 0 to this - 1. */
inline constexpr int numCatalogueParameters = TVKConstants::numHostParameters;

/** The record of catalogue index 0 to 1149; the empty record for any other
    index. */
[[nodiscard]] TVKParameterSpec getParameterSpec (int catalogueIndex);

/** The catalogue indices of a node's parameters in ascending order; empty for
    a node without parameters or a number outside 1 to 165. */
[[nodiscard]] juce::Array<int> getCatalogueIndicesForNode (int nodeNumber);

/** A mapping over a framework range (skew as declared, not symmetric) with
    both text functions built from one converter class. */
template <typename Converter>
TVKParameterMapping makeParameterMapping (const juce::Identifier& kind, float start, float end, float interval,
                                          float skew, float defaultValue)
{
    TVKParameterMapping mapping;
    mapping.kind = kind;
    mapping.start = start;
    mapping.end = end;
    mapping.interval = interval;
    mapping.skew = skew;
    mapping.defaultValue = defaultValue;
    mapping.range = juce::NormalisableRange<double> (start, end, interval, skew);
    mapping.valueToText = Converter (mapping.range);
    mapping.textToValue = Converter (mapping.range);
    return mapping;
}

/** A mapping over a custom curve (Curve is TVKParameterCustomCurve_Hz or
    TVKParameterCustomCurve_TimeInverted): interval 0, the curve exponent kept
    as the skew, no snap function. */
template <typename Converter, typename Curve>
TVKParameterMapping makeCurveParameterMapping (const juce::Identifier& kind, float start, float end,
                                               float curveExponent, float defaultValue)
{
    const Curve curve (curveExponent);

    TVKParameterMapping mapping;
    mapping.kind = kind;
    mapping.start = start;
    mapping.end = end;
    mapping.interval = 0.0f;
    mapping.skew = curveExponent;
    mapping.defaultValue = defaultValue;
    mapping.range = juce::NormalisableRange<double> (start, end, curve.from0to1(), curve.to0to1());
    mapping.valueToText = Converter (mapping.range);
    mapping.textToValue = Converter (mapping.range);
    return mapping;
}
