#include "dsp/samples/TVKUnscramblingInputStream.h"

#include "dsp/samples/TVKContentScrambler.h"
#include "dsp/samples/TVKMP3Signature.h"

TVKUnscramblingInputStream::TVKUnscramblingInputStream (juce::InputStream* sourceStream, bool takeOwnership)
    : source (sourceStream, takeOwnership)
{
    jassert (sourceStream != nullptr);
}

juce::InputStream* TVKUnscramblingInputStream::releaseSource() noexcept
{
    return source.release();
}

juce::int64 TVKUnscramblingInputStream::getTotalLength()
{
    return source != nullptr ? source->getTotalLength() : 0;
}

bool TVKUnscramblingInputStream::isExhausted()
{
    return source == nullptr || source->isExhausted();
}

int TVKUnscramblingInputStream::read (void* destBuffer, int maxBytesToRead)
{
    if (source == nullptr || destBuffer == nullptr || maxBytesToRead <= 0)
        return 0;

    const auto start = source->getPosition();
    const auto numRead = source->read (destBuffer, maxBytesToRead);

    if (numRead > 0 && start >= 0)
        TVKContentScrambler::unscramble (static_cast<std::uint8_t*> (destBuffer), static_cast<std::size_t> (numRead),
                                         static_cast<std::uint64_t> (start));

    return numRead;
}

juce::int64 TVKUnscramblingInputStream::getPosition()
{
    return source != nullptr ? source->getPosition() : 0;
}

bool TVKUnscramblingInputStream::setPosition (juce::int64 newPosition)
{
    return source != nullptr && source->setPosition (newPosition);
}

juce::AudioFormatReader* TVKUnscramblingInputStream::createReader (juce::InputStream* sourceStream,
                                                                   bool deleteSourceIfOpeningFails,
                                                                   const juce::OwnedArray<juce::AudioFormat>& formats)
{
    if (sourceStream == nullptr)
        return nullptr;

    const auto start = sourceStream->getPosition();
    auto unscrambled = std::make_unique<TVKUnscramblingInputStream> (sourceStream, true);

    for (auto* format : formats)
    {
        unscrambled->setPosition (start);

        if (! TVKMP3Signature::mayOffer (*format, *unscrambled))
            continue;

        if (auto* reader = format->createReaderFor (unscrambled.get(), false))
        {
            unscrambled.release();
            return reader;
        }
    }

    unscrambled->releaseSource();

    if (deleteSourceIfOpeningFails)
        delete sourceStream;
    else
        sourceStream->setPosition (start);

    return nullptr;
}
