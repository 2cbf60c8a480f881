/*
 * Forms a parameter's modulation keys by appending each suffix: "Osc1Pan" first gives
 * "Osc1PanModAmount".
 */
#include "constants/TVKModulationKeys.h"

namespace TVKConstants
{
TVKModulationKeys makeModulationKeys (const juce::String& key)
{
    TVKModulationKeys keys;

    for (size_t kind = 0; kind < keys.size(); ++kind)
        keys[kind] = key + modulationKeySuffixes[kind];

    return keys;
}
} // namespace TVKConstants
