/*
 * Runs real transforms through FFTW in single and double precision. Plans are costly to make and
 * can be shared, so each size is planned once under a lock and kept in a static table, while every
 * transform object owns its aligned work buffers. Constructors fetch the plans and allocate; the
 * transforms then only execute and copy. The single precision class can also pack its spectrum
 * into the caller's array, whereas the buffer variants leave FFTW's own bin layout and scaling
 * untouched.
 */
#include "dsp/TVKFFT.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <map>
#include <mutex>

#include <fftw3.h>

// One forward and one inverse plan for a single size. Nothing changes after construction, so
// several threads may execute the same pair at once on different arrays.
struct TVKFFT::Setup
{
    explicit Setup (int sizeToPlan)
    {
        // Planned once on scratch arrays; objects execute on their own arrays of
        // the same (fftwf_malloc) alignment through the new-array interface.
        auto* real = static_cast<float*> (fftwf_malloc (sizeof (float) * static_cast<size_t> (sizeToPlan)));
        auto* spectrum = static_cast<fftwf_complex*> (
            fftwf_malloc (sizeof (fftwf_complex) * static_cast<size_t> (sizeToPlan / 2 + 1)));
        // FFTW_ESTIMATE picks a plan without running trial transforms, so the uninitialised
        // scratch arrays are never read. The plans outlive these arrays because execution names
        // its own.
        forward = fftwf_plan_dft_r2c_1d (sizeToPlan, real, spectrum, FFTW_ESTIMATE);
        inverse = fftwf_plan_dft_c2r_1d (sizeToPlan, spectrum, real, FFTW_ESTIMATE);
        fftwf_free (spectrum);
        fftwf_free (real);
    }

    ~Setup()
    {
        fftwf_destroy_plan (forward);
        fftwf_destroy_plan (inverse);
    }

    // A copy would hold the same raw plan handles and destroy them a second time.
    Setup (const Setup&) = delete;
    Setup& operator= (const Setup&) = delete;

    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
};

struct TVKDoubleFFT::Setup
{
    explicit Setup (int sizeToPlan)
    {
        auto* real = static_cast<double*> (fftw_malloc (sizeof (double) * static_cast<size_t> (sizeToPlan)));
        auto* spectrum =
            static_cast<fftw_complex*> (fftw_malloc (sizeof (fftw_complex) * static_cast<size_t> (sizeToPlan / 2 + 1)));
        forward = fftw_plan_dft_r2c_1d (sizeToPlan, real, spectrum, FFTW_ESTIMATE);
        inverse = fftw_plan_dft_c2r_1d (sizeToPlan, spectrum, real, FFTW_ESTIMATE);
        fftw_free (spectrum);
        fftw_free (real);
    }

    ~Setup()
    {
        fftw_destroy_plan (forward);
        fftw_destroy_plan (inverse);
    }

    Setup (const Setup&) = delete;
    Setup& operator= (const Setup&) = delete;

    fftw_plan forward = nullptr;
    fftw_plan inverse = nullptr;
};

namespace
{
// FFTW's planners are not thread-safe: every plan of the process is made under this lock.
std::mutex plannerLock;

std::shared_ptr<const TVKFFT::Setup> getSharedSetup (int order)
{
    // The table keeps a reference of its own, so plans survive the last transform object and a
    // later one of the same order reuses them.
    static std::array<std::shared_ptr<const TVKFFT::Setup>, TVKFFT::maxOrder + 1> setups;

    const std::lock_guard<std::mutex> lock (plannerLock);
    auto& setup = setups[static_cast<size_t> (order)];

    // Planning happens with the lock still held, so two threads asking for the same new order end
    // up with one setup.
    if (setup == nullptr)
        setup = std::make_shared<const TVKFFT::Setup> (1 << order);

    return setup;
}

std::shared_ptr<const TVKDoubleFFT::Setup> getSharedDoubleSetup (int size)
{
    // Sizes here need not be powers of two, so a map keyed by size replaces the array indexed by
    // order.
    static std::map<int, std::shared_ptr<const TVKDoubleFFT::Setup>> setups;

    const std::lock_guard<std::mutex> lock (plannerLock);
    auto& setup = setups[size];

    if (setup == nullptr)
        setup = std::make_shared<const TVKDoubleFFT::Setup> (size);

    return setup;
}
} // namespace

TVKFFT::TVKFFT (int requestedOrder)
{
    assert (requestedOrder >= minOrder && requestedOrder <= maxOrder);
    // The clamp still holds where assert is compiled out, and keeps the index into the setup table
    // in range.
    order = std::clamp (requestedOrder, minOrder, maxOrder);
    size = 1 << order;
    setup = getSharedSetup (order);
    realBuffer = static_cast<float*> (fftwf_malloc (sizeof (float) * static_cast<size_t> (size)));
    complexBuffer = static_cast<float*> (fftwf_malloc (sizeof (fftwf_complex) * static_cast<size_t> (size / 2 + 1)));
}

