#pragma once

#include <array>
#include <vector>

/** Plain multichannel float buffer of the spectral DSP: all channels in one
    vector, a table of channel start pointers (inline up to 8 channels) and a
    flag that makes clearing a silent buffer free.

    Not thread-safe; setSize allocates and belongs in prepare. Writers set
    isClear to false before writing through channelPointers. */
class TVKChannelBuffer
{
public:
    static constexpr int maxInlineChannels = 8;

    TVKChannelBuffer() = default;
    TVKChannelBuffer (const TVKChannelBuffer& other);
    TVKChannelBuffer& operator= (const TVKChannelBuffer& other);

    /** Re-shapes the buffer; existing values keep their index, new ones are 0. */
    void setSize (int newNumChannels, int newSamplesPerChannel);

    /** Zeroes every channel unless the buffer is known to be silent. */
    void clear() noexcept;

    [[nodiscard]] float* getWritePointer (int channel) noexcept
    {
        isClear = false;
        return channelPointers[channel];
    }

    [[nodiscard]] const float* getReadPointer (int channel) const noexcept { return channelPointers[channel]; }

    int numChannels = 0;
    int samplesPerChannel = 0;
    std::array<float*, maxInlineChannels> inlinePointers {};
    std::vector<float*> pointerVector;
    float** channelPointers = inlinePointers.data();
    std::vector<float> samples;
    bool isClear = true;

private:
    void pointChannels() noexcept;
};
