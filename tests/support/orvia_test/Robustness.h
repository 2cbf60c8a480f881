#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "dsp/TVKDSPBase.h"
#include "orvia_test/Sanitizers.h"
#include "support/AllocationCounter.h"

/* The one robustness fixture of every processing block. A block enters it as
   one row of a table: a small adapter that makes, prepares, sets a parameter
   set from a seeded picker, processes a stereo buffer in place and resets it.
   Each row then gets the same checks:

   - finite and bounded: seeded picks including range edges, values beyond
     them, NaN and infinities, with noise, DC and full-scale input; every
     output sample is finite and below the row's bound;
   - silent tail: after loud input, silence never brings denormal outputs
     (every sample is exactly 0 or a normal float);
   - no allocation from the first process call on (setters, process, reset);
   - reset equals a fresh prepare: the same settings and input give the same
     output after reset as from a freshly prepared instance;
   - block-size invariance: blocks of 1, 7, 64, 500, 4096 and random sizes give
     the same output, exactly unless the row states a tolerance and why;
   - node rows only: the node's state, restored into a fresh node, gives the
     same output.

   A table is registered with ORVIA_ROBUSTNESS_TABLE (SuiteName, rowsFunction). */
namespace orvia::test
{
/** Seeded parameter values. `inside` keeps to the ranges (edges included), for
    the checks that compare runs; `withFaults` also goes beyond them and picks
    NaN and infinities. */
class ParameterPicker
{
public:
    enum class Range
    {
        inside,
        withFaults
    };

    ParameterPicker (std::uint32_t seed, Range range) : generator (seed), faults (range == Range::withFaults) {}

    /** A value for a parameter of the range low .. high: mostly inside, often
        exactly at an edge; with faults also beyond either edge, NaN or an infinity. */
    float pick (float low, float high)
    {
        switch (draw (0, faults ? 15 : 9))
        {
            case 0:
                return low;
            case 1:
                return high;
            case 10:
                return low - (high - low);
            case 11:
                return high + (high - low);
            case 12:
                return std::numeric_limits<float>::quiet_NaN();
            case 13:
                return std::numeric_limits<float>::infinity();
            case 14:
                return -std::numeric_limits<float>::infinity();
            default:
                return std::uniform_real_distribution<float> (low, high) (generator);
        }
    }

    /** low .. high; with faults two beyond either edge. */
    int pickInt (int low, int high) { return faults ? draw (low - 2, high + 2) : draw (low, high); }

    /** One of the listed values; with faults now and then one outside the list. */
    int choose (std::initializer_list<int> values)
    {
        if (faults && draw (0, 7) == 0)
            return draw (0, 1) == 0 ? -1 : 1000;

        return *(values.begin() + draw (0, static_cast<int> (values.size()) - 1));
    }

    bool coin() { return draw (0, 1) == 1; }

private:
    int draw (int low, int high) { return std::uniform_int_distribution<int> (low, high) (generator); }

    std::mt19937 generator;
    bool faults;
};

/** One instance of the block under test behind its row's adapter. DSP rows
    are built with DspRow below. A node row (kind node) wraps one graph node
    (a TVKProcessorNodeBase): prepare is its prepareToPlay, setParameters sets
    every catalogue row of the node through its parameters from the picker,
    process runs its processBlock on a stereo buffer, reset is its state reset,
    and getState / setState save and load the node's state. */
class RobustnessSubject
{
public:
    virtual ~RobustnessSubject() = default;

    virtual void prepare (double sampleRate, int maxBlockSize) = 0;
    /** A whole parameter set from the picker; `immediate` jumps the ramps. */
    virtual void setParameters (ParameterPicker& picker, bool immediate) = 0;
    /** One stereo block in place. */
    virtual void process (float* left, float* right, int numSamples) = 0;
    virtual void reset() = 0;
    /** The row's own assertions on a block just processed. */
    virtual void checkBlock (const float* left, const float* right, int numSamples)
    {
        juce::ignoreUnused (left, right, numSamples);
    }

    // Node rows: the node's saved state, and loading it.
    [[nodiscard]] virtual juce::MemoryBlock getState() { return {}; }
    virtual void setState (const juce::MemoryBlock& state) { juce::ignoreUnused (state); }
};

struct RobustnessRow
{
    enum class Kind
    {
        dsp,
        node
    };

