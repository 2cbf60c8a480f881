/*
 * Checks reading, writing and counting of headerless files of 4-byte floats, then the array
 * allocation helpers. Each file test works in a TemporaryFolder of its own, which is emptied on
 * entry and removed on exit. Offsets and counts are in floats, not bytes, and the file functions
 * report failure as -1.
 */
#include "ToolboxTestSupport.h"

#include "dsp/toolbox/math/RawFloatFiles.h"

#include <climits>
#include <filesystem>
#include <fstream>

using namespace toolbox;
using namespace toolbox::test;

namespace
{

namespace fs = std::filesystem;

// A folder of its own under the test's temporary directory, removed after.
struct TemporaryFolder
{
    // The folder is named after the running test, so an object can only be made inside one:
    // outside, current_test_info() is null. Clearing it first removes what an aborted run left
    // behind.
    TemporaryFolder()
        : path (fs::path (::testing::TempDir()) /
                ("toolbox-raw-" + std::string (::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        fs::remove_all (path);
        fs::create_directories (path);
    }
    ~TemporaryFolder() { fs::remove_all (path); }

    // Returns a string by value, so c_str() on the result is valid only within the same expression
    // unless the string is kept.
    std::string file (const char* name) const { return (path / name).string(); }

    fs::path path;
};

} // namespace

TEST (RawFloatFiles, WriteAppendReadAndCount)
{
    const TemporaryFolder folder;
    const auto path = folder.file ("values.f32");
    const std::vector<float> first { 1.5f, -2, 3.25f }, second { 7, -0.5f };
    EXPECT_EQ (fileWriteFloats (first.data(), 3, path.c_str(), false), 3);
    EXPECT_EQ (fileWriteFloats (second.data(), 2, path.c_str(), true), 2);
    EXPECT_EQ (fileCountFloats (path.c_str()), 5);
    EXPECT_EQ (fs::file_size (path), 20u);

    std::vector<float> read (10, 99);
    // Ten floats are asked for from offset 3 of 5, so two are read and the third slot keeps its
    // 99.
    EXPECT_EQ (fileReadFloats (read.data(), 10, path.c_str(), 3), 2);
    EXPECT_EQ (std::vector<float> (read.begin(), read.begin() + 3), (std::vector<float> { 7, -0.5f, 99 }));
    EXPECT_EQ (fileReadFloats (read.data(), 3, path.c_str(), 0), 3);
    EXPECT_EQ (std::vector<float> (read.begin(), read.begin() + 3), first);
    EXPECT_EQ (fileReadFloats (read.data(), 3, path.c_str(), -1), -1);

    // Appending nothing keeps the file; writing nothing truncates it.
    EXPECT_EQ (fileWriteFloats (second.data(), 0, path.c_str(), true), 0);
    EXPECT_EQ (fileCountFloats (path.c_str()), 5);
    // A negative count is treated as zero, and without append the file is still truncated.
    EXPECT_EQ (fileWriteFloats (second.data(), -5, path.c_str(), false), 0);
    EXPECT_EQ (fileCountFloats (path.c_str()), 0);

    std::ofstream (folder.file ("ten.bin"), std::ios::binary) << "0123456789";
    // Ten bytes hold two whole floats; the two bytes left over are not counted.
    EXPECT_EQ (fileCountFloats (folder.file ("ten.bin").c_str()), 2);
}

TEST (RawFloatFiles, FailuresGiveMinusOne)
{
    const TemporaryFolder folder;
    const auto missing = folder.file ("missing.f32");
    float value = 1;
    EXPECT_EQ (fileReadFloats (&value, 1, missing.c_str(), 0), -1);
    EXPECT_EQ (fileCountFloats (missing.c_str()), -1);
    EXPECT_EQ (fileWriteFloats (&value, 1, folder.file ("no/such/folder.f32").c_str(), false), -1);
    // The cast gives both list elements the same type, without which the loop's list type could
    // not be deduced.
    for (const char* empty : { "", static_cast<const char*> (nullptr) })
    {
        EXPECT_EQ (fileWriteFloats (&value, 1, empty, false), -1);
        EXPECT_EQ (fileReadFloats (&value, 1, empty, 0), -1);
        EXPECT_EQ (fileCountFloats (empty), -1);
    }
    // The failed read and count must not have created the file.
    EXPECT_FALSE (fs::exists (missing));
}

// Positions past 2^31 bytes (2^29 floats): a sparse file takes no space.
TEST (RawFloatFiles, OffsetsBeyondThirtyTwoBits)
{
    const TemporaryFolder folder;
    const auto path = folder.file ("sparse.f32");
    // 2^29 + 2 floats are 2^31 + 8 bytes: too far for a signed 32-bit byte offset, while the float
    // index still fits an int.
    constexpr std::uintmax_t floatsBefore = (std::uintmax_t (1) << 29) + 2;
    {
        // The file has to exist before resize_file can extend it.
        std::ofstream (path, std::ios::binary).flush();
        fs::resize_file (path, floatsBefore * 4);
    }
    const std::vector<float> tail { 4.5f, -8 };
    EXPECT_EQ (fileWriteFloats (tail.data(), 2, path.c_str(), true), 2);
    EXPECT_EQ (fileCountFloats (path.c_str()), int (floatsBefore + 2));
    std::vector<float> read (4, 99);
    // Four floats are asked for but only the two appended ones follow this offset.
    EXPECT_EQ (fileReadFloats (read.data(), 4, path.c_str(), int (floatsBefore)), 2);
    EXPECT_EQ (std::vector<float> (read.begin(), read.begin() + 2), tail);

    // A count beyond INT_MAX floats saturates.
    fs::resize_file (path, (std::uintmax_t (INT_MAX) + 5) * 4);
    EXPECT_EQ (fileCountFloats (path.c_str()), INT_MAX);
}

TEST (ArrayAllocation, BlocksAndBitPositions)
{
    float* floats = allocFloats (16);
    double* doubles = allocDoubles (16);
    std::int32_t* ints = allocInts (16);
    ASSERT_NE (floats, nullptr);
    ASSERT_NE (doubles, nullptr);
    ASSERT_NE (ints, nullptr);
    // Writing the last element touches the end of each block.
    floats[15] = 1;
    doubles[15] = 2;
    ints[15] = 3;
    allocFree (floats);
    allocFree (doubles);
    allocFree (ints);
    allocFree (nullptr);
    // Negative counts give a null pointer.
    EXPECT_EQ (allocFloats (-1), nullptr);
    EXPECT_EQ (allocDoubles (INT_MIN), nullptr);
    EXPECT_EQ (allocInts (-3), nullptr);

    // The shift is done in unsigned arithmetic so that bit 31 is covered too.
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ (log2PowerOfTwo (std::uint32_t (1) << k), k);
    // Zero has no logarithm and gives 0, the same as the input 1.
    EXPECT_EQ (log2PowerOfTwo (0), 0);
}
