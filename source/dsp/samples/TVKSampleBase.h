#pragma once

#include <juce_core/juce_core.h>

/** An audio sample held in memory, as the sample players read it: its length
    in frames, whether it is loaded, and the sample data of its left and right
    channels (the right channel is the left one for a mono sample).

    Threads: loading runs on the message thread or a background thread, never
    on the audio thread. A loaded sample that is handed to the audio thread is
    only read there (readStereo and the data pointers), so it must not be
    loaded again while the audio thread may still read it. */
class TVKSampleBase
{
public:
    /** What loadFile() returns. */
    enum LoadResult : int
    {
        loadOk = 0,
        /** A format lists the extension but the file could not be opened for reading. */
        loadCannotOpen = 1,
        /** The path is empty or names no existing file. */
        loadMissingFile = 2,
        /** No registered format lists the file's extension. */
        loadNoFormat = 3,
        /** The file opened, but no format could read it (garbage, truncated, unsupported). */
        loadNoReader = 4
    };

    TVKSampleBase() = default;
    virtual ~TVKSampleBase() = default;

    /** Reads the file completely into memory; one of the LoadResult codes. On
        any failure the sample is left not loaded. */
    [[nodiscard]] virtual int loadFile (const juce::File& file) = 0;

    [[nodiscard]] bool isLoaded() const noexcept { return loaded; }
    [[nodiscard]] int getLengthInSamples() const noexcept { return lengthInSamples; }

    /** Null when nothing is loaded. */
    [[nodiscard]] const float* getLeftData() const noexcept { return leftData; }
    /** The left data for a mono sample; null when nothing is loaded. */
    [[nodiscard]] const float* getRightData() const noexcept { return rightData; }

    /** Reads each channel at its own position with linear interpolation. When
        looping, positions wrap around the length (the last frame blends into
        the first); otherwise they are clamped to the first and last frames.
        Writes zeros when nothing is loaded. Audio thread safe. */
    void readStereo (float leftPosition, float rightPosition, float& leftOut, float& rightOut,
                     bool looping) const noexcept
    {
        // Inside [0, last frame) neither wrapping nor clamping moves a position.
        const auto last = static_cast<double> (lengthInSamples - 1);

        if (loaded && static_cast<double> (leftPosition) >= 0.0 && static_cast<double> (leftPosition) < last &&
            static_cast<double> (rightPosition) >= 0.0 && static_cast<double> (rightPosition) < last)
        {
            leftOut = readInside (leftData, leftPosition);
            rightOut = readInside (rightData, rightPosition);
            return;
        }

        readStereoAnywhere (leftPosition, rightPosition, leftOut, rightOut, looping);
    }

protected:
    /** Called by subclasses whenever their data changes; null data or a length
        below 1 leaves nothing to read. */
    void setSampleData (const float* left, const float* right, int numFrames, bool isNowLoaded) noexcept;

private:
    [[nodiscard]] static float readInside (const float* data, float position) noexcept
    {
        const auto index = static_cast<int> (position);
        const auto fraction = position - static_cast<float> (index);
        return data[index] + (data[index + 1] - data[index]) * fraction;
    }

    void readStereoAnywhere (float leftPosition, float rightPosition, float& leftOut, float& rightOut,
                             bool looping) const noexcept;
    [[nodiscard]] static float readChannel (const float* data, int length, float position, bool looping) noexcept;

    const float* leftData = nullptr;
    const float* rightData = nullptr;
    int lengthInSamples = 0;
    bool loaded = false;

    JUCE_DECLARE_NON_COPYABLE (TVKSampleBase)
};
