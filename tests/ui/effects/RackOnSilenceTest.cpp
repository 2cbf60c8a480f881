#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "EffectPanelTestSupport.h"
#include "ui/effects/TVKFilterResponseBase.h"
#include "ui/effects/TVKMiniEffectAnalyzerDisplay.h"
#include "ui/effects/TVKMiniEffectBankPanel.h"
#include "ui/effects/TVKMiniEffectGroupPanel.h"
#include "ui/effects/TVKMiniEffectPanelBase.h"
#include "ui/effects/TVKMiniEffectsView.h"
#include "ui/effects/TVKMiniReverbPanel.h"
#include "ui/effects/TVKSimpleEQDisplay.h"
#include "ui/effects/TVKSimpleReverbResponse.h"
#include "ui/kit/KitImageProbes.h"

// The rack page with eight effects (one of each kind, slots A to H) in an
// editor window, its frames driven here on the editor's clock while the
// processor's blocks run on silence.
namespace
{
using orvia::test::RepaintCatcher;
constexpr int firstSlotGroup = 6;
constexpr int numEffects = 8;

template <typename Type>
Type* findShowing (juce::Component& root)
{
    if (auto* found = dynamic_cast<Type*> (&root); found != nullptr && root.isShowing())
        return found;

    for (auto* child : root.getChildren())
        if (auto* found = findShowing<Type> (*child))
            return found;

    return nullptr;
}

class RackOnSilence : public orvia::test::RackSuite
{
protected:
    void SetUp() override
    {
        RackSuite::SetUp();

        for (int k = 0; k < numEffects; ++k)
        {
            slot (k).setActiveSlot (k + 1);
            slot (k).setBypassed (false);
        }

        settleGraph();
        view = std::make_unique<TVKMiniEffectsView> (&processor());
        view->setSize (1000, 418);
        showInEditor (*view);
        settleGraph();
        ASSERT_NE (editor, nullptr);
        clock = editor->getFrameClock();
        ASSERT_NE (clock, nullptr);
    }

    void TearDown() override
    {
        view.reset();
        closeEditor();

        for (int k = 0; k < numEffects; ++k)
        {
            slot (k).setActiveSlot (0);
            slot (k).setBypassed (true);
        }

        settleGraph();
        group().setActiveSlot (orvia::test::slotADelayIndex);
        RackSuite::TearDown();
    }

    static TVKProcessorGroup& slot (int index) { return *graph().getProcessorGroup (firstSlotGroup + index); }

    // Blocks of silence, or of a loud tone, as a host's audio thread would run them.
    static void runBlocks (int count, bool tone)
    {
        juce::AudioBuffer<float> buffer (processor().getTotalNumInputChannels(), orvia::test::rackBlockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < count; ++block)
        {
            buffer.clear();

            if (tone)
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (channel, i,
                                          0.5f * std::sin (0.3f * (float) (i + block * buffer.getNumSamples())));

            processor().processBlock (buffer, midi);
        }
    }

    // One frame: the blocks of a frame's time, each showing analyser's take
    // of them, then the editor's clock. An analyser has taken the blocks once
    // it has emptied its node's feed. Its path is not awaited: a refresh of
    // the window may hand it to the display first, and the path stays unset
    // until the next blocks.
    void frame (bool tone = false)
    {
        runBlocks (4, tone);
        const auto feeds = analysedFeeds();
        (void) orvia::test::pumpUntil (
            [&feeds]
            { return std::all_of (feeds.begin(), feeds.end(), [] (auto* f) { return f->getNumReady() == 0; }); },
            2000);

        now += 40.0;
        clock->tick (now);
    }

    // The spectrum feeds of the nodes whose showing displays' analysers run.
    std::vector<TVKSpscRing<float>*> analysedFeeds()
    {
        std::vector<TVKSpscRing<float>*> found;
        std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
        {
            if (auto* display = dynamic_cast<TVKMiniEffectAnalyzerDisplay*> (&c); display != nullptr && c.isShowing())
            {
                const auto running = [] (TVKSpectrumAnalyzerFace* a) { return a == nullptr || a->isRunning(); };
                auto* panel = c.findParentComponentOfClass<TVKMiniEffectPanelBase>();
                auto* readout = panel != nullptr
                                    ? processor().getReadoutProvider()->getReadout<TVKEffectReadout> (panel->nodeID)
                                    : nullptr;

                if (readout != nullptr && running (display->underlayAnalyzer) && running (display->mainAnalyzer))
                    for (int feed = 0; feed < readout->numFeeds; ++feed)
                        found.push_back (readout->getSpectrumFeed (static_cast<TVKEffectReadout::Feed> (feed)));
            }

            for (auto* child : c.getChildren())
                visit (*child);
        };
        visit (*view);
        return found;
    }

