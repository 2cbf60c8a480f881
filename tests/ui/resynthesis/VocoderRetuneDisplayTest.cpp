/*
 * Puts a retune display on a shared processor and steps it by hand: a case writes the input,
 * output and target notes into the carrier's readout, calls vBlankCallback(), and then reads the
 * display's state or the pixels of a snapshot. A published note or a changed mode has no effect on
 * the picture before that call. The note display's clock is replaced by a fixture variable, so a
 * fade is stepped by adding to a number instead of waiting. One case gets its notes by rendering
 * audio, and the last rebuilds the picture from the children and a shade to compare pixel by
 * pixel.
 */
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "nodes/readouts/TVKCarrierReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "orvia_test/Signals.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/kit/TVKColours.h"
#include "ui/resynthesis/TVKVocoderRetuneDisplay.h"

// The retune display on its own processor, reading the carrier's published
// notes: written by the cases as the carrier would, or by the processor
// rendering a voice.
namespace
{
constexpr int displayWidth = 304;
constexpr int displayHeight = 48;
// One scan line is enough to tell the bars apart. It is read from a snapshot of the bar component
// alone, so the display's own shading over its upper rows does not tint the samples.
constexpr int barRowY = 5;

// Classes for a sampled bar pixel; idle takes whatever is neither clearly centre nor clearly
// accent, including an empty pixel or a blend of two colours.
enum class Lit
{
    idle,
    centre,
    accent
};

class VocoderRetuneDisplayTest : public orvia::test::EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        ORVIA_SKIP_WITHOUT_DISPLAY();
        // The readout stays with the processor's provider; the fixture keeps a plain pointer and
        // writes through it.
        carrier = processor().getReadoutProvider()->getReadout<TVKCarrierReadout> (26);
        ASSERT_NE (carrier, nullptr);
        setMode (0);
        display = std::make_unique<TVKVocoderRetuneDisplay> (&processor());
        // The lambda reads the member at the time of the call, so a case that moves now is seen at
        // the next vBlankCallback().
        display->noteDisplay->clock = [this] { return now; };
        display->setBounds (0, 0, displayWidth, displayHeight);
    }

    void TearDown() override
    {
        // The display goes first: its clock captures the fixture, and it should no longer be
        // listening when the mode is put back. On a skipped case the pointer is empty and the
        // reset does nothing.
        display.reset();
        setMode (0);
    }

    static void setMode (int mode)
    {
        // Written straight into the node's state without undo. The cases that change the mode on a
        // living display call vBlankCallback() afterwards to have it taken up.
        processor().getParameterManager()->getNodeValueTree (24).setProperty ("GlobalSynthMode", mode, nullptr);
    }

    // Notes are MIDI numbers with a fraction, 60.5 being half a semitone above C; a target of -1
    // stands for no target. The display compares output with target, while the input is there to
    // be told apart from the output.
    void publish (float input, float output, int target)
    {
        carrier->inputNote.set (input);
        carrier->outputNote.set (output);
        carrier->targetNote.set (target);
    }

    // What bar k of the row (49 bars at x = 1 + 6 k) shows.
    static Lit litAt (const juce::Image& bar, int k)
    {
        // The first pixel column of bar k: bar 0 is read at x = 1, bar 24 at 145 and bar 48 at
        // 289.
        const auto c = bar.getPixelAt (1 + 6 * k, barRowY);

        // A near-white centre needs strong red and strong blue; the accent is strong blue with
        // weak red. Red cannot be above 0xD0 and below 0xA0 at once, so the order of the two tests
        // does not matter.
        if (c.getRed() > 0xD0 && c.getBlue() > 0xD0)
            return Lit::centre;
        if (c.getBlue() > 0xE0 && c.getRed() < 0xA0)
            return Lit::accent;
        return Lit::idle;
    }

    juce::Image renderBar()
    {
        // At scale 1 an image pixel is a component pixel, which the x = 1 + 6 k sampling relies
        // on.
        return display->retuneBar->createComponentSnapshot (display->retuneBar->getLocalBounds(), true, 1.0f);
    }

    // Time as the note display sees it. The cases treat 750 as half of a fade and 1500 as its end,
    // and the value only ever moves forward within a case.
    juce::int64 now = 5000000;
    TVKCarrierReadout* carrier = nullptr;
    std::unique_ptr<TVKVocoderRetuneDisplay> display;
};

TEST_F (VocoderRetuneDisplayTest, StartsWithoutANoteAndPlainAccidentals)
{
    // -1 is the value for no note; otherwise the class is an index into the twelve names, with C
    // at 0.
    EXPECT_EQ (display->noteDisplay->pitchClass, -1);
    EXPECT_EQ (display->noteDisplay->noteNames,
               (juce::StringArray { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }));
    EXPECT_TRUE (display->getTooltip().startsWith ("Retune Display\n\n"));
    EXPECT_TRUE (display->isCallingVBlankCallback());

    // Both flags start true, so the check can only pass if the call has written false into them.
    bool self = true, children = true;
    display->retuneBar->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
}

