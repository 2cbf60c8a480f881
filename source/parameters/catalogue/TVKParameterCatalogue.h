#pragma once

#include "parameters/TVKParameterSpec.h"

/** The parameter catalogue behind getParameterSpec: one complete record per
    catalogue index, rebuilt on every call.

    The common fields follow one rule from the index layout and the identifier
    table: identifier, key, node row, version hint, modulation facts (the first
    modulation channel counts the node's audio inputs, then 40 channels per
    modulatable row before it) and the mapping facts. Names and mappings come
    from the tables of the modulation sources and the voice chain
    (TVKCatalogueVoiceChain.h) and from one filler per effect kind
    (TVKCatalogueEntries.h).

    Threads: any thread; used on the message thread (construction and editor
    use), never on the audio thread. */
namespace TVKParameterCatalogue
{
/** The record of an index from 0 to 1149; callers check the index. */
[[nodiscard]] TVKParameterSpec makeParameterSpec (int catalogueIndex);
} // namespace TVKParameterCatalogue
