/*
 * Runs the block frame shared by the modulation sources: a derived class computes one value, and
 * the frame spreads it over the output channel, records it in the history and resets the per-voice
 * block values. The song position is looked up on demand and cached until the block ends. The
 * static helpers turn positions into phases, round stored numbers, find note-ons and write voice
 * tables with bounds checks.
 */
#include "nodes/modulators/TVKModulationSourceNode.h"

#include <climits>
#include <cmath>

#include "parameters/TVKParameter.h"

namespace
{
// Just below 1, so a clamped phase stays inside the half-open cycle.
constexpr double lastPhaseBeforeWrap = 0.9999999999999998;
constexpr double secondsPerMinute = 60.0;
constexpr juce::uint8 statusMask = 0xf0;
constexpr juce::uint8 noteOnStatus = 0x90;

double secondsOf (const juce::AudioPlayHead::PositionInfo& position, double hostSampleRate, double hostBpm) noexcept
{
    if (const auto seconds = position.getTimeInSeconds())
        return *seconds;

    if (const auto beats = position.getPpqPosition())
    {
        // The position's own tempo wins over the passed one. For example, 8 beats at 120 bpm give
        // 8 * 60 / 120 = 4 seconds; a tempo of 0 or less falls through to the sample position.
        const auto bpm = position.getBpm().hasValue() ? *position.getBpm() : hostBpm;

        if (bpm > 0.0)
            return *beats * secondsPerMinute / bpm;
    }

    if (const auto samples = position.getTimeInSamples())
        if (hostSampleRate > 0.0)
            return static_cast<double> (*samples) / hostSampleRate;

    return 0.0;
}

bool isNoteOnWithVelocity (const juce::MidiMessageMetadata& event) noexcept
{
    // The mask drops the channel, so 0x93 matches as 0x90. In MIDI a note-on with velocity 0 means
    // note-off, hence the check of the third byte.
    return event.numBytes >= 3 && (event.data[0] & statusMask) == noteOnStatus && event.data[2] != 0;
}
} // namespace

TVKModulationSourceNode::TVKModulationSourceNode (int nodeIdToUse, int nodeKindToUse, int numAudioInputs,
                                                  int numHistories, TVKProcessorInterface* processorInterface)
    : TVKProcessorNodeBase (nodeIdToUse, nodeKindToUse,
                            makeBuses (numAudioInputs + channelsPerRow * getRowCountForKind (nodeKindToUse), 1),
                            processorInterface),
      readout (numHistories)
{
    jassert (getParameterHandler().getNumRows() <= maxRows);
}

void TVKModulationSourceNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    TVKProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
    historyWriter.reset (sampleRate);
}

//==============================================================================
void TVKModulationSourceNode::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();
    // Must come before the fill, which overwrites channel 0 of the same buffer the source reads
    // its inputs from.
    const auto value = computeBlockValue (buffer, midi);

    if (buffer.getNumChannels() > 0)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), value, numSamples);

    historyWriter.push (value, numSamples, readout);

    auto& voiced = getVoicedModsHandler();

    // Cleared after the block, so a voice that writes nothing in the next one reads as having no
    // value instead of repeating an old one.
    for (int voice = 0; voice < voiced.numVoices; ++voice)
        setVoiceValue (voiced.valuesThisBlock, voice, voiced.noValue);

    // The next block asks the play head again.
    hostSecondsThisBlock = false;
}

//==============================================================================
const juce::Identifier& TVKModulationSourceNode::getMappingKind (int row,
                                                                 const juce::Identifier& fallback) const noexcept
{
    const auto* parameter = parameterHandler->getParameter (row);
    return parameter != nullptr ? parameter->getCurrentMapping().kind : fallback;
}

double TVKModulationSourceNode::getHostPositionSeconds() noexcept
{
    if (hostSecondsThisBlock)
        return hostSeconds;

    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            // The play head counts the host's samples, not the oversampled graph's.
            const auto* host = processor != nullptr ? processor->getAudioProcessor() : nullptr;
            // At a 48 kHz host rate, sample 48000 is second 1; dividing by a doubled graph rate of
            // 96 kHz would give 0.5. The node's own rate serves only when the host's is
            // unavailable.
            const auto hostRate =
                host != nullptr && host->getSampleRate() > 0.0 ? host->getSampleRate() : getSampleRate();
            const auto seconds = secondsOf (*position, hostRate, static_cast<double> (defaultBpm));
            hostSeconds = std::isfinite (seconds) ? seconds : 0.0;
            hostSecondsThisBlock = true;
            hostSecondsKnown = true;
            return hostSeconds;
        }
    }

    // The per-block flag stays unset on this path, so a later call in the same block asks the play
    // head again.
    return hostSecondsKnown ? hostSeconds : 0.0;
}

double TVKModulationSourceNode::wrapPhase (double cycles) noexcept
{
    if (! std::isfinite (cycles))
        return 0.0;

    // A tiny negative fraction rounds up to 1; the clamp keeps it inside the cycle.
    return juce::jlimit (0.0, lastPhaseBeforeWrap, cycles - std::floor (cycles));
}

int TVKModulationSourceNode::roundToIndex (double value) noexcept
{
    // NaN is caught first, because neither the clamp nor the cast to int gives it a defined
    // result.
    if (std::isnan (value))
        return 0;

    // Clamping precedes the cast, as converting a double outside the int range is undefined
    // behaviour. 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int> (
        std::round (juce::jlimit (static_cast<double> (INT_MIN), static_cast<double> (INT_MAX), value)));
}

bool TVKModulationSourceNode::hasNoteOn (const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
        if (isNoteOnWithVelocity (event))
            return true;

    return false;
}

int TVKModulationSourceNode::countNoteOns (const juce::MidiBuffer& midi) noexcept
{
    int count = 0;

    for (const auto event : midi)
        if (isNoteOnWithVelocity (event))
            ++count;

    return count;
}

void TVKModulationSourceNode::setVoiceValue (std::vector<float>& table, int voice, float value) noexcept
{
    if (voice >= 0 && static_cast<size_t> (voice) < table.size())
        table[static_cast<size_t> (voice)] = value;
}