    /** A test name: letters, digits and underscores. */
    std::string name;
    Kind kind = Kind::dsp;
    std::function<std::unique_ptr<RobustnessSubject>()> make;
    /** Every output sample stays below this magnitude, whatever the settings. */
    float bound = 1.0f;
    /** Input level (1 = full scale); some blocks are driven harder. */
    float inputGain = 1.0f;
    /** 0: every block partition gives bit-identical output. Above 0: the
        largest sample difference allowed, infinity: no comparison, either with
        `blockSizeNote` saying why. */
    float blockSizeTolerance = 0.0f;
    std::string blockSizeNote;
    /** Silence fed after loud input, checked for denormals. */
    double tailSeconds = 1.0;
    double sampleRate = 48000.0;
};

inline void PrintTo (const RobustnessRow& row, std::ostream* out)
{
    *out << row.name;
}

namespace robustness
{
constexpr int maxBlockSize = 4096;

template <int N>
std::true_type isDspBlock (const TVKDSPBase<N>*);
std::false_type isDspBlock (...);

template <typename Block>
constexpr bool isDspBlockV = decltype (isDspBlock (std::declval<Block*>()))::value;

template <typename Block, typename = void>
struct preparesWithRateAndBlock : std::false_type
{
};

template <typename Block>
struct preparesWithRateAndBlock<Block, std::void_t<decltype (std::declval<Block&>().prepare (0.0f, 0.0f))>>
    : std::true_type
{
};

template <typename Block>
constexpr bool declaresOwnReset()
{
    if constexpr (isDspBlockV<Block>)
        return std::is_same_v<decltype (&Block::reset), void (Block::*)() noexcept>;
    else
        return true;
}
} // namespace robustness

/** A row for one DSP block, built by chaining: the name and bound, then how
    to set parameters and process, and whatever differs from the defaults
    (made by the default constructor, reset by reset()). A block is anything
    with prepare (float rate, float maximum block) and reset(); rows may wrap a
    plain-function unit or add the owner's part (a side chain, a buffer). */
template <typename Block>
class DspRow
{
public:
    using Make = std::function<std::unique_ptr<Block>()>;
    using Prepare = std::function<void (Block&, double, int)>;
    using Parameters = std::function<void (Block&, ParameterPicker&, bool)>;
    using Process = std::function<void (Block&, float*, float*, int)>;
    using PerSample = std::function<void (Block&, float&, float&)>;
    using Reset = std::function<void (Block&)>;
    using Check = std::function<void (Block&, const float*, const float*, int)>;

    static_assert (robustness::declaresOwnReset<Block>(), "every DSP block states its own reset");

    DspRow (std::string name, float bound)
    {
        row.name = std::move (name);
        row.bound = bound;
        if constexpr (std::is_default_constructible_v<Block>)
            functions->make = [] { return std::make_unique<Block>(); };

        functions->reset = [] (Block& block) { block.reset(); };

        if constexpr (robustness::preparesWithRateAndBlock<Block>::value)
            functions->prepare = [] (Block& block, double rate, int maxBlock)
            { block.prepare (static_cast<float> (rate), static_cast<float> (maxBlock)); };
    }

    DspRow& make (Make f)
    {
        functions->make = std::move (f);
        return *this;
    }

    DspRow& parameters (Parameters f)
    {
        functions->parameters = std::move (f);
        return *this;
    }

    DspRow& block (Process f)
    {
        functions->process = std::move (f);
        return *this;
    }

    /** Processing one stereo sample at a time. */
    DspRow& perSample (PerSample f)
    {
        functions->process = [f = std::move (f)] (Block& block, float* left, float* right, int n)
        {
            for (int i = 0; i < n; ++i)
                f (block, left[i], right[i]);
        };
        return *this;
    }

    DspRow& reset (Reset f)
    {
        functions->reset = std::move (f);
        return *this;
    }

    DspRow& check (Check f)
    {
        functions->check = std::move (f);
        return *this;
    }

    DspRow& drive (float inputGain)
    {
        row.inputGain = inputGain;
        return *this;
    }

    /** The block works per block (or per call): partitions agree within a tolerance only. */
    DspRow& perBlock (float tolerance, std::string why)
    {
        row.blockSizeTolerance = tolerance;
        row.blockSizeNote = std::move (why);
        return *this;
    }