TEST_F (VocoderRetuneDisplayTest, RowOf49BarsCentredIn292Pixels)
{
    // 304 pixels less 6 on each side leaves 292 for the row.
    EXPECT_EQ (display->retuneBar->getBounds(), juce::Rectangle<int> (6, 0, 292, 36));
    const auto row = TVKVocoderRetuneBar::rowFor (292.0f);
    // 49 bars have 48 gaps between them. At a 6 pixel step the last bar starts 288 after the
    // first, and with its 2 pixels the row spans 290, which leaves a margin of 1 on each side of
    // 292. The cent bars below start at 6 + 1 = 7 and share that width.
    EXPECT_EQ (row.gaps, 48);
    EXPECT_FLOAT_EQ (row.margin, 1.0f);
    EXPECT_EQ (display->centBars->getBounds(), juce::Rectangle<int> (7, 36, 290, 12));

    const auto bar = renderBar();

    for (int k = 0; k <= 48; ++k)
    {
        // Only coverage counts here: the first two columns of each step belong to a bar and the
        // fourth lies in the gap.
        EXPECT_GT (bar.getPixelAt (1 + 6 * k, barRowY).getAlpha(), 0) << k;
        EXPECT_GT (bar.getPixelAt (2 + 6 * k, barRowY).getAlpha(), 0) << k;
        EXPECT_EQ (bar.getPixelAt (4 + 6 * k, barRowY).getAlpha(), 0) << k;
    }

    EXPECT_EQ (litAt (bar, 24), Lit::centre) << "x = 145";
    EXPECT_EQ (bar.getPixelAt (0, barRowY).getAlpha(), 0);
    EXPECT_EQ (bar.getPixelAt (291, barRowY).getAlpha(), 0);
}

// The bars between the centre and the deviation light; the rest stay grey.
struct DeviationCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    float output;
    int target;
    // A range of 1 to 0 is empty and means that no bar takes the accent colour.
    int firstLit; // bar indices lit in the accent colour, inclusive
    int lastLit;
};

class RetuneDeviationTest : public VocoderRetuneDisplayTest, public ::testing::WithParamInterface<DeviationCase>
{
};

TEST_P (RetuneDeviationTest, LightsFromTheCentre)
{
    const auto& c = GetParam();
    // Input and output are the same here, so the deviation is simply output minus target.
    publish (c.output, c.output, c.target);
    display->vBlankCallback();
    EXPECT_LE (std::abs (display->retuneBar->value), 1.001f) << "clamped to the ends";
    const auto bar = renderBar();

    for (int k = 0; k <= 48; ++k)
    {
        // The centre is decided first, as it keeps its own colour whatever the deviation. The bars
        // next to the two ends of the range are passed over below: for 25 to 35 these are 24 and
        // 36, and for the empty range 1 to 0 they are 0 and 1.
        const auto expected = k == 24 ? Lit::centre : (k >= c.firstLit && k <= c.lastLit ? Lit::accent : Lit::idle);

        // The bar at the value itself is part way between the two colours.
        if (k == c.firstLit - 1 || k == c.lastLit + 1)
            continue;

        EXPECT_EQ (litAt (bar, k), expected) << "bar " << k;
    }
}

