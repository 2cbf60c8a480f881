#pragma once

#include <cstdint>

#include <juce_graphics/juce_graphics.h>

#include "nodes/readouts/TVKEffectReadout.h"

/** One spectrum analyser of an effect readout's feed as the display that
    shows it sees it: whether it is ready and has a new path, the display's
    report of its bounds and visibility (which starts and stops the analysis),
    and the newest path in the display's pixel space.

    Threads: message thread; isPrepared, hasNewPath and isRunning any thread. */
class TVKSpectrumAnalyzerFace
{
public:
    virtual ~TVKSpectrumAnalyzerFace() = default;

    /** Prepared for the rate its feed runs at. */
    [[nodiscard]] virtual bool isPrepared() const noexcept = 0;
    /** A path has arrived since the last snapshot. */
    [[nodiscard]] virtual bool hasNewPath() const noexcept = 0;
    /** Whether the analysis runs (while any of its displays shows). */
    [[nodiscard]] virtual bool isRunning() const noexcept = 0;

    /** Records a display's visibility (and, when visible, its bounds); true while any display shows. */
    virtual bool getConsumerFlag (const void* consumer, juce::Rectangle<int> bounds, bool visible) = 0;
    /** Clears the new-path flag and, unless the newest spectrum path is the
        one numbered `version`, copies it into `destination` and its number
        into `version`: false when the caller holds that path already (a
        spectrum standing still, as on silence, is analysed again and again
        into the same path). Numbers are unique across analysers; 0 is the
        empty path an analyser starts with. */
    virtual bool getSpectrumSnapshot (juce::Path& destination, std::uint64_t& version) = 0;
};

/** The analysers of an effect's spectrum feeds as its panel sees them: the
    one consumer of each feed the readout keeps, made by the engine (the
    readout provider) for the panel that shows them, which owns them. The
    display that reads them goes before they do.

    Threads: message thread only. */
class TVKEffectAnalyzersFace
{
public:
    virtual ~TVKEffectAnalyzersFace() = default;

    /** The analyser of a feed; null for a feed the effect does not keep. */
    [[nodiscard]] virtual TVKSpectrumAnalyzerFace* get (TVKEffectReadout::Feed feed) const noexcept = 0;

    /** Prepares each analyser for the node's rate when the node is prepared
        and runs at a rate the analyser was not prepared for. */
    virtual void prepareForNode() = 0;

    virtual void setFrequencyRange (float minimumHz, float maximumHz) = 0;
};
