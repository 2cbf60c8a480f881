#include <gtest/gtest.h>

#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "nodes/readouts/TVKVoiceChainSettings.h"

// Each bit of the published note mask becomes its degree's flag, with the
// root and type as published, for every mask.
TEST (VoiceChainSettings, TheReadoutsScaleTakesEveryNoteFlagFromTheMask)
{
    for (int mask = 0; mask <= TVKVoiceChainReadout::allNotes; ++mask)
    {
        TVKVoiceChainReadout readout;
        readout.scaleRoot.set (4);
        readout.scaleType.set (2);
        readout.noteMask.set (mask);
        const auto scale = TVKVoiceChainSettings::readScale (readout);

        EXPECT_EQ (scale.root, 4);
        EXPECT_EQ (scale.scaleType, 2);

        for (int k = 0; k < TVKScale::numNotes; ++k)
            EXPECT_EQ (scale.noteActive[static_cast<size_t> (k)], (mask & (1 << k)) != 0) << mask << " " << k;
    }
}
