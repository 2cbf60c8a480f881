#pragma once

#include <memory>

/** Real FFT of size 2^order (FFTW single precision underneath).

    Spectrum layout, in place in `size` floats: [0] bin 0 (real), [1] the Nyquist
    bin (real), then re/im pairs of bins 1 .. size/2 - 1. The inverse takes that
    layout back and scales by 1 / size, so forward then inverse is the identity.

    Threads: construct (which may plan) on any thread but the audio thread;
    plans are shared process-wide per order and made under one mutex. The
    transforms are real-time safe and may run concurrently on different objects;
    one object is used by one thread at a time. */
class TVKFFT
{
public:
    static constexpr int minOrder = 1;
    static constexpr int maxOrder = 16;

    /** An order outside minOrder .. maxOrder is clamped (and asserted). */
    explicit TVKFFT (int order);
    ~TVKFFT();

    TVKFFT (const TVKFFT&) = delete;
    TVKFFT& operator= (const TVKFFT&) = delete;

    /** The smallest order whose size holds `size` samples. */
    [[nodiscard]] static constexpr int orderFor (int size) noexcept
    {
        int result = 0;
        while ((1 << result) < size)
            ++result;
        return result;
    }

    [[nodiscard]] int getOrder() const noexcept { return order; }
    [[nodiscard]] int getSize() const noexcept { return size; }

    /** `size` real samples in, packed spectrum out. */
    void performForward (float* data) noexcept;

    /** Packed spectrum in, `size` real samples (scaled by 1 / size) out. */
    void performInverse (float* data) noexcept;

    /** The object's own aligned buffers, for a caller that fills and reads
        them in place of the copies performForward and performInverse make:
        `size` real samples, and size / 2 + 1 interleaved re/im pairs of bins
        0 .. size / 2. */
    [[nodiscard]] float* getRealBuffer() noexcept { return realBuffer; }
    [[nodiscard]] float* getComplexBuffer() noexcept { return complexBuffer; }

    /** The real buffer's samples into the complex buffer's bins. */
    void performForwardOnBuffers() noexcept;

    /** The complex buffer's bins (overwritten) into the real buffer's
        samples, unscaled: size times what performInverse gives. */
    void performInverseOnBuffers() noexcept;

    /** performForwardOnBuffers and performInverseOnBuffers on another
        object's buffers (of at least this size, and so of the same
        alignment): transforms of several sizes may share one pair of
        buffers, and the memory they keep warm, with the same results. */
    void performForwardOn (float* real, float* complex) noexcept;
    void performInverseOn (float* complex, float* real) noexcept;

    struct Setup;

private:
    int order = 0;
    int size = 0;
    std::shared_ptr<const Setup> setup;
    float* realBuffer = nullptr;
    float* complexBuffer = nullptr; // size / 2 + 1 interleaved re/im pairs
};

/** Real FFT in double precision (FFTW double underneath), for sums that
    single precision would round too coarsely (autocorrelations of long
    frames). Any even size; sizeFor gives the cheap ones. Works in place on its
    own aligned buffers: `size` real samples, and size / 2 + 1 interleaved
    re/im pairs of bins 0 .. size / 2. The inverse is unscaled (size times the
    input).

    Threads: as TVKFFT (plans shared per size, made under the same mutex). */
class TVKDoubleFFT
{
public:
    /** The smallest size of the form 2^a 3^b (a >= 1) that holds `minimumSize` samples. */
    [[nodiscard]] static int sizeFor (int minimumSize) noexcept;

    /** A size below 2 or odd is raised to the next even one (and asserted). */
    explicit TVKDoubleFFT (int size);
    ~TVKDoubleFFT();

    TVKDoubleFFT (const TVKDoubleFFT&) = delete;
    TVKDoubleFFT& operator= (const TVKDoubleFFT&) = delete;

    [[nodiscard]] int getSize() const noexcept { return size; }
    [[nodiscard]] double* getRealBuffer() noexcept { return realBuffer; }
    [[nodiscard]] double* getComplexBuffer() noexcept { return complexBuffer; }

    /** The real buffer's samples into the complex buffer's bins. */
    void performForwardOnBuffers() noexcept;

    /** The complex buffer's bins (overwritten) into the real buffer's samples, unscaled. */
    void performInverseOnBuffers() noexcept;

    struct Setup;

private:
    int size = 0;
    std::shared_ptr<const Setup> setup;
    double* realBuffer = nullptr;
    double* complexBuffer = nullptr;
};
