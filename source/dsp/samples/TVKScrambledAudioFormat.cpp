/*
 * Presents a list of wrapped audio formats to JUCE as one format. Capability queries go to the
 * first format in the list, while opening a stream hands the whole list to
 * TVKUnscramblingInputStream::createReader. The list is filled by derived constructors and has to
 * hold a format before any query arrives.
 */
#include "dsp/samples/TVKScrambledAudioFormat.h"

#include "dsp/samples/TVKUnscramblingInputStream.h"

TVKScrambledAudioFormat::TVKScrambledAudioFormat (juce::String name, juce::StringArray extensions)
    : juce::AudioFormat (std::move (name), std::move (extensions))
{
}

TVKScrambledAudioFormat::~TVKScrambledAudioFormat() = default;

void TVKScrambledAudioFormat::addWrappedFormat (std::unique_ptr<juce::AudioFormat> format)
{
    jassert (format != nullptr);
    // The array takes ownership, so the wrapped formats live as long as this object.
    wrappedFormats.add (std::move (format));
}

juce::AudioFormat& TVKScrambledAudioFormat::getFirstWrappedFormat() const noexcept
{
    // The assertion is active in debug builds only; on an empty list getFirst() gives null and the
    // next line would dereference it.
    jassert (! wrappedFormats.isEmpty());
    return *wrappedFormats.getFirst();
}

juce::Array<int> TVKScrambledAudioFormat::getPossibleSampleRates()
{
    return getFirstWrappedFormat().getPossibleSampleRates();
}
juce::Array<int> TVKScrambledAudioFormat::getPossibleBitDepths()
{
    return getFirstWrappedFormat().getPossibleBitDepths();
}
bool TVKScrambledAudioFormat::canDoStereo()
{
    return getFirstWrappedFormat().canDoStereo();
}
bool TVKScrambledAudioFormat::canDoMono()
{
    return getFirstWrappedFormat().canDoMono();
}
bool TVKScrambledAudioFormat::isCompressed()
{
    return getFirstWrappedFormat().isCompressed();
}

juce::AudioFormatReader* TVKScrambledAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                                   bool deleteStreamIfOpeningFails)
{
    // The delete flag travels along with the stream, so createReader also settles who disposes of
    // it when opening fails.
    return TVKUnscramblingInputStream::createReader (sourceStream, deleteStreamIfOpeningFails, wrappedFormats);
}

juce::AudioFormatWriter* TVKScrambledAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                                   const juce::StringPairArray&, int)
{
    return nullptr;
}
