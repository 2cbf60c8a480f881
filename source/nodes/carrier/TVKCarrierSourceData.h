#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <juce_audio_formats/juce_audio_formats.h>

#include "base/TVKReleasePool.h"
#include "base/TVKTripleBuffer.h"
#include "dsp/oscillators/TVKRawWavetableFrames.h"
#include "dsp/samples/TVKInMemorySample.h"
#include "nodes/carrier/TVKCarrierContent.h"

/** The carrier's sample and wavetable for the current oscillator mode, decoded
    from the built-in content and converted to the running rate.

    Decoding and resampling never run on the audio thread. A mode change only
    posts a request (an atomic word) that the loader thread picks up when it
    next polls; the loader decodes what changed and publishes the new pair
    through a lock-free triple buffer. Until the audio thread takes the pair,
    the previous sources keep playing. The loader keeps every object it ever
    published in a release pool and frees an object there, on its own thread,
    once nothing else holds it: the audio thread only ever drops references.

    Threads:
    - construction, prepare() and destruction: message thread, while the audio
      thread is not processing (prepare() decodes synchronously);
    - update() and takeNewSources(): the audio thread (one at a time); no
      allocation, lock, log or wait;
    - the loader thread: decoding, publishing and freeing.
    The format manager must outlive this object. */
class TVKCarrierSourceData final : private juce::Thread
{
public:
    explicit TVKCarrierSourceData (juce::AudioFormatManager& formatManagerToUse);
    ~TVKCarrierSourceData() override;

    /** Forced update at a new rate: decodes the sample and wavetable of the mode
        (0: the last mode given to update()) before returning and publishes
        them for takeNewSources(). Starts the loader thread. */
    void prepare (double sampleRate, int oscillatorMode = 0);

    /** Once per block on the audio thread: posts a load request when the mode's
        sample or wavetable differs from the ones last chosen, and returns at once.
        Mode 0 (no settings yet) does nothing. */
    void update (int oscillatorMode, bool oscillatorModeChanged) noexcept;

    /** On the audio thread: when a newer pair has been published, copies it into
        `sample` and `table` and returns true; otherwise leaves them alone.
        The sample is never null (an empty, not loaded sample for modes without
        one); the table is null when its data could not be decoded. */
    [[nodiscard]] bool takeNewSources (std::shared_ptr<const TVKInMemorySample>& sample,
                                       std::shared_ptr<const TVKRawWavetableFrames>& table) noexcept;

    /** The rule that picks a sample's recording: the 44.1 kHz one when
        16 x round(rate) is a multiple of 44100 (whole multiples of 11025 Hz). */
    [[nodiscard]] static TVKCarrierContent::SampleRateFamily getSampleRateFamily (double sampleRate) noexcept;

private:
    struct Sources
    {
        std::shared_ptr<const TVKInMemorySample> sample;
        std::shared_ptr<const TVKRawWavetableFrames> table;
    };

    void run() override;

    // Loader side; everything below runs with loadLock held.
    void load (int oscillatorMode, bool force);
    [[nodiscard]] std::shared_ptr<const TVKInMemorySample> decodeSample (const TVKEmbeddedFile& file) const;
    [[nodiscard]] std::shared_ptr<const TVKRawWavetableFrames> decodeWavetable (const TVKEmbeddedFile& file) const;
    void publish();
    void dropStaleReferences();

    static constexpr int pollIntervalMs = 5;
    // Stopping waits for the thread however long a loaded machine takes: a thread
    // killed by force takes the host down.
    static constexpr int stopTimeoutMs = -1;
    static constexpr int requestSerialShift = 8;
    static constexpr std::uint64_t requestModeMask = 0xff;

    juce::AudioFormatManager& formatManager;

    std::mutex loadLock;
    double rate = 44100.0;
    TVKCarrierContent::SampleRateFamily loaderFamily = TVKCarrierContent::SampleRateFamily::rate44100;
    TVKEmbeddedFile loadedSampleFile, loadedWavetableFile;
    Sources current;
    std::uint64_t handledRequest = 0;
    TVKReleasePool releasePool;

    // The loader writes, the audio thread reads.
    TVKTripleBuffer<Sources> published;

    // Requests: (serial << requestSerialShift) | mode, written by the audio thread.
    std::atomic<std::uint64_t> request { 0 };
    std::atomic<int> lastMode { 0 };

    // Audio thread (and prepare() while it is stopped).
    TVKCarrierContent::SampleRateFamily family = TVKCarrierContent::SampleRateFamily::rate44100;
    TVKEmbeddedFile chosenSampleFile, chosenWavetableFile;
    std::uint64_t requestSerial = 0;
    bool holdsPlayableSource = false;

    JUCE_DECLARE_NON_COPYABLE (TVKCarrierSourceData)
};
