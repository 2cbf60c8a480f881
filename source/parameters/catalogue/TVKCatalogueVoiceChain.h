#pragma once

#include "parameters/catalogue/TVKCatalogueMappings.h"

/** The entries of the modulation sources (macros, modulator slots 1 to 6) and
    of the voice chain (modulator input to vocoder output), as data.

    Each filler completes a record whose identifier, key, node, row and
    modulation facts makeParameterSpec has already set: names, mappings and the
    default mapping; makeParameterSpec derives the mapping facts afterwards.

    Threads: any thread (no shared mutable state), like getParameterSpec. */
namespace TVKParameterCatalogue
{
/** Macro and modulator-slot rows (nodes 3 to 22). */
void fillModulationSourceEntry (TVKParameterSpec& spec);

/** Rows of the voice-chain nodes (23 to 28) and the vocoder output (163);
    false, leaving the record untouched, for any other catalogue index. */
[[nodiscard]] bool fillVoiceChainEntry (TVKParameterSpec& spec, int catalogueIndex);
} // namespace TVKParameterCatalogue