    operator RobustnessRow() const
    {
        auto result = row;
        const auto shared = functions;
        result.make = [shared]() -> std::unique_ptr<RobustnessSubject> { return std::make_unique<Subject> (shared); };
        return result;
    }

private:
    struct Functions
    {
        Make make;
        Prepare prepare = [] (Block&, double, int) {};
        Parameters parameters = [] (Block&, ParameterPicker&, bool) {};
        Process process;
        Reset reset;
        Check check;
    };

    class Subject final : public RobustnessSubject
    {
    public:
        explicit Subject (std::shared_ptr<const Functions> f) : functions (std::move (f)), block (functions->make()) {}

        void prepare (double rate, int maxBlock) override { functions->prepare (*block, rate, maxBlock); }
        void setParameters (ParameterPicker& picker, bool immediate) override
        {
            functions->parameters (*block, picker, immediate);
        }
        void process (float* left, float* right, int n) override { functions->process (*block, left, right, n); }
        void reset() override { functions->reset (*block); }
        void checkBlock (const float* left, const float* right, int n) override
        {
            if (functions->check)
                functions->check (*block, left, right, n);
        }

    private:
        std::shared_ptr<const Functions> functions;
        std::unique_ptr<Block> block;
    };

    RobustnessRow row;
    std::shared_ptr<Functions> functions = std::make_shared<Functions>();
};

namespace robustness
{
enum class Input
{
    noise,
    dc,
    fullScale
};

inline const char* inputName (Input input)
{
    switch (input)
    {
        case Input::noise:
            return "noise input";
        case Input::dc:
            return "DC input";
        default:
            return "full-scale square input";
    }
}

/** An endless stereo test input; blocks of any size continue it. */
class InputStream
{
public:
    InputStream (Input kindToUse, std::uint32_t seed, float gainToUse)
        : kind (kindToUse), generator (seed), gain (gainToUse)
    {
    }

    void fill (float* left, float* right, int n)
    {
        // A square of 100-sample period: full-scale steps both ways.
        constexpr std::int64_t squarePeriod = 100;
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

        for (int i = 0; i < n; ++i, ++position)
        {
            switch (kind)
            {
                case Input::noise:
                    left[i] = gain * uniform (generator);
                    right[i] = gain * uniform (generator);
                    break;
                case Input::dc:
                    left[i] = gain;
                    right[i] = -gain;
                    break;
                default:
                    left[i] = position % squarePeriod < squarePeriod / 2 ? gain : -gain;
                    right[i] = -left[i];
                    break;
            }
        }
    }

private:
    Input kind;
    std::mt19937 generator;
    float gain;
    std::int64_t position = 0;
};

/** A stable seed per row, so every row sees its own but repeatable picks. */
inline std::uint32_t seedFor (const RobustnessRow& row, std::uint32_t salt)
{
    std::uint32_t hash = 2166136261u;

    for (const auto c : row.name)
        hash = (hash ^ static_cast<std::uint8_t> (c)) * 16777619u;

    return hash ^ (salt * 2654435761u);
}

inline bool isDenormal (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return (bits & 0x7f800000u) == 0 && (bits & 0x007fffffu) != 0;
}

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (size_t n = 0) : left (n), right (n) {}
};

inline std::unique_ptr<RobustnessSubject> makePrepared (const RobustnessRow& row)
{
    auto subject = row.make();
    subject->prepare (row.sampleRate, maxBlockSize);
    return subject;
}

inline int samplesFor (const RobustnessRow& row, double seconds)
{
    return static_cast<int> (seconds * row.sampleRate);
}

/** Runs `input` through the subject in blocks of `blockSize` (0: seeded random sizes). */
inline Stereo render (RobustnessSubject& subject, const Stereo& input, int blockSize, std::uint32_t seed = 1)
{
    Stereo output = input;
    std::mt19937 sizes (seed);
    const auto total = static_cast<int> (input.left.size());

    for (int start = 0; start < total;)
    {
        const auto size = blockSize > 0 ? blockSize : std::uniform_int_distribution<int> (1, maxBlockSize) (sizes);
        const auto n = std::min (size, total - start);
        subject.process (output.left.data() + start, output.right.data() + start, n);
        start += n;
    }

    return output;
}

inline Stereo makeInput (Input kind, int numSamples, std::uint32_t seed, float gain)
{
    Stereo input (static_cast<size_t> (numSamples));
    InputStream (kind, seed, gain).fill (input.left.data(), input.right.data(), numSamples);
    return input;
}

/** Index of the first sample where the two renders differ by more than the tolerance; -1 when none. */
inline int firstDifference (const Stereo& a, const Stereo& b, float tolerance, float& difference)
{
    for (size_t i = 0; i < a.left.size(); ++i)
    {
        const auto d = std::max (std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i]));
        const auto same = tolerance > 0.0f ? d <= tolerance : (a.left[i] == b.left[i] && a.right[i] == b.right[i]);

