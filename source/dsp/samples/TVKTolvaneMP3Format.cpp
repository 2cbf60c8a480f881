#include "dsp/samples/TVKTolvaneMP3Format.h"

#include "dsp/samples/TVKUnscramblingInputStream.h"

TVKTolvaneMP3Format::TVKTolvaneMP3Format (juce::String name, juce::StringArray extensions)
    : juce::AudioFormat (std::move (name), std::move (extensions))
{
}

TVKTolvaneMP3Format::~TVKTolvaneMP3Format() = default;

juce::Array<int> TVKTolvaneMP3Format::getPossibleSampleRates()
{
    return mp3Format.getPossibleSampleRates();
}
juce::Array<int> TVKTolvaneMP3Format::getPossibleBitDepths()
{
    return mp3Format.getPossibleBitDepths();
}
bool TVKTolvaneMP3Format::canDoStereo()
{
    return mp3Format.canDoStereo();
}
bool TVKTolvaneMP3Format::canDoMono()
{
    return mp3Format.canDoMono();
}
bool TVKTolvaneMP3Format::isCompressed()
{
    return mp3Format.isCompressed();
}

juce::AudioFormatReader* TVKTolvaneMP3Format::createReaderFor (juce::InputStream* sourceStream,
                                                               bool deleteStreamIfOpeningFails)
{
    return TVKUnscramblingInputStream::createReader (sourceStream, deleteStreamIfOpeningFails,
                                                     {&mp3Format, &wavFormat});
}

juce::AudioFormatWriter* TVKTolvaneMP3Format::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}