// One semitone fills the 24 bars on a side. Half a semitone sharp is 12 bars, so the value sits at
// bar 36 and 25 to 35 are lit; half flat sits at 12 and lights 13 to 23. A deviation of 1.2 is
// held at 1, which is bar 48, so 25 to 47 are lit. Without a target the value stays at the centre.
INSTANTIATE_TEST_SUITE_P (Deviations, RetuneDeviationTest,
                          ::testing::Values (DeviationCase { "OnTarget", 60.0f, 60, 1, 0 },
                                             DeviationCase { "HalfSharp", 60.5f, 60, 25, 35 },
                                             DeviationCase { "HalfFlat", 59.5f, 60, 13, 23 },
                                             DeviationCase { "FarSharpClamps", 61.2f, 60, 25, 47 },
                                             DeviationCase { "NoTarget", 60.4f, -1, 1, 0 }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (VocoderRetuneDisplayTest, NoteNameRoundsTheOutputPitch)
{
    // 59.6 rounds to 60, and 60 mod 12 is 0; cutting off the fraction would give 59, a B.
    publish (59.6f, 59.6f, 60);
    display->vBlankCallback();
    EXPECT_EQ (display->noteDisplay->pitchClass, 0) << "C, not B";

    // 69.49 is just below the point where the name would turn to A#, so it still gives 69 mod 12 =
    // 9.
    publish (69.2f, 69.49f, 69);
    display->vBlankCallback();
    EXPECT_EQ (display->noteDisplay->pitchClass, 9);
}

TEST_F (VocoderRetuneDisplayTest, NonRetuningModesFadeTheNameAndCentreTheBar)
{
    for (const int mode : { 1, 2 })
    {
        SCOPED_TRACE (mode);
        // Each pass starts again from a tracked note, so the second does not depend on the mode 3
        // the first one ended in.
        setMode (0);
        publish (64.3f, 64.3f, 64);
        display->vBlankCallback();
        ASSERT_EQ (display->noteDisplay->pitchClass, 4);
        // 64.3 - 64 in single precision is not exactly 0.3, hence the small tolerance.
        ASSERT_NEAR (display->retuneBar->value, 0.3f, 1.0e-4f);

        // The published notes stay as they were; the fade and the centred bar come from the mode
        // alone.
        setMode (mode);
        display->vBlankCallback();
        EXPECT_TRUE (display->noteDisplay->fading);
        EXPECT_EQ (display->retuneBar->value, 0.0f);
        const auto start = now;

        // Takes the strongest red in a patch around the middle of the note display. The name is
        // lighter than its box, so the maximum follows the fade wherever the glyph's strokes
        // happen to lie.
        const auto textInk = [this]
        {
            const auto image = display->noteDisplay->createComponentSnapshot ({ 140, 10, 24, 16 }, true, 1.0f);
            auto most = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    most = std::max (most, (int) image.getPixelAt (x, y).getRed());
            return most;
        };

        const auto full = textInk();
        // The times are counted from the callback that began the fade; each needs its own callback
        // before the picture is taken.
        now = start + 750;
        display->vBlankCallback();
        const auto half = textInk();
        now = start + 1500;
        display->vBlankCallback();
        const auto gone = textInk();
        EXPECT_GT (full, half);
        EXPECT_GT (half, gone);
        EXPECT_TRUE (display->noteDisplay->fadedOut);
        // With the name gone, the brightest pixel in the patch is the box's own fill.
        EXPECT_EQ (gone, 0x1C) << "only the dark box";

        // A tracked pitch shows the name again at once.
        setMode (3);
        display->vBlankCallback();
        EXPECT_FALSE (display->noteDisplay->fading);
        EXPECT_EQ (textInk(), full);
    }
}

// The name repaints only where names are drawn and the bar row only between
// the old and the new deviation, and each change then looks as after a full
// repaint, on the page's opaque background as in the editor.
TEST_F (VocoderRetuneDisplayTest, NameAndBarRepaintOnlyWhatChangesAsAFullRepaintWouldShow)
{
    // One step of a running sequence: what is published, how far the clock moves first, and
    // whether any pixel should differ afterwards.
    struct Case
    {
        const char* what;
        float output;
        int target;
        juce::int64 later = 0;
        // The fade starts at full strength: nothing shows yet.
        bool shows = true;
    };

    // The order matters, as each step starts from the picture the step before it left. The fade
    // begins at "the pitch lost"; 750 and then 800 more put the clock 1550 past it, beyond the
    // 1500 at which a fade is over.
    const Case cases[] = {
        { "a new note", 66.0f, 66 },
        { "a sharp to a natural", 71.0f, 71 },
        { "a little sharp", 71.2f, 71 },
        { "sharper", 71.5f, 71 },
        { "flat", 70.7f, 71 },
        { "on target", 71.0f, 71 },
        { "the pitch lost", -1.0f, -1, 0, false },
        { "half way through the fade", -1.0f, -1, 750 },
        { "faded out", -1.0f, -1, 800 },
        { "a note again", 61.0f, 61 },
    };

    // A filled page lies behind the display, so a partial repaint blends over the same known
    // colour as a full one.
    struct Page final : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF1B1E23)); }
    } page;
    page.setBounds (display->getBounds());
    page.addAndMakeVisible (*display);
    // Summed and printed for information; it is not asserted.
    auto noise = 0;

    for (const auto scale : { 1, 2 })
    {
        // Both scales start from C on target, so the first step makes the same change in each.
        publish (60.0f, 60.0f, 60);
        display->vBlankCallback();

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (scale) + " " + c.what);
            // The change is handed over as a lambda because the helper has to see the picture
            // before it and the repaint requests it makes.
            const auto repaint = orvia::test::repaintOnlyWhatIsAsked (page, scale,
                                                                      [&]
                                                                      {
                                                                          now += c.later;
                                                                          publish (c.output, c.output, c.target);
                                                                          display->vBlankCallback();
                                                                      });
            EXPECT_EQ (repaint.changed > 0, c.shows);
            EXPECT_EQ (repaint.missed, 0);
            noise += repaint.clipEdgeNoise;
            // A request for the whole 304 pixel row would show the right pixels too; the limit of
            // 152 is what proves the repaint is partial.
            EXPECT_LT (repaint.asked.getBounds().getWidth(), displayWidth / 2);
        }
    }

    page.removeChildComponent (display.get());
    std::cout << "retune display: " << noise << " pixels a level or two off at clip edges" << std::endl;
}

