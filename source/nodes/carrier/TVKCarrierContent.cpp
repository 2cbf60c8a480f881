#include "nodes/carrier/TVKCarrierContent.h"

#include <cstdint>

// The symbols come from the assembled content (cmake/OrviaContent.cmake):
// orvia_content_<file> holds the bytes, orvia_content_<file>_size their count.
#define ORVIA_DECLARE_CONTENT(name)                                                                                    \
    extern "C" __attribute__ ((visibility ("hidden"))) const unsigned char orvia_content_##name[];                     \
    extern "C" __attribute__ ((visibility ("hidden"))) const std::uint64_t orvia_content_##name##_size;

ORVIA_DECLARE_CONTENT (carrier_sample_mode01_44100)
ORVIA_DECLARE_CONTENT (carrier_sample_mode01_48000)
ORVIA_DECLARE_CONTENT (carrier_sample_mode04_44100)
ORVIA_DECLARE_CONTENT (carrier_sample_mode04_48000)
ORVIA_DECLARE_CONTENT (carrier_sample_mode09_44100)
ORVIA_DECLARE_CONTENT (carrier_sample_mode09_48000)
ORVIA_DECLARE_CONTENT (carrier_sample_mode10_44100)
ORVIA_DECLARE_CONTENT (carrier_sample_mode10_48000)
ORVIA_DECLARE_CONTENT (carrier_sample_mode12_44100)
ORVIA_DECLARE_CONTENT (carrier_sample_mode12_48000)
ORVIA_DECLARE_CONTENT (carrier_sample_mode13_44100)
ORVIA_DECLARE_CONTENT (carrier_sample_mode13_48000)
ORVIA_DECLARE_CONTENT (carrier_sample_mode14_44100)
ORVIA_DECLARE_CONTENT (carrier_sample_mode14_48000)
ORVIA_DECLARE_CONTENT (carrier_sample_mode15_44100)
ORVIA_DECLARE_CONTENT (carrier_sample_mode15_48000)
ORVIA_DECLARE_CONTENT (carrier_table_default)
ORVIA_DECLARE_CONTENT (carrier_table_mode03)
ORVIA_DECLARE_CONTENT (carrier_table_mode04)
ORVIA_DECLARE_CONTENT (carrier_table_mode05)
ORVIA_DECLARE_CONTENT (carrier_table_mode06)
ORVIA_DECLARE_CONTENT (carrier_table_mode09)
ORVIA_DECLARE_CONTENT (carrier_table_mode10)
ORVIA_DECLARE_CONTENT (carrier_table_mode11)

#undef ORVIA_DECLARE_CONTENT

#define ORVIA_CONTENT(name)                                                                                            \
    TVKEmbeddedFile                                                                                                    \
    {                                                                                                                  \
        orvia_content_##name, static_cast<size_t> (orvia_content_##name##_size)                                        \
    }

// Plain switches, no tables with static initialisation: safe from any thread at any time.
TVKEmbeddedFile TVKCarrierContent::getSample (int oscillatorMode, SampleRateFamily family) noexcept
{
    const auto at44100 = family == SampleRateFamily::rate44100;

    switch (oscillatorMode)
    {
        case 1:
            return at44100 ? ORVIA_CONTENT (carrier_sample_mode01_44100) : ORVIA_CONTENT (carrier_sample_mode01_48000);
        case 4:
            return at44100 ? ORVIA_CONTENT (carrier_sample_mode04_44100) : ORVIA_CONTENT (carrier_sample_mode04_48000);
        case 9:
            return at44100 ? ORVIA_CONTENT (carrier_sample_mode09_44100) : ORVIA_CONTENT (carrier_sample_mode09_48000);
        case 10:
            return at44100 ? ORVIA_CONTENT (carrier_sample_mode10_44100) : ORVIA_CONTENT (carrier_sample_mode10_48000);
        case 12:
            return at44100 ? ORVIA_CONTENT (carrier_sample_mode12_44100) : ORVIA_CONTENT (carrier_sample_mode12_48000);
        case 13:
            return at44100 ? ORVIA_CONTENT (carrier_sample_mode13_44100) : ORVIA_CONTENT (carrier_sample_mode13_48000);
        case 14:
            return at44100 ? ORVIA_CONTENT (carrier_sample_mode14_44100) : ORVIA_CONTENT (carrier_sample_mode14_48000);
        case 15:
            return at44100 ? ORVIA_CONTENT (carrier_sample_mode15_44100) : ORVIA_CONTENT (carrier_sample_mode15_48000);
        default:
            return {};
    }
}

TVKEmbeddedFile TVKCarrierContent::getWavetable (int oscillatorMode) noexcept
{
    switch (oscillatorMode)
    {
        case 3:
            return ORVIA_CONTENT (carrier_table_mode03);
        case 4:
            return ORVIA_CONTENT (carrier_table_mode04);
        case 5:
            return ORVIA_CONTENT (carrier_table_mode05);
        case 6:
            return ORVIA_CONTENT (carrier_table_mode06);
        case 9:
            return ORVIA_CONTENT (carrier_table_mode09);
        case 10:
            return ORVIA_CONTENT (carrier_table_mode10);
        case 11:
            return ORVIA_CONTENT (carrier_table_mode11);
        case 1:
        case 2:
        case 7:
        case 8:
        case 12:
        case 13:
        case 14:
        case 15:
            return ORVIA_CONTENT (carrier_table_default);
        default:
            return {};
    }
}

#undef ORVIA_CONTENT