    static TVKParameter* reverbRow (juce::Component& response, int row)
    {
        auto* panel = dynamic_cast<TVKMiniReverbPanel*> (response.getParentComponent());
        EXPECT_NE (panel, nullptr);
        return panel != nullptr ? graph().getNodeProcessor (panel->nodeID)->getParameterHandler().getParameter (row)
                                : nullptr;
    }

    TVKMiniEffectGroupPanel* rowShowing (juce::Component& inside)
    {
        for (auto* c = inside.getParentComponent(); c != nullptr; c = c->getParentComponent())
            if (auto* row = dynamic_cast<TVKMiniEffectGroupPanel*> (c))
                return row;

        return nullptr;
    }

    std::unique_ptr<TVKMiniEffectsView> view;
    TVKFrameClock* clock = nullptr;
    double now = juce::Time::getMillisecondCounterHiRes() + 1.0e6;
};

// Once the effects have settled on silence, frame after frame no display asks
// for a paint: the spectra, the filter's and the EQ's curves, the reverb's
// taps and the rows stand still; each repaints when what it draws changes
// (a spectrum on a tone, a filter's cut-off, an EQ band's gain, the reverb's
// decay, a slot switched off).
TEST_F (RackOnSilence, NoDisplayRepaintsUntilWhatItDrawsChanges)
{
    struct Case
    {
        const char* name;
        std::function<juce::Component*()> find;
        // Changes what the display draws; true for a tone in the frames after.
        std::function<bool (juce::Component&)> change;
        // Before the frames: what keeps the display moving by itself, stopped.
        std::function<void (juce::Component&)> stand = {};
    };

    const auto setNormalised = [] (TVKParameter* parameter, float value)
    {
        ASSERT_NE (parameter, nullptr);
        parameter->setValueNotifyingHost (value);
    };

    const Case cases[] {
        { "analyser", [this] { return findShowing<TVKMiniEffectAnalyzerDisplay> (*view); },
          [] (juce::Component&) { return true; } },
        { "filter", [this] { return findShowing<TVKFilterResponseBase> (*view); },
          [&setNormalised] (juce::Component& c)
          {
              auto& filter = dynamic_cast<TVKFilterResponseBase&> (c);
              auto* cutoff = filter.xyPad->xParameter;
              setNormalised (cutoff, cutoff->getValue() > 0.5f ? 0.2f : 0.8f);
              return false;
          } },
        { "EQ", [this] { return findShowing<TVKSimpleEQDisplay> (*view); },
          [&setNormalised] (juce::Component& c)
          {
              auto* gain = dynamic_cast<TVKSimpleEQDisplay&> (c).bands[0].gainParameter;
              setNormalised (gain, gain->getValue() > 0.5f ? 0.25f : 0.75f);
              return false;
          } },
        // The reverb's lines move with its modulation, and its taps with
        // them: they stand still once the modulation is off.
        { "reverb", [this] { return findShowing<TVKSimpleReverbResponse> (*view); },
          [this, &setNormalised] (juce::Component& c)
          {
              auto* decay = reverbRow (c, TVKMiniReverbPanel::decayRow);
              setNormalised (decay, decay->getValue() > 0.5f ? 0.1f : 0.9f);
              return false;
          },
          [this, &setNormalised] (juce::Component& c)
          { setNormalised (reverbRow (c, TVKMiniReverbPanel::modulationRow), 0.0f); } },
        { "row", [this] { return rowShowing (*findShowing<TVKSimpleEQDisplay> (*view)); },
          [] (juce::Component& c)
          {
              auto& row = dynamic_cast<TVKMiniEffectGroupPanel&> (c);
              row.getGroup()->setBypassed (true);
              settleGraph();
              return false;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* watched = c.find();
        ASSERT_NE (watched, nullptr);
        auto* catcher = new RepaintCatcher (*watched);
        watched->setCachedComponentImage (catcher);

        if (c.stand)
            c.stand (*watched);

        // Settled: the effects' glides and the spectra's release are over.
        for (int f = 0; f < 60; ++f)
            frame();

        catcher->asked.clear();

        for (int f = 0; f < 6; ++f)
            frame();

        EXPECT_TRUE (catcher->asked.isEmpty()) << "asked for " << catcher->asked.getBounds().toString();

        const auto tone = c.change (*watched);

        for (int f = 0; f < 6; ++f)
            frame (tone);

        EXPECT_FALSE (catcher->asked.isEmpty()) << "what it draws changed";
        watched->setCachedComponentImage (nullptr);
    }
}
} // namespace
