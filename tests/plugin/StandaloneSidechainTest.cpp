#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

// The standalone app's holder, from the patched copy of the client module.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "constants/TVKNodeNames.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/TVKProcessorNodeBase.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "orvia_test/FramePitch.h"
#include "orvia_test/Signals.h"
#include "processor/OrviaAudioProcessor.h"
#include "processor/TVKStandaloneSidechainNotice.h"
#include "services/TVKActionableIssueManager.h"
#include "support/TestEnvironment.h"

using namespace orvia::test;

// The standalone app as it plays the processor: the framework's holder (as
// patched) with its device manager, player and input muting, driven by an
// audio device of the test's own that hands it blocks of as many inputs as
// it has, as a device's thread would. "External" takes its carrier from the
// sidechain, which in the app is the device's inputs 3 and 4.
namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;
const juce::String deviceTypeName = "Orvia test";
const juce::String deviceName = "Orvia test device";

class TestDevice final : public juce::AudioIODevice
{
public:
    explicit TestDevice (int inputs) : juce::AudioIODevice (deviceName, deviceTypeName), numInputs (inputs) {}
    ~TestDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override
    {
        juce::StringArray names;
        for (int channel = 0; channel < numInputs; ++channel)
            names.add ("In " + juce::String (channel + 1));
        return names;
    }

    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double, int) override
    {
        activeInputs = inputs;
        activeInputs.setRange (numInputs, juce::jmax (0, activeInputs.getHighestBit() + 1 - numInputs), false);
        activeOutputs = outputs;
        activeOutputs.setRange (2, juce::jmax (0, activeOutputs.getHighestBit() - 1), false);
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (newCallback != nullptr && callback == nullptr)
        {
            newCallback->audioDeviceAboutToStart (this);
            callback = newCallback;
        }
    }

    void stop() override
    {
        if (auto* stopping = std::exchange (callback, nullptr))
            stopping->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** The device's channels through the app, one block after another:
        inputs[c] is the device's input c + 1 (silence past the end). Returns
        both outputs' mix. */
    std::vector<float> play (const std::vector<std::vector<float>>& inputs)
    {
        const auto length = inputs.front().size();
        const auto numActive = activeInputs.countNumberOfSetBits();
        std::vector<std::vector<float>> in (static_cast<size_t> (numActive), std::vector<float> (blockSize));
        std::vector<std::vector<float>> out (2, std::vector<float> (blockSize));
        std::vector<float> mix;

        for (size_t start = 0; start < length && callback != nullptr; start += blockSize)
        {
            std::vector<const float*> inPointers;
            for (int channel = 0; channel < numActive; ++channel)
            {
                auto& samples = in[static_cast<size_t> (channel)];
                std::fill (samples.begin(), samples.end(), 0.0f);
                const auto& source = inputs[static_cast<size_t> (channel)];
                std::copy (source.begin() + static_cast<long> (start),
                           source.begin() + static_cast<long> (std::min (start + blockSize, length)), samples.begin());
                inPointers.push_back (samples.data());
            }

            float* outPointers[] { out[0].data(), out[1].data() };
            callback->audioDeviceIOCallbackWithContext (inPointers.data(), numActive, outPointers, 2, blockSize, {});

            for (int i = 0; i < blockSize; ++i)
                mix.push_back (0.5f * (out[0][static_cast<size_t> (i)] + out[1][static_cast<size_t> (i)]));
        }

        return mix;
    }

private:
    int numInputs;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
    bool opened = false;
};

class TestDeviceType final : public juce::AudioIODeviceType
{
public:
    explicit TestDeviceType (int inputs) : juce::AudioIODeviceType (deviceTypeName), numInputs (inputs) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { deviceName }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }

    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        return new TestDevice (numInputs);
    }

private:
    int numInputs;
};

/** The app's holder playing through a test device with `inputs` inputs, its
    input unmuted (a new app mutes it until the user turns it on). */
struct StandaloneApp
{
    explicit StandaloneApp (int inputs) : holder (nullptr, false)
    {
        // The holder hears of the change through the message loop.
        holder.getMuteInputValue() = false;
        pumpMessages (100);
        holder.deviceManager.addAudioDeviceType (std::make_unique<TestDeviceType> (inputs));
        holder.deviceManager.setCurrentAudioDeviceType (deviceTypeName, true);
        device = dynamic_cast<TestDevice*> (holder.deviceManager.getCurrentAudioDevice());
    }

    OrviaAudioProcessor* processor() { return dynamic_cast<OrviaAudioProcessor*> (holder.processor.get()); }

    void setGlobalMode (int mode)
    {
        processor()
            ->getGraph()
            .getNodeProcessor (TVKConstants::pitchDetectionNode)
            ->getState()
            .setProperty (TVKConstants::PitchDetectionKeys::globalSynthMode, mode, nullptr);
    }

