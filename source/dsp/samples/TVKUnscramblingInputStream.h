#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Presents a scrambled content stream as the plain bytes it holds. Every read
    unscrambles by the bytes' positions in the source stream, so seeking works
    as on the source; positions, length and exhaustion pass straight through.

    Threads: one thread at a time, like any juce::InputStream. */
class TVKUnscramblingInputStream final : public juce::InputStream
{
public:
    TVKUnscramblingInputStream (juce::InputStream* sourceStream, bool takeOwnership);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

    /** Offers the unscrambled view of the source to each format in turn, from
        the source's current position; the first reader wins and owns the source.
        Without a reader the source is deleted when deleteSourceIfOpeningFails is
        set (also when a format throws), otherwise it is left to the caller. An MP3 format is only
        offered data that starts like MP3 (see TVKMP3Signature). */
    [[nodiscard]] static juce::AudioFormatReader* createReader (juce::InputStream* sourceStream,
                                                                bool deleteSourceIfOpeningFails,
                                                                const juce::OwnedArray<juce::AudioFormat>& formats);

private:
    juce::OptionalScopedPointer<juce::InputStream> source;

    JUCE_DECLARE_NON_COPYABLE (TVKUnscramblingInputStream)
};
