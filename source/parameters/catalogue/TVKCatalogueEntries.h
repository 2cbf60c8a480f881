#pragma once

#include "parameters/TVKParameterSpec.h"

/** The catalogue entries of each effect kind, the same template in every slot.

    Each filler completes a record whose identifier, key, node, row and
    modulation facts makeParameterSpec has already set: names, mappings and
    whatever the kind does differently. slot is the effect slot, 0 to 11 for
    A to L, for the few values that differ between slots.

    Threads: message thread, like getParameterSpec. */
namespace TVKParameterCatalogue
{
void fillCrushDistortionEntry (TVKParameterSpec& spec, int slot);
void fillReverbEntry (TVKParameterSpec& spec, int slot);
void fillChorusEntry (TVKParameterSpec& spec, int slot);
void fillDelayEntry (TVKParameterSpec& spec, int slot);
void fillRingShiftEntry (TVKParameterSpec& spec, int slot);
void fillMorphingFilterEntry (TVKParameterSpec& spec, int slot);
void fillMultiBandCompressorEntry (TVKParameterSpec& spec, int slot);
void fillEqEntry (TVKParameterSpec& spec, int slot);

/** Stand-in mappings for an effect row whose kind has no entries yet. */
void addProvisionalEffectMappings (TVKParameterSpec& spec);
} // namespace TVKParameterCatalogue