// A steady 220 Hz voice through the processor in Pitch Track, retuned fully
// at the fastest speed: the display shows A on target.
TEST_F (VocoderRetuneDisplayTest, RenderedVoiceShowsItsNote)
{
    constexpr double rate = 44100.0;
    constexpr int block = 512;
    auto* parameters = processor().getParameterManager();
    // The processor outlives the case, so both parameters are kept here and restored at the end.
    const auto savedAmount = parameters->getParameter (60)->getValue();
    const auto savedSpeed = parameters->getParameter (61)->getValue();
    parameters->getParameter (60)->setValueNotifyingHost (1.0f);
    parameters->getParameter (61)->setValueNotifyingHost (0.0f);

    processor().setRateAndBufferSizeDetails (rate, block);
    processor().prepareToPlay (rate, block);
    // One second of voice. Only whole blocks are sent below: 86 blocks of 512 make 44032 samples,
    // and the last 68 are left out.
    const auto voice = orvia::test::renderSine ([] (double) { return 220.0; }, rate, (int) rate, 0.4f);
    juce::AudioBuffer<float> buffer (processor().getTotalNumInputChannels(), block);
    juce::MidiBuffer midi;

    for (size_t start = 0; start + block <= voice.size(); start += block)
    {
        // After processBlock() the buffer holds output, so it is emptied before the next input;
        // input channels beyond the first two stay silent.
        buffer.clear();

        for (int channel = 0; channel < std::min (2, buffer.getNumChannels()); ++channel)
            buffer.copyFrom (channel, 0, voice.data() + start, block);

        processor().processBlock (buffer, midi);
    }

    display->vBlankCallback();
    // 220 Hz is an octave below A4, so the note is 69 - 12 = 57, and 57 mod 12 is 9.
    EXPECT_NEAR (carrier->inputNote.get(), 57.0f, 0.1f);
    EXPECT_EQ (display->noteDisplay->pitchClass, 9) << "A";
    const auto bar = renderBar();
    EXPECT_EQ (litAt (bar, 24), Lit::centre);

    // A bar stands for 100 / 24, or about 4 cents, so idle neighbours on both sides mean that the
    // retuned pitch is very close to its target.
    for (int k : { 20, 23, 25, 28 })
        EXPECT_EQ (litAt (bar, k), Lit::idle) << k;

    parameters->getParameter (60)->setValueNotifyingHost (savedAmount);
    parameters->getParameter (61)->setValueNotifyingHost (savedSpeed);
}
} // namespace

// The edge shading fills only its two bands; the picture is the one a shade
// over the whole display gives, at either scale.
TEST_F (VocoderRetuneDisplayTest, EdgeShadingMatchesAFullOverlay)
{
    // Mode 1 centres the bar whatever is published, so the row has no deviation light in it while
    // the shading is compared.
    setMode (1);
    publish (60.3f, 60.3f, 60);
    display->vBlankCallback();

    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto shown = display->createComponentSnapshot (display->getLocalBounds(), true, scale);

        // Cleared to transparent, so pixels that neither a child nor the shade covers compare
        // equal to untouched ones in the snapshot.
        juce::Image expected (juce::Image::ARGB, shown.getWidth(), shown.getHeight(), true);
        {
            // The inner scope ends the Graphics object, and with it any pending drawing, before
            // the pixels are read.
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (scale));

            for (auto* child : display->getChildren())
            {
                // Origin and clip add up from one child to the next unless each child's state is
                // restored.
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin (child->getPosition());
                g.reduceClipRegion (child->getLocalBounds());
                child->paintEntireComponent (g, true);
            }

            const auto shade = juce::Colour (TVKColours::grey10);
            g.reduceClipRegion (display->clipPath);
            // Opaque at the top edge and clear from y = 12 down; the second gradient is clear down
            // to 24 and opaque at 36. A gradient keeps its end colour beyond its ends, so both can
            // fill the whole clip and still leave 12 to 24 untouched. The clear end has the
            // shade's own RGB, so only the alpha changes along the way.
            g.setGradientFill (juce::ColourGradient::vertical (shade, 0.0f, shade.withAlpha ((juce::uint8) 0), 12.0f));
            g.fillAll();
            g.setGradientFill (juce::ColourGradient::vertical (shade.withAlpha ((juce::uint8) 0), 24.0f, shade, 36.0f));
            g.fillAll();
        }

        // Counted rather than asserted per pixel, so a mismatch gives one number instead of
        // thousands of failures.
        auto differing = 0;

        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                differing += shown.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0);
    }
}
