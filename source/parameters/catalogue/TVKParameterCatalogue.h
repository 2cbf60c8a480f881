#pragma once

#include "parameters/TVKParameterSpec.h"

/** The parameter catalogue behind getParameterSpec: one complete record per
    catalogue index.

    Until the generated creators of every index are in place, the records are
    built by rule from the index layout and the identifier table: identifier,
    key, node row, version hint and modulation facts are final; names are the
    node's display name and the key, and the mappings are the known ones, a
    0..1 "Percent" mapping where none is known yet.

    Threads: message thread (construction and editor use). */
namespace TVKParameterCatalogue
{
/** The record of an index from 0 to 1149; callers check the index. */
[[nodiscard]] TVKParameterSpec makeParameterSpec (int catalogueIndex);
} // namespace TVKParameterCatalogue