        if (! same)
        {
            difference = d;
            return static_cast<int> (i);
        }
    }

    return -1;
}

inline void expectFiniteAndBounded (const RobustnessRow& row)
{
    constexpr int numBlocks = 300;
    constexpr int usualBlock = 256;

    for (auto kind : { Input::noise, Input::dc, Input::fullScale })
    {
        SCOPED_TRACE (inputName (kind));
        auto subject = makePrepared (row);
        ParameterPicker picker (seedFor (row, 1), ParameterPicker::Range::withFaults);
        InputStream input (kind, seedFor (row, 2), row.inputGain);
        std::mt19937 sizes (seedFor (row, 3));
        Stereo buffer (maxBlockSize);

        for (int block = 0; block < numBlocks; ++block)
        {
            subject->setParameters (picker, picker.coin());

            // Mostly short blocks, now and then the longest one.
            const auto n = block % 50 == 49 ? maxBlockSize : std::uniform_int_distribution<int> (1, usualBlock) (sizes);
            input.fill (buffer.left.data(), buffer.right.data(), n);
            subject->process (buffer.left.data(), buffer.right.data(), n);

            for (int i = 0; i < n; ++i)
            {
                const auto l = buffer.left[static_cast<size_t> (i)];
                const auto r = buffer.right[static_cast<size_t> (i)];

                if (! (std::abs (l) < row.bound && std::abs (r) < row.bound))
                {
                    ADD_FAILURE() << "block " << block << ", sample " << i << ": " << l << ", " << r << " (bound "
                                  << row.bound << ")";
                    return;
                }
            }

            subject->checkBlock (buffer.left.data(), buffer.right.data(), n);

            if (::testing::Test::HasFailure())
            {
                ADD_FAILURE() << "in block " << block;
                return;
            }
        }
    }
}

inline void expectNoDenormalsInSilentTail (const RobustnessRow& row)
{
    constexpr int numPicks = 3;
    constexpr double loudSeconds = 0.5;
    constexpr int tailBlock = 64;

    for (int pick = 0; pick < numPicks; ++pick)
    {
        SCOPED_TRACE ("parameter pick " + std::to_string (pick));
        auto subject = makePrepared (row);
        ParameterPicker picker (seedFor (row, 10 + static_cast<std::uint32_t> (pick)), ParameterPicker::Range::inside);
        subject->setParameters (picker, true);
        (void) render (*subject, makeInput (Input::noise, samplesFor (row, loudSeconds), seedFor (row, 4), 1.0f), 64);

        Stereo buffer (tailBlock);
        const auto tailSamples = samplesFor (row, row.tailSeconds);

        for (int done = 0; done < tailSamples; done += tailBlock)
        {
            std::fill (buffer.left.begin(), buffer.left.end(), 0.0f);
            std::fill (buffer.right.begin(), buffer.right.end(), 0.0f);
            subject->process (buffer.left.data(), buffer.right.data(), tailBlock);

            for (size_t i = 0; i < buffer.left.size(); ++i)
            {
                for (const auto x : { buffer.left[i], buffer.right[i] })
                {
                    if (! std::isfinite (x) || isDenormal (x))
                    {
                        ADD_FAILURE() << "silent tail sample " << done + static_cast<int> (i) << " is " << x;
                        return;
                    }
                }
            }
        }
    }
}

