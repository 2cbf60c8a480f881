#include "dsp/samples/TVKTolvaneWavFormat.h"

#include "dsp/samples/TVKUnscramblingInputStream.h"

TVKTolvaneWavFormat::TVKTolvaneWavFormat (juce::String name, juce::StringArray extensions)
    : juce::AudioFormat (std::move (name), std::move (extensions))
{
}

TVKTolvaneWavFormat::~TVKTolvaneWavFormat() = default;

juce::Array<int> TVKTolvaneWavFormat::getPossibleSampleRates()
{
    return wavFormat.getPossibleSampleRates();
}
juce::Array<int> TVKTolvaneWavFormat::getPossibleBitDepths()
{
    return wavFormat.getPossibleBitDepths();
}
bool TVKTolvaneWavFormat::canDoStereo()
{
    return wavFormat.canDoStereo();
}
bool TVKTolvaneWavFormat::canDoMono()
{
    return wavFormat.canDoMono();
}
bool TVKTolvaneWavFormat::isCompressed()
{
    return wavFormat.isCompressed();
}

juce::AudioFormatReader* TVKTolvaneWavFormat::createReaderFor (juce::InputStream* sourceStream,
                                                               bool deleteStreamIfOpeningFails)
{
    return TVKUnscramblingInputStream::createReader (sourceStream, deleteStreamIfOpeningFails, {&wavFormat});
}

juce::AudioFormatWriter* TVKTolvaneWavFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}
