/*
 * Moves raw floats between memory and binary files, counts them, and wraps malloc and free for
 * plain arrays. Each file routine opens and closes the file within the call, so no position or
 * handle carries over to the next.
 */
#include "RawFloatFiles.h"

#include <sys/types.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace toolbox
{
namespace
{

bool missing (const char* path) noexcept
{
    return path == nullptr || path[0] == '\0';
}

// Closes the file on every path out of a routine.
struct OpenFile
{
    explicit OpenFile (const char* path, const char* mode) : file (std::fopen (path, mode)) {}
    ~OpenFile()
    {
        if (file != nullptr)
            std::fclose (file);
    }
    // A copy would close the same stream twice.
    OpenFile (const OpenFile&) = delete;
    OpenFile& operator= (const OpenFile&) = delete;

    // Null when the open failed, which callers test before use.
    std::FILE* file;
};

// For n = 0 malloc may return null or a unique pointer, so null is not proof of failure there.
template <typename T>
T* allocate (int n) noexcept
{
    if (n < 0)
        return nullptr;
    return static_cast<T*> (std::malloc (std::size_t (n) * sizeof (T)));
}

} // namespace

int fileWriteFloats (const float* data, int n, const char* path, bool append)
{
    if (missing (path))
        return -1;
    // Opened without OpenFile, whose destructor discards the result of fclose that is needed
    // below. With n <= 0 the file is still created or truncated.
    std::FILE* file = std::fopen (path, append ? "a+b" : "wb");
    if (file == nullptr)
        return -1;
    const std::size_t written = n > 0 ? std::fwrite (data, sizeof (float), std::size_t (n), file) : 0;
    // A failed close (a buffered write that never reached the file) shows
    // as a short count.
    if (std::fclose (file) != 0)
        return 0;
    return int (written);
}

int fileReadFloats (float* data, int n, const char* path, int offset)
{
    if (missing (path))
        return -1;
    OpenFile in (path, "rb");
    if (in.file == nullptr)
        return -1;
    // Both factors are widened before multiplying, so offset 600000000 gives 2400000000 bytes
    // without int overflow.
    if (fseeko (in.file, off_t (offset) * off_t (sizeof (float)), SEEK_SET) != 0)
        return -1;
    return n > 0 ? int (std::fread (data, sizeof (float), std::size_t (n), in.file)) : 0;
}

int fileCountFloats (const char* path)
{
    if (missing (path))
        return -1;
    OpenFile in (path, "rb");
    if (in.file == nullptr || fseeko (in.file, 0, SEEK_END) != 0)
        return -1;
    const off_t size = ftello (in.file);
    if (size < 0)
        return -1;
    // A trailing partial float is dropped: 10 bytes count as 2.
    const off_t count = size / off_t (sizeof (float));
    return count > off_t (INT_MAX) ? INT_MAX : int (count);
}

float* allocFloats (int n) noexcept
{
    return allocate<float> (n);
}

double* allocDoubles (int n) noexcept
{
    return allocate<double> (n);
}

std::int32_t* allocInts (int n) noexcept
{
    return allocate<std::int32_t> (n);
}

void allocFree (void* block) noexcept
{
    std::free (block);
}

int log2PowerOfTwo (std::uint32_t x) noexcept
{
    // Multiplying by 2^k shifts the constant left by k, and its top five bits then differ for each
    // k. For x = 8 they are 7, and entry 7 is 3.
    static constexpr int positions[32] = { 0,  1,  28, 2,  29, 14, 24, 3, 30, 22, 20, 15, 25, 17, 4,  8,
                                           31, 27, 13, 23, 21, 19, 16, 7, 26, 12, 18, 6,  11, 5,  10, 9 };
    return positions[(x * 0x077CB531u) >> 27];
}

} // namespace toolbox