    juce::StandalonePluginHolder holder;
    TestDevice* device = nullptr;
};

/** How many notices of this title the processor's queue holds. */
int countNotices (TVKProcessorInterface& processor, const juce::String& title)
{
    const auto issues = processor.getActionableIssueManager()->getIssues();
    return static_cast<int> (std::count_if (issues.begin(), issues.end(),
                                            [&title] (const auto& issue) { return issue->getTitle() == title; }));
}

double rmsDb (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;
    for (auto i = from; i < x.size(); ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return 10.0 * std::log10 (sum / static_cast<double> (x.size() - from) + 1.0e-30);
}

/** The median of the pitch of 40 ms frames every 10 ms from `from` on. */
double medianPitch (const std::vector<float>& x, size_t from)
{
    constexpr int frame = 1764;
    std::vector<double> pitches;
    for (auto start = from; start + frame <= x.size(); start += 441)
        pitches.push_back (measureFramePitchByAutocorrelation (x.data() + start, frame, rate, 60.0, 1000.0));
    std::sort (pitches.begin(), pitches.end());
    return pitches.empty() ? -1.0 : pitches[pitches.size() / 2];
}
} // namespace

// A four-input device: inputs 1 and 2 carry the voice, 3 and 4 a 147 Hz
// carrier. In External the app's output is that carrier, shaped by the voice
// (its pitch, not the voice's 220 Hz); without the carrier on inputs 3 and 4
// it is silent, so the carrier came from there.
TEST (StandaloneSidechain, TheDevicesInputsThreeAndFourAreExternalsCarrier)
{
    StandaloneApp app (4);
    ASSERT_NE (app.device, nullptr);
    ASSERT_NE (app.processor(), nullptr);
    EXPECT_EQ (app.device->getActiveInputChannels().countNumberOfSetBits(), 4);
    app.setGlobalMode (TVKVoiceChainReadout::external);

    constexpr int length = 88200;
    constexpr double carrierHz = 147.0;
    int count = 0;
    const auto voice =
        renderVowel ([] (double) { return 220.0; }, getVowels (count)[0], rate, length, [] (double) { return true; });
    const auto carrier = renderPulseTrain ([] (double) { return carrierHz; }, rate, length, 0.3f);
    const std::vector<float> silence (length, 0.0f);

    const auto played = app.device->play ({ voice, voice, carrier, carrier });
    const auto withoutCarrier = app.device->play ({ voice, voice, silence, silence });

    constexpr size_t from = 44100;
    const auto pitch = medianPitch (played, from);
    std::cout << "External through inputs 3 and 4: " << pitch << " Hz, " << rmsDb (played, from)
              << " dB; without a carrier there " << rmsDb (withoutCarrier, from) << " dB\n";
    EXPECT_NEAR (centsBetween (pitch, carrierHz), 0.0, 10.0) << pitch << " Hz";
    EXPECT_GT (rmsDb (played, from), -40.0);
    EXPECT_LT (rmsDb (withoutCarrier, from), rmsDb (played, from) - 60.0);

    // The sidechain is fed: no notice.
    pumpMessages (200);
    EXPECT_EQ (countNotices (*app.processor(), TVKStandaloneSidechainNotice::getTitle()), 0);
}

// A two-input device has no inputs 3 and 4: External is silent, and the
// first time it is chosen in a session a notice says why; choosing it again,
// even after the notice was dismissed, says nothing more.
TEST (StandaloneSidechain, ExternalWithoutInputsThreeAndFourSaysWhyOnce)
{
    StandaloneApp app (2);
    ASSERT_NE (app.device, nullptr);
    ASSERT_NE (app.processor(), nullptr);
    auto& processor = *app.processor();
    const auto title = TVKStandaloneSidechainNotice::getTitle();

    app.setGlobalMode (TVKVoiceChainReadout::pitchTrack);
    pumpMessages (200);
    EXPECT_EQ (countNotices (processor, title), 0);

    app.setGlobalMode (TVKVoiceChainReadout::external);
    EXPECT_TRUE (pumpUntil ([&] { return countNotices (processor, title) == 1; }, 5000));

    const auto carrier = renderPulseTrain ([] (double) { return 147.0; }, rate, 44100, 0.3f);
    const auto played = app.device->play ({ carrier, carrier });
    EXPECT_LT (rmsDb (played, 0), -100.0);

    for (const auto& issue : processor.getActionableIssueManager()->getIssues())
        if (issue->getTitle() == title)
            processor.getActionableIssueManager()->removeIssue (issue);

    app.setGlobalMode (TVKVoiceChainReadout::pitchTrack);
    app.setGlobalMode (TVKVoiceChainReadout::external);
    pumpMessages (200);
    EXPECT_EQ (countNotices (processor, title), 0);
}
