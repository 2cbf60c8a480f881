#pragma once

#include <juce_core/juce_core.h>

/** The user's region as an ISO 3166 country code, from the locale variables. */
namespace TVKPlatformLocale
{
inline constexpr const char* fallbackRegion = "US";

/** The region of LC_ALL, else of LANG; "US" when neither names one. Any thread. */
[[nodiscard]] juce::String getRegionCode();

/** The region part of one locale name ("en_GB.UTF-8" gives "GB"); empty when
    it has none ("C", "POSIX", "en"). */
[[nodiscard]] juce::String regionFromLocaleName (const juce::String& localeName);
} // namespace TVKPlatformLocale