inline void expectNoAllocation (const RobustnessRow& row)
{
    constexpr int numBlocks = 24;
    constexpr int resetEvery = 8;

    auto subject = makePrepared (row);
    ParameterPicker picker (seedFor (row, 20), ParameterPicker::Range::withFaults);
    InputStream input (Input::noise, seedFor (row, 21), row.inputGain);
    std::mt19937 sizes (seedFor (row, 22));
    Stereo buffer (maxBlockSize);
    std::array<int, numBlocks> blockSizes {};

    for (auto& n : blockSizes)
        n = std::uniform_int_distribution<int> (1, maxBlockSize) (sizes);

    // A node's parameters are set by the host on a thread of its own, and may
    // notify their listeners; only the node's processing is counted.
    const auto settersCount = row.kind == RobustnessRow::Kind::dsp;
    AllocationCounter counter;
    long allocations = 0;
    counter.start();

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto n = blockSizes[static_cast<size_t> (block)];

        if (! settersCount)
            allocations += counter.stop();

        subject->setParameters (picker, picker.coin());

        if (! settersCount)
            counter.start();

        input.fill (buffer.left.data(), buffer.right.data(), n);
        subject->process (buffer.left.data(), buffer.right.data(), n);

        if (block % resetEvery == resetEvery - 1)
            subject->reset();
    }

    allocations += counter.stop();
    EXPECT_EQ (allocations, 0) << "allocations on the audio thread";
}

inline void expectResetMatchesFreshPrepare (const RobustnessRow& row)
{
    constexpr int numPicks = 3;
    const auto before = makeInput (Input::noise, samplesFor (row, 0.3), seedFor (row, 30), row.inputGain);
    const auto after = makeInput (Input::noise, samplesFor (row, 0.3), seedFor (row, 31), row.inputGain);

    for (std::uint32_t pick = 0; pick < numPicks; ++pick)
    {
        SCOPED_TRACE ("parameter pick " + std::to_string (pick));
        const auto firstSettings = seedFor (row, 32 + 2 * pick);
        const auto settings = seedFor (row, 33 + 2 * pick);

        auto used = makePrepared (row);
        {
            ParameterPicker picker (firstSettings, ParameterPicker::Range::inside);
            used->setParameters (picker, true);
        }
        (void) render (*used, before, 64);
        {
            // Reset while the ramps to the final settings are under way.
            ParameterPicker picker (settings, ParameterPicker::Range::inside);
            used->setParameters (picker, false);
        }
        (void) render (*used, makeInput (Input::noise, 100, seedFor (row, 39), row.inputGain), 64);
        used->reset();
        const auto afterReset = render (*used, after, 64);

        auto fresh = makePrepared (row);
        {
            ParameterPicker picker (settings, ParameterPicker::Range::inside);
            fresh->setParameters (picker, true);
        }
        const auto afterPrepare = render (*fresh, after, 64);

        float difference = 0.0f;
        const auto index = firstDifference (afterReset, afterPrepare, 0.0f, difference);
        EXPECT_EQ (index, -1) << "after reset, sample " << index << " differs from a fresh prepare's by " << difference;
    }
}

inline void expectBlockSizeInvariance (const RobustnessRow& row)
{
    if (std::isinf (row.blockSizeTolerance))
        GTEST_SKIP() << row.blockSizeNote;

    constexpr int numSamples = 3 * maxBlockSize + 357;
    const auto input = makeInput (Input::noise, numSamples, seedFor (row, 40), row.inputGain);

    const auto run = [&] (int blockSize)
    {
        auto subject = makePrepared (row);
        {
            ParameterPicker picker (seedFor (row, 41), ParameterPicker::Range::inside);
            subject->setParameters (picker, true);
        }
        {
            // The ramps to these run across the first blocks.
            ParameterPicker picker (seedFor (row, 42), ParameterPicker::Range::inside);
            subject->setParameters (picker, false);
        }
        return render (*subject, input, blockSize, seedFor (row, 43));
    };

    const auto reference = run (1);

    for (const auto blockSize : { 7, 64, 500, maxBlockSize, 0 })
    {
        float difference = 0.0f;
        const auto index = firstDifference (run (blockSize), reference, row.blockSizeTolerance, difference);
        EXPECT_EQ (index, -1) << (blockSize > 0 ? "blocks of " + std::to_string (blockSize) : "random blocks")
                              << " differ from single samples at sample " << index << " by " << difference
                              << (row.blockSizeNote.empty() ? "" : " (" + row.blockSizeNote + ")");
    }
}

