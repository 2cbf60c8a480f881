/*
 * Finds the region by passing LC_ALL and then LANG through regionFromLocaleName, with a constant
 * as the last resort.
 */
#include "platform/TVKPlatformLocale.h"

#include <cstdlib>

namespace TVKPlatformLocale
{
juce::String regionFromLocaleName (const juce::String& localeName)
{
    // language[_territory][.codeset][@modifier]
    const auto withoutModifier = localeName.upToFirstOccurrenceOf ("@", false, false);
    // The modifier went first: "de_DE.UTF-8@euro" became "de_DE.UTF-8" and now becomes "de_DE",
    // which yields "DE".
    const auto withoutCodeset = withoutModifier.upToFirstOccurrenceOf (".", false, false);

    if (! withoutCodeset.containsChar ('_'))
        return {};

    const auto territory = withoutCodeset.fromFirstOccurrenceOf ("_", false, false);
    constexpr int countryCodeLength = 2;

    // Numeric areas such as the "419" of "es_419" are no country codes and count as no region.
    if (territory.length() != countryCodeLength ||
        ! territory.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
        return {};

    return territory.toUpperCase();
}

juce::String getRegionCode()
{
    for (const auto* variable : { "LC_ALL", "LANG" })
    {
        if (const auto* value = std::getenv (variable))
        {
            const auto region = regionFromLocaleName (juce::String::fromUTF8 (value));

            // An LC_ALL of "C" names no region, so LANG still gets its turn.
            if (region.isNotEmpty())
                return region;
        }
    }

    return fallbackRegion;
}
} // namespace TVKPlatformLocale
