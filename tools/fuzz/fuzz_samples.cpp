// Sample bytes loaded from memory as the carrier loads its content: offered
// to every format the processor registers, in its order, the maker's scrambled
// formats included. Seeds: short files of each format the plug-in reads.

#include <cstddef>
#include <cstdint>

#include "constants/TVKContentFileExtensions.h"
#include "dsp/samples/TVKInMemorySample.h"
#include "dsp/samples/TVKStandardAudioFormats.h"
#include "dsp/samples/TVKTolvaneMP3Format.h"
#include "dsp/samples/TVKTolvaneWavFormat.h"

namespace
{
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

    return 0;
}