inline void expectStateRoundTrip (const RobustnessRow& row)
{
    auto original = makePrepared (row);
    {
        ParameterPicker picker (seedFor (row, 50), ParameterPicker::Range::inside);
        original->setParameters (picker, true);
    }
    (void) render (*original, makeInput (Input::noise, samplesFor (row, 0.1), seedFor (row, 51), row.inputGain), 64);

    auto restored = makePrepared (row);
    restored->setState (original->getState());
    original->reset();
    restored->reset();

    const auto input = makeInput (Input::noise, samplesFor (row, 0.3), seedFor (row, 52), row.inputGain);
    float difference = 0.0f;
    const auto index = firstDifference (render (*restored, input, 64), render (*original, input, 64), 0.0f, difference);
    EXPECT_EQ (index, -1) << "the restored node differs at sample " << index << " by " << difference;
}
inline std::vector<RobustnessRow> nodeRows (const std::vector<RobustnessRow>& rows)
{
    std::vector<RobustnessRow> nodes;
    std::copy_if (rows.begin(), rows.end(), std::back_inserter (nodes),
                  [] (const RobustnessRow& row) { return row.kind == RobustnessRow::Kind::node; });
    return nodes;
}

inline std::string rowName (const ::testing::TestParamInfo<RobustnessRow>& rowInfo)
{
    return rowInfo.param.name;
}
} // namespace robustness
} // namespace orvia::test

/** Registers a table of rows (a function returning std::vector<RobustnessRow>)
    under one test suite, one test per check and row; node rows also get the
    state round trip, in Suite##NodeState. The four sweeps run one thread, so
    ThreadSanitizer takes only the allocation check and the round trip, which
    prepare and run each subject as the sweeps do. */
#define ORVIA_ROBUSTNESS_TABLE(Suite, rowsFunction)                                                                    \
    class Suite : public ::testing::TestWithParam<::orvia::test::RobustnessRow>                                        \
    {                                                                                                                  \
    };                                                                                                                 \
    TEST_P (Suite, FiniteAndBounded)                                                                                   \
    {                                                                                                                  \
        ORVIA_SKIP_UNDER_THREAD_SANITIZER();                                                                           \
        ::orvia::test::robustness::expectFiniteAndBounded (GetParam());                                                \
    }                                                                                                                  \
    TEST_P (Suite, SilentTailHasNoDenormals)                                                                           \
    {                                                                                                                  \
        ORVIA_SKIP_UNDER_THREAD_SANITIZER();                                                                           \
        ::orvia::test::robustness::expectNoDenormalsInSilentTail (GetParam());                                         \
    }                                                                                                                  \
    TEST_P (Suite, DoesNotAllocate)                                                                                    \
    {                                                                                                                  \
        ::orvia::test::robustness::expectNoAllocation (GetParam());                                                    \
    }                                                                                                                  \
    TEST_P (Suite, ResetMatchesFreshPrepare)                                                                           \
    {                                                                                                                  \
        ORVIA_SKIP_UNDER_THREAD_SANITIZER();                                                                           \
        ::orvia::test::robustness::expectResetMatchesFreshPrepare (GetParam());                                        \
    }                                                                                                                  \
    TEST_P (Suite, BlockSizeInvariant)                                                                                 \
    {                                                                                                                  \
        ORVIA_SKIP_UNDER_THREAD_SANITIZER();                                                                           \
        ::orvia::test::robustness::expectBlockSizeInvariance (GetParam());                                             \
    }                                                                                                                  \
    INSTANTIATE_TEST_SUITE_P (Rows, Suite, ::testing::ValuesIn (rowsFunction()), ::orvia::test::robustness::rowName);  \
    class Suite##NodeState : public ::testing::TestWithParam<::orvia::test::RobustnessRow>                             \
    {                                                                                                                  \
    };                                                                                                                 \
    GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST (Suite##NodeState);                                                  \
    TEST_P (Suite##NodeState, RoundTrip)                                                                               \
    {                                                                                                                  \
        ::orvia::test::robustness::expectStateRoundTrip (GetParam());                                                  \
    }                                                                                                                  \
    INSTANTIATE_TEST_SUITE_P (Rows, Suite##NodeState,                                                                  \
                              ::testing::ValuesIn (::orvia::test::robustness::nodeRows (rowsFunction())),              \
                              ::orvia::test::robustness::rowName)