TVKFFT::~TVKFFT()
{
    fftwf_free (complexBuffer);
    fftwf_free (realBuffer);
}

void TVKFFT::performForward (float* data) noexcept
{
    // The caller's array may lack the alignment the plan was made for, so the transform runs on
    // the object's own buffers.
    std::copy (data, data + size, realBuffer);
    fftwf_execute_dft_r2c (setup->forward, realBuffer, reinterpret_cast<fftwf_complex*> (complexBuffer));

    // For size 8 the complex buffer holds bins 0 to 4 in 10 floats. Bins 0 and 4 have no imaginary
    // part for real input, so their real parts, at indexes 0 and 8, fill data[0] and data[1], and
    // bins 1 to 3 keep indexes 2 to 7.
    data[0] = complexBuffer[0];
    data[1] = complexBuffer[size]; // real part of bin size / 2
    std::copy (complexBuffer + 2, complexBuffer + size, data + 2);
}

void TVKFFT::performInverse (float* data) noexcept
{
    // Undoes the packing: the Nyquist value returns from data[1] to its own bin, and the two
    // imaginary parts that were dropped are written as 0 over whatever the last transform left.
    complexBuffer[0] = data[0];
    complexBuffer[1] = 0.0f;
    std::copy (data + 2, data + size, complexBuffer + 2);
    complexBuffer[size] = data[1];
    complexBuffer[size + 1] = 0.0f;

    // c2r overwrites its input, which is only scratch here.
    fftwf_execute_dft_c2r (setup->inverse, reinterpret_cast<fftwf_complex*> (complexBuffer), realBuffer);

    // FFTW's inverse is unnormalised, so a round trip would come back size times too large.
    const auto scale = 1.0f / static_cast<float> (size);

    for (int i = 0; i < size; ++i)
        data[i] = realBuffer[i] * scale;
}

void TVKFFT::performForwardOnBuffers() noexcept
{
    fftwf_execute_dft_r2c (setup->forward, realBuffer, reinterpret_cast<fftwf_complex*> (complexBuffer));
}

void TVKFFT::performInverseOnBuffers() noexcept
{
    fftwf_execute_dft_c2r (setup->inverse, reinterpret_cast<fftwf_complex*> (complexBuffer), realBuffer);
}

void TVKFFT::performForwardOn (float* real, float* complex) noexcept
{
    fftwf_execute_dft_r2c (setup->forward, real, reinterpret_cast<fftwf_complex*> (complex));
}

void TVKFFT::performInverseOn (float* complex, float* real) noexcept
{
    fftwf_execute_dft_c2r (setup->inverse, reinterpret_cast<fftwf_complex*> (complex), real);
}

int TVKDoubleFFT::sizeFor (int minimumSize) noexcept
{
    // FFTW's radix-2 and radix-3 codelets keep these as cheap per sample as the powers of two.
    int best = 2;
    // The smallest power of two that fits is the size to beat. For 100 that is 128; 6 doubles to
    // 192, 18 to 144 and 54 to 108, so 108 wins. The search ends at 162, since a start above the
    // best cannot improve on it.
    while (best < minimumSize)
        best *= 2;

    for (int threes = 3; 2 * threes <= best; threes *= 3)
    {
        auto candidate = 2 * threes;
        while (candidate < minimumSize)
            candidate *= 2;
        best = std::min (best, candidate);
    }

    return best;
}

TVKDoubleFFT::TVKDoubleFFT (int requestedSize)
{
    assert (requestedSize >= 2 && requestedSize % 2 == 0);
    // Odd sizes go up by one, such as 7 to 8, and zero or negative ones become 2.
    size = std::max (2, requestedSize + (requestedSize % 2));
    setup = getSharedDoubleSetup (size);
    realBuffer = static_cast<double*> (fftw_malloc (sizeof (double) * static_cast<size_t> (size)));
    complexBuffer = static_cast<double*> (fftw_malloc (sizeof (fftw_complex) * static_cast<size_t> (size / 2 + 1)));
}

TVKDoubleFFT::~TVKDoubleFFT()
{
    fftw_free (complexBuffer);
    fftw_free (realBuffer);
}

void TVKDoubleFFT::performForwardOnBuffers() noexcept
{
    fftw_execute_dft_r2c (setup->forward, realBuffer, reinterpret_cast<fftw_complex*> (complexBuffer));
}

void TVKDoubleFFT::performInverseOnBuffers() noexcept
{
    fftw_execute_dft_c2r (setup->inverse, reinterpret_cast<fftw_complex*> (complexBuffer), realBuffer);
}
