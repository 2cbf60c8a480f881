// Sample bytes as the plug-in meets them: loaded from memory as the carrier
// loads its content (offered to every format the processor registers, in its
// order, the maker's scrambled formats included), and read by each format on
// its own, as a file of its extension would be. Seeds: short files of each
// format the plug-in reads.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "constants/TVKContentFileExtensions.h"
#include "dsp/samples/TVKInMemorySample.h"
#include "dsp/samples/TVKStandardAudioFormats.h"
#include "dsp/samples/TVKTolvaneMP3Format.h"
#include "dsp/samples/TVKTolvaneWavFormat.h"

namespace
{
// Streaming reads stop here: enough to pass every decoder state, bounded in time.
constexpr int maxStreamedFrames = 1 << 18;
constexpr int blockFrames = 4096;
constexpr int maxStreamedChannels = 8;

struct ProcessorFormats
{
    ProcessorFormats()
    {
        TVKStandardAudioFormats::registerAll (manager);
        manager.registerFormat (new TVKTolvaneWavFormat ("Tolvane Audio Wav", TVKContentFileExtensions::wavFormat),
                                false);
        manager.registerFormat (new TVKTolvaneMP3Format ("Tolvane Audio Mp3", TVKContentFileExtensions::mp3Format),
                                false);
    }

    juce::AudioFormatManager manager;
};

void streamThrough (juce::AudioFormat& format, const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (data, size, false), true));

    if (reader == nullptr)
        return;

    juce::AudioBuffer<float> block (juce::jmin (static_cast<int> (reader->numChannels), maxStreamedChannels),
                                    blockFrames);
    const auto end = juce::jmin (reader->lengthInSamples, static_cast<juce::int64> (maxStreamedFrames));

    for (juce::int64 position = 0; position < end; position += blockFrames)
        if (! reader->read (block.getArrayOfWritePointers(), block.getNumChannels(), position, blockFrames))
            break;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static ProcessorFormats formats;
    TVKInMemorySample sample (formats.manager);

    if (sample.loadFromMemory (data, size))
    {
        // Every value the sample players may read.
        volatile float sum = 0.0f;
        for (int i = 0; i < sample.getLengthInSamples(); ++i)
            sum = sum + sample.getLeftData()[i] + sample.getRightData()[i];
    }

    for (auto* format : formats.manager)
        streamThrough (*format, data, size);

    return 0;
}
