#include "processor/TVKProcessorBase.h"

#include "processor/TVKStateBlock.h"

namespace
{
const juce::Identifier presetRootType { "Orvia" };
const juce::Identifier sessionPresetMetaType { "session_preset_meta" };
} // namespace

TVKProcessorBase::TVKProcessorBase()
{
    fadeOut = std::make_unique<TVKFunctionalFadeOut>();
    fadeOut->fadeSeconds = processorFadeSeconds;
    fadeOut->holdSamples = 0;

    cpuLoadMeasurer = std::make_unique<TVKCpuLoadMeasurer>();
    busWorkBuffer = std::make_unique<TVKBusWorkBuffer> (this);

    checkForUpdates();
}

TVKProcessorBase::~TVKProcessorBase() = default;

void TVKProcessorBase::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    preparedBlockSize = juce::jmax (0, samplesPerBlock);
    fadeOut->prepare (static_cast<float> (sampleRate), static_cast<float> (samplesPerBlock));
    cpuLoadMeasurer->reset (sampleRate, samplesPerBlock);
    busWorkBuffer->workBuffer.setSize (TVKBusWorkBuffer::numWorkChannels, juce::jmax (0, samplesPerBlock), false, false, false);
    resetDryDelay (getLatencySamples());
}

void TVKProcessorBase::releaseResources()
{
}

void TVKProcessorBase::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
}

void TVKProcessorBase::resetDryDelay (int delaySamples)
{
    dryDelaySamples = juce::jmax (0, delaySamples);
    dryBufferLength = dryDelaySamples + 1;
    dryDelayBuffer.setSize (2, dryBufferLength, false, true, false);
    dryDelayBuffer.clear();
    dryWriteIndex = 0;
}

TVKProcessorBase::BusChannelMap TVKProcessorBase::mapBuses (int numBufferChannels) const
{
    BusChannelMap map;

    for (int busIndex = 0; busIndex < getBusCount (true); ++busIndex)
    {
        const auto* bus = getBus (true, busIndex);
        const auto layout = bus->getCurrentLayout();
        const auto isMono = layout == juce::AudioChannelSet::mono();
        const auto isStereo = layout == juce::AudioChannelSet::stereo();

        if (! isMono && ! isStereo)
            continue;

        const auto left = bus->getChannelIndexInProcessBlockBuffer (0);
        const auto right = isStereo ? bus->getChannelIndexInProcessBlockBuffer (1) : left;

        if (bus->getName() == busWorkBuffer->inputBusName)
        {
            map.mainLeft = left;
            map.mainRight = right;
        }
        else
        {
            map.sideLeft = left;
            map.sideRight = right;
        }
    }

    for (auto* index : { &map.mainLeft, &map.mainRight, &map.sideLeft, &map.sideRight })
        if (*index >= numBufferChannels)
            *index = -1;

    return map;
}

void TVKProcessorBase::fillWorkBuffer (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    const auto map = mapBuses (buffer.getNumChannels());
    const int sources[] { map.mainLeft, map.mainRight, map.sideLeft, map.sideRight };
    auto& work = busWorkBuffer->workBuffer;

    for (int channel = 0; channel < TVKBusWorkBuffer::numWorkChannels; ++channel)
    {
        const auto source = sources[channel];

        if (source < 0 || buffer.hasBeenCleared())
            juce::FloatVectorOperations::clear (work.getWritePointer (channel), numSamples);
        else
            juce::FloatVectorOperations::copy (work.getWritePointer (channel), buffer.getReadPointer (source), numSamples);
    }
}

void TVKProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ignoreUnused (midi);
    const auto numSamples = juce::jmin (buffer.getNumSamples(), busWorkBuffer->workBuffer.getNumSamples());

    audioHasRun = true;
    playheadJumped = false;
    dryBufferClearRequest = true;

    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition())
            if (const auto bpm = position->getBpm())
                hostBpm = static_cast<float> (*bpm);

    if (cpuLoadMeasurer->enabled)
        cpuLoadMeasurer->beginBlock (preparedBlockSize);

    const juce::ScopedNoDenormals flushDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    fillWorkBuffer (buffer, numSamples);

    // Until the graph runs, the main input passes straight to the output.
    const auto& work = busWorkBuffer->workBuffer;
    const auto outputs = juce::jmin (2, buffer.getNumChannels());
    for (int channel = 0; channel < outputs; ++channel)
        buffer.copyFrom (channel, 0, work, channel, 0, numSamples);

    fadeOut->holdSamples = getLatencySamples();

    if (buffer.getNumChannels() >= 2)
        fadeOut->process (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);

    if (fadeOut->fadeOutFinished)
    {
        fadeOut->fadeOutFinished = false;
        fadeOutFinished.signal();
        suspendProcessing (true);
    }

    if (cpuLoadMeasurer->enabled)
        cpuLoadMeasurer->endBlock();
}

void TVKProcessorBase::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (dryBufferClearRequest)
    {
        dryDelayBuffer.clear();
        dryBufferClearRequest = false;
    }

    const auto numInputs = getTotalNumInputChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numInputs != 1 && numInputs != 2)
        return;

    const auto numDelayed = juce::jmin (numInputs, buffer.getNumChannels());

    if (numSamples >= 1 && dryDelaySamples >= 1)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            auto readIndex = dryWriteIndex - dryDelaySamples;
            if (readIndex < 0)
                readIndex += dryBufferLength;

            for (int channel = 0; channel < numDelayed; ++channel)
            {
                auto* samples = buffer.getWritePointer (channel);
                dryDelayBuffer.setSample (channel, dryWriteIndex, samples[i]);
                samples[i] = dryDelayBuffer.getSample (channel, readIndex);
            }

            if (++dryWriteIndex >= dryBufferLength)
                dryWriteIndex = 0;
        }
    }

    if (numInputs == 1 && getTotalNumOutputChannels() == 2 && buffer.getNumChannels() >= 2 && numSamples >= 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
}

void TVKProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root (presetRootType);
    auto* presetMeta = root.createNewChildElement (sessionPresetMetaType.toString());
    presetMeta->setAttribute ("preset_file_path", juce::String());
    presetMeta->setAttribute ("preset_file_name", "Default");
    presetMeta->setAttribute ("preset_file_pack", juce::String());
    presetMeta->setAttribute ("preset_file_uid", "NA");

    TVKStateBlock::write (root, destData);
}

void TVKProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    // Nothing of the state is applied yet: the preset tree and session
    // information are restored once those managers exist.
    juce::ignoreUnused (TVKStateBlock::read (data, sizeInBytes));
}

void TVKProcessorBase::endChangeAndFadeIn()
{
    const juce::ScopedLock lock (getCallbackLock());
    suspendProcessing (false);
    fadeOut->requestFadeIn();
}

void TVKProcessorBase::beginChangeWithFadeOut()
{
    {
        const juce::ScopedLock lock (getCallbackLock());
        fadeOut->requestFadeOut();
    }

    if (audioHasRun && juce::MessageManager::existsAndIsCurrentThread())
        fadeOutFinished.wait (fadeOutWaitMilliseconds);
}

float TVKProcessorBase::getCpuLoad() { return cpuLoadMeasurer->getLoad(); }
void TVKProcessorBase::setCpuLoadMeasuring (bool shouldMeasure) { cpuLoadMeasurer->enabled = shouldMeasure; }
float TVKProcessorBase::getHostBpm() { return hostBpm; }
bool TVKProcessorBase::didPlayheadJump() { return playheadJumped; }

void TVKProcessorBase::checkForUpdates()
{
    // The update check needs the thread pools and the request manager; until
    // they exist there is nothing to run it on.
}

void TVKProcessorBase::setOutputClippingEnabled (bool shouldClip) { outputClippingEnabled = shouldClip; }
void TVKProcessorBase::setInternalMidiOutputEnabled (bool shouldOutput) { internalMidiOutputEnabled = shouldOutput; }
