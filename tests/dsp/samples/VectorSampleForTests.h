#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dsp/samples/TVKSampleBase.h"

namespace orvia::test
{
/** A loaded sample made in memory from a function of the frame index (left,
    and right when given; else the right channel is the left one). */
class VectorSample final : public TVKSampleBase
{
public:
    using Frame = std::function<float (int)>;

    VectorSample (int numFrames, const Frame& leftOf, const Frame& rightOf = {})
        : left (static_cast<size_t> (numFrames)), right (rightOf ? static_cast<size_t> (numFrames) : 0)
    {
        for (int i = 0; i < numFrames; ++i)
        {
            left[static_cast<size_t> (i)] = leftOf (i);

            if (rightOf)
                right[static_cast<size_t> (i)] = rightOf (i);
        }

        setSampleData (left.data(), rightOf ? right.data() : left.data(), numFrames, numFrames > 0);
    }

    int loadFile (const juce::File&) override { return loadOk; }

    static std::shared_ptr<const TVKSampleBase> make (int numFrames, const Frame& leftOf, const Frame& rightOf = {})
    {
        return std::make_shared<const VectorSample> (numFrames, leftOf, rightOf);
    }

private:
    std::vector<float> left, right;
};
} // namespace orvia::test
