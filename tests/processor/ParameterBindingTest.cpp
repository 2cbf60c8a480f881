#include <gtest/gtest.h>

#include "parameters/TVKParameterSpec.h"
#include "processor/TVKParameterBinding.h"

// The binding table is fixed data of its own; it must agree with the catalogue
// on every entry, the pitch-detection node's reordered rows included.
TEST (ParameterBinding, TheTableGivesEveryParameterItsCataloguedNodeAndRow)
{
    for (int index = 0; index < numCatalogueParameters; ++index)
    {
        const auto spec = getParameterSpec (index);
        const auto entry = getParameterBindingEntry (index);
        EXPECT_EQ (entry.nodeID, spec.nodeID) << "index " << index;
        EXPECT_EQ (entry.row, spec.indexInNode) << "index " << index;
    }

    struct Case
    {
        int index, node, row;
    };

    for (const auto& c :
         { Case { 0, 3, 0 }, Case { 10, 7, 2 }, Case { 62, 24, 3 }, Case { 1148, 24, 2 }, Case { 1149, 26, 22 },
           Case { 1131, 160, 0 }, Case { 1145, 160, 14 }, Case { 1147, 163, 1 } })
    {
        EXPECT_EQ (getParameterBindingEntry (c.index).nodeID, c.node) << "index " << c.index;
        EXPECT_EQ (getParameterBindingEntry (c.index).row, c.row) << "index " << c.index;
    }

    EXPECT_EQ (getParameterBindingEntry (-1).nodeID, 0);
    EXPECT_EQ (getParameterBindingEntry (numCatalogueParameters).nodeID, 0);
}
