/*
 * Wraps a source stream so that its bytes come out unscrambled, and opens an audio reader on that
 * view. The wrapper keeps no position of its own: read() asks the source where it stands and
 * unscrambles in the caller's buffer, so seeks need no bookkeeping. createReader() tries the
 * formats on one shared wrapper, which does not own the source until a reader exists.
 */
#include "dsp/samples/TVKUnscramblingInputStream.h"

#include <memory>

#include "dsp/samples/TVKContentScrambler.h"
#include "dsp/samples/TVKMP3Signature.h"

TVKUnscramblingInputStream::TVKUnscramblingInputStream (juce::InputStream* sourceStream, bool takeOwnership)
    : source (sourceStream, takeOwnership)
{
    jassert (sourceStream != nullptr);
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

    // Taken before the read moves it: 100 bytes read at 4096 must be unscrambled from 4096, not
    // 4196.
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

    // The view owns the source only once a reader owns the view: until then
    // (a format may throw) the source is the caller's, or deleted as asked.
    std::unique_ptr<juce::InputStream> deleteOnFailure (deleteSourceIfOpeningFails ? sourceStream : nullptr);
    const auto start = sourceStream->getPosition();
    auto unscrambled = std::make_unique<TVKUnscramblingInputStream> (sourceStream, false);

    for (auto* format : formats)
    {
        // A format tried earlier may have consumed bytes, so each one starts from the same place.
        unscrambled->setPosition (start);

        if (! TVKMP3Signature::mayOffer (*format, *unscrambled))
            continue;

        if (auto* reader = format->createReaderFor (unscrambled.get(), false))
        {
            // The guard lets go before the view takes ownership, so the source never has two
            // owners.
            deleteOnFailure.release();
            unscrambled->source.setOwned (sourceStream);
            unscrambled.release(); // the reader owns it
            return reader;
        }
    }

    // A null guard means the caller keeps the source, so its position is restored. Otherwise the
    // guard deletes the source on return, after the non-owning view has gone.
    if (deleteOnFailure == nullptr)
        sourceStream->setPosition (start);

    return nullptr;
}
