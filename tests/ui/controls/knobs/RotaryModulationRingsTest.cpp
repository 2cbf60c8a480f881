/*
 * Paints the modulation rings of a style 0 knob into an image, picks the pixel at a given
 * proportion of the sweep and compares it with an expected colour. Connections, bypass and
 * emphasis live in the processor's modulation manager, so cases clear them before they set up
 * their own. Emphasis has to be set after connecting, because a new connection selects its
 * modulator. The on-screen fixture reuses this setup but watches paint counts instead of pixels,
 * to tell which messages make the rings ask for a repaint.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "parameters/TVKParameterManager.h"
#include "ui/controls/knobs/TVKKnobLayerGroupBuilders.h"
#include "ui/controls/knobs/TVKRotaryLayerGroups.h"
#include "ui/kit/KitImageProbes.h"

// The rings of the small macro knob (style 0) painted alone for a knob bound
// to a real processor's modulatable parameter, probed along the ring.
namespace
{
constexpr int amountModulator = 0;
constexpr int depthModulator = 1;
constexpr juce::uint32 ordinary = 0xFF8D7AFF;
constexpr juce::uint32 ordinaryDepth = 0xFF665CEA;
constexpr juce::uint32 emphasised = 0xFFFBCB15;
constexpr juce::uint32 bypassed = 0xFFA6AEC0;
constexpr juce::uint32 bypassedDepth = 0xFF6F788A;
// Marks a spot where no ring is expected; near() then looks at alpha alone.
constexpr juce::uint32 none = 0;

// Allows each colour channel to be up to 11 off, so a wanted red of 141 accepts 130 to 152. Alpha
// must exceed 224, which makes a half-covered edge pixel fail even when its hue is right.
bool near (juce::Colour seen, juce::uint32 expected)
{
    const juce::Colour wanted (expected);

    // Has to come before the colour comparison, whose alpha test would reject every transparent
    // pixel.
    if (expected == none)
        return seen.getAlpha() < 0x20;

    return std::abs (seen.getRed() - wanted.getRed()) < 12 && std::abs (seen.getGreen() - wanted.getGreen()) < 12 &&
           std::abs (seen.getBlue() - wanted.getBlue()) < 12 && seen.getAlpha() > 0xE0;
}

class RotaryRings : public orvia::test::KitProcessorSuite
{
protected:
    void SetUp() override
    {
        parameterIndex = findModulatable();
        // A fatal failure in SetUp keeps the test body from running, so no case works with index
        // -1.
        ASSERT_GE (parameterIndex, 0);
        knob.setParameter (parameterIndex);
        group = createRotaryGroup (knob, 0);
        // Borrowed from the group, so the pointer is good only while the group lives. The
        // reference cast throws if style 0 yields another group type.
        rings = dynamic_cast<TVKRotaryKnobLayerGroup&> (*group).rings;
        knob.setSize (104, 90);
        highlight().resetSelectedModulator();
        highlight().resetToDefaultHighlight();
    }

    // Also called between the rows of the case table, so it must leave the knob, the group and
    // parameterIndex usable.
    void TearDown() override
    {
        for (const auto m : manager().getConnectedModulators (parameterIndex))
            (void) manager().disconnectModulator (parameterIndex, m);

        highlight().resetSelectedModulator();
        highlight().resetToDefaultHighlight();
    }

    // A parameter both modulators can reach (a modulator's own parameters
    // cannot take its output).
    int findModulatable()
    {
        auto* parameters = realProcessor().getParameterManager();

        // Takes the first match and skips indices that have no parameter. Both modulators are
        // required because the depth cases connect the second one to the same parameter.
        for (int i = 0; i < 2000; ++i)
            if (auto* parameter = parameters->getParameter (i);
                parameter != nullptr && parameter->getSpec().isModulatable &&
                manager().canConnect (i, amountModulator) && manager().canConnect (i, depthModulator))
                return i;

        return -1;
    }

    TVKModulationManager& manager() { return *realProcessor().getModulationManager(); }
    TVKModulationHighlightState& highlight() { return *manager().highlightState; }

    // Ends with nothing emphasised, so a case that wants emphasis must ask for it after this call.
    void connect (float amount, bool bipolar)
    {
        manager().connectModulator (parameterIndex, amountModulator, false);
        ASSERT_TRUE (manager().isModulatorConnected (parameterIndex, amountModulator));
        manager().setModulationAmount (parameterIndex, amountModulator, amount);
        manager().setModulationBipolar (parameterIndex, amountModulator, bipolar);
        emphasiseNothing();
    }

    // A new connection selects its modulator; the cases start from none.
    void emphasiseNothing()
    {
        highlight().resetSelectedModulator();
        highlight().resetToDefaultHighlight();
    }

    void show (int m)
    {
        // Captured by value, since the rings call this long after show() has returned. The case
        // table passes -1 for no modulator.
        rings->shownModulator = [m] { return m; };
    }

    juce::Image paintAt (float proportion)
    {
        // A continuous range, so any proportion can be shown exactly.
        knob.setRange (0.0, 1.0, 0.0);
        knob.setValue (proportion, juce::dontSendNotification);
        // Calls paint directly, so the image holds the rings without the knob's other layers. Its
        // size matches the knob's, which lets ringAt() use the rings' centre as image coordinates.
        return orvia::test::renderImage (104, 90, [&] (juce::Graphics& g) { rings->paint (g); });
    }

    // The ring's colour at a proportion of the sweep.
    juce::Colour ringAt (const juce::Image& image, float proportion) const
    {
        const auto pi = juce::MathConstants<float>::pi;
        // Angles run clockwise from twelve o'clock. The sweep starts at 1.25 pi, lower left, and
        // covers 1.5 pi: proportion 0.5 gives 2 pi, straight up, and 1 gives 2.75 pi, lower right.
        const auto angle = 1.25f * pi + proportion * 1.5f * pi;
        const auto radius = rings->ringRadius;
        const auto x = rings->centre.x + radius * std::sin (angle);
        const auto y = rings->centre.y - radius * std::cos (angle);
        // Pixel n has its centre at n + 0.5, so half a pixel is taken off before rounding: 52.3
        // becomes 51.8 and picks pixel 52, centred on 52.5.
        return image.getPixelAt (juce::roundToInt (x - 0.5f), juce::roundToInt (y - 0.5f));
    }

    int parameterIndex = -1;
    TVKParameterKnob knob { &processor, nullptr };
    // Declared after the knob it is built for, and therefore destroyed before it.
    std::unique_ptr<TVKKnobLayerGroupBase> group;
    TVKRotaryModulationRings* rings = nullptr;
};

struct Probe
{
    float proportion;
    juce::uint32 colour;
};

struct RingCase
{
    const char* name;
    bool connected;
    int shown;
    float amount;
    // Spreads the amount to both sides of the value: 0.25 at value 0.5 covers 0.25 to 0.75, where
    // unipolar would cover 0.5 to 0.75.
    bool bipolar;
    float value;
    // Probes lie a little inside or outside the arc's ends, away from blended edges. Amount 0.3 at
    // value 0.5 covers 0.5 to 0.8, so 0.53 and 0.77 are lit while 0.45 and 0.84 are blank. At
    // value 0.9 the arc would reach 1.2 and stops at 1.
    std::vector<Probe> probes;
    // The two flags come last with defaults, so rows that need neither can leave them out.
    bool bypassedConnection = false;
    bool shownEmphasised = false;
};

// clang-format off
const RingCase ringCases[] {
    { "no modulator shown", true, -1, 0.3f, false, 0.5f, { { 0.6f, none }, { 0.7f, none } } },
    { "shown modulator not connected", false, amountModulator, 0.3f, false, 0.5f, { { 0.6f, none } } },
    { "unipolar up", true, amountModulator, 0.3f, false, 0.5f,
      { { 0.45f, none }, { 0.53f, ordinary }, { 0.77f, ordinary }, { 0.84f, none } } },
    { "unipolar down", true, amountModulator, -0.3f, false, 0.5f,
      { { 0.55f, none }, { 0.47f, ordinary }, { 0.23f, ordinary }, { 0.16f, none } } },
    { "bipolar", true, amountModulator, 0.25f, true, 0.5f,
      { { 0.2f, none }, { 0.28f, ordinary }, { 0.72f, ordinary }, { 0.8f, none } } },
    { "clamped at the end stop", true, amountModulator, 0.3f, false, 0.9f,
      { { 0.85f, none }, { 0.95f, ordinary }, { 0.995f, ordinary } } },
    { "bypassed", true, amountModulator, 0.3f, false, 0.5f,
      { { 0.45f, none }, { 0.53f, bypassed }, { 0.77f, bypassed }, { 0.84f, none } }, true },
    { "bypassed though emphasised", true, amountModulator, 0.3f, false, 0.5f,
      { { 0.53f, bypassed }, { 0.77f, bypassed } }, true, true },
    { "emphasised", true, amountModulator, 0.3f, false, 0.5f, { { 0.53f, emphasised }, { 0.77f, emphasised } }, false,
      true },
};
// clang-format on

TEST_F (RotaryRings, ArcCoversTheAmountsShareOfTheSweep)
{
    show (amountModulator);

    for (const auto& c : ringCases)
    {
        // Drops the previous row's connection. Otherwise the row for an unconnected modulator
        // would find the one made just before it.
        TearDown();

        if (c.connected)
            connect (c.amount, c.bipolar);

        if (c.bypassedConnection)
            manager().setModulationBypassed (parameterIndex, amountModulator, true);

        // Must follow connect(), which clears all emphasis as its last step.
        if (c.shownEmphasised)
            highlight().setHighlightedModulator (amountModulator);

        show (c.shown);
        const auto image = paintAt (c.value);

        // The picture is already taken, so lifting the bypass here cannot affect the probes below.
        if (c.bypassedConnection)
            manager().setModulationBypassed (parameterIndex, amountModulator, false);

        for (const auto& probe : c.probes)
            EXPECT_TRUE (near (ringAt (image, probe.proportion), probe.colour))
                << c.name << " at " << probe.proportion << ": "
                << ringAt (image, probe.proportion).toDisplayString (true);
    }
}

TEST_F (RotaryRings, UnboundKnobDrawsNoRingAndLightsTheTrackToItsValue)
{
    TVKParameterKnob unbound { &processor, nullptr };
    auto unboundGroup = createRotaryGroup (unbound, 0);
    auto* unboundRings = dynamic_cast<TVKRotaryKnobLayerGroup&> (*unboundGroup).rings;
    unbound.setSize (104, 90);
    unboundRings->shownModulator = [] { return amountModulator; };
    unbound.setValue (unbound.proportionOfLengthToValue (0.5), juce::dontSendNotification);
    const auto image = orvia::test::renderImage (104, 90, [&] (juce::Graphics& g) { unboundRings->paint (g); });

    EXPECT_GT (orvia::test::countInked (image), 0);
    // With no parameter there is no modulation to add, so both angles must coincide even though a
    // modulator is shown.
    EXPECT_FLOAT_EQ (unboundRings->modulatedAngle, unboundRings->valueAngle);
    // ringAt() reads centre and radius through this pointer, so it has to refer to the rings that
    // were painted.
    rings = unboundRings;
    EXPECT_TRUE (near (ringAt (image, 0.7f), none));
}

TEST_F (RotaryRings, DepthModulatedConnectionDrawsRangeLiveAmountAndMarks)
{
    connect (0.2f, false);
    manager().connectModulator (parameterIndex, depthModulator, false);
    manager().connectDepthModulator (parameterIndex, depthModulator, amountModulator, false, false);
    manager().setModulationAmount (parameterIndex, amountModulator, 0.2f);
    manager().setDepthModulationRange (parameterIndex, amountModulator, 0.1f);
    // The two connections made since connect() may have selected a modulator again.
    emphasiseNothing();
    ASSERT_TRUE (manager().getConnection (parameterIndex, amountModulator).hasDepthModulation);
    // Stands in for the running modulation. At value 0.4 the live arc ends at 0.65, not at 0.6 as
    // the set amount of 0.2 would give, so the probe at 0.63 tells the two apart. The depth range
    // reaches 0.4 + 0.2 + 0.1 = 0.7, which puts 0.675 in the depth colour, 0.75 outside, and the
    // marks at 0.6 and 0.7.
    knob.modulationSnapshot.liveValues[(size_t) amountModulator] = 0.25f;
    show (amountModulator);

    auto image = paintAt (0.4f);
    EXPECT_TRUE (near (ringAt (image, 0.5f), ordinary));
    EXPECT_TRUE (near (ringAt (image, 0.63f), ordinary));
    EXPECT_TRUE (near (ringAt (image, 0.675f), ordinaryDepth));
    EXPECT_TRUE (near (ringAt (image, 0.75f), none));
    // The marks darken the ring where they lie.
    EXPECT_LT (ringAt (image, 0.605f).getBrightness(), juce::Colour (ordinary).getBrightness() - 0.1f);
    EXPECT_GT (ringAt (image, 0.705f).getAlpha(), 0x20);
    EXPECT_LT (ringAt (image, 0.705f).getBrightness(), juce::Colour (ordinaryDepth).getBrightness() - 0.1f);

    // Emphasising the modulator that drives the depth emphasises the ring.
    highlight().setHighlightedModulator (depthModulator);
    image = paintAt (0.4f);
    EXPECT_TRUE (near (ringAt (image, 0.5f), emphasised));

    // Bypass wins over any highlight.
    manager().setModulationBypassed (parameterIndex, amountModulator, true);
    // The depth modulator is still highlighted here, which is what puts the precedence to the
    // test.
    image = paintAt (0.4f);
    EXPECT_TRUE (near (ringAt (image, 0.5f), bypassed));
    EXPECT_TRUE (near (ringAt (image, 0.675f), bypassedDepth));
    manager().setModulationBypassed (parameterIndex, amountModulator, false);
}

TEST_F (RotaryRings, HighlightStateFollowsOnlyTheShownModulatorsEmphasis)
{
    connect (0.3f, false);
    manager().connectModulator (parameterIndex, depthModulator, false);
    emphasiseNothing();
    show (amountModulator);

    // This modulator is connected to the same parameter but does not drive the shown connection's
    // depth, so unlike in the depth case its emphasis must not carry over. The flag is read
    // without painting, so it has to follow the highlight call directly.
    highlight().setHighlightedModulator (depthModulator);
    EXPECT_FALSE (rings->showsEmphasisedModulator);
    highlight().setHighlightedModulator (amountModulator);
    EXPECT_TRUE (rings->showsEmphasisedModulator);
    highlight().unhighlightModulator (amountModulator);
    highlight().resetToDefaultHighlight();
    EXPECT_FALSE (rings->showsEmphasisedModulator);
}

TEST_F (RotaryRings, MiniStylesBandLiesSixteenToEighteenAndAHalfPixelsOut)
{
    for (const auto style : { 2, 4, 5 })
    {
        auto miniGroup = createRotaryGroup (knob, style);
        auto& miniRings = *dynamic_cast<TVKRotaryKnobLayerGroup&> (*miniGroup).rings;
        (void) orvia::test::renderImage (46, 46, [&] (juce::Graphics& g) { miniRings.paint (g); });
        // The band reaches half the thickness to either side of the radius: 16 to 18.5 means a
        // radius of 17.25 and a thickness of 2.5.
        EXPECT_FLOAT_EQ (miniRings.ringRadius - miniRings.ringThickness / 2.0f, 16.0f) << style;
        EXPECT_FLOAT_EQ (miniRings.ringRadius + miniRings.ringThickness / 2.0f, 18.5f) << style;
    }
}

// The rings over a painted backdrop in a window: a repaint of the rings,
// which are transparent, paints the backdrop beneath them again.
class PaintCounter final : public juce::Component
{
public:
    // Draws nothing and only counts, so a rise in the count shows that this area was painted
    // again.
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

class RotaryRingsOnScreen : public RotaryRings
{
protected:
    void SetUp() override
    {
        ORVIA_SKIP_WITHOUT_DISPLAY();
        RotaryRings::SetUp();
        window = std::make_unique<orvia::test::DesktopWindow> (juce::Rectangle<int> { 60, 60, 300, 120 });
        backdrop.setBounds (0, 0, 104, 90);
        // Kept clear of the backdrop, which ends at x 104, so that repainting the sentinel does
        // not itself dirty the backdrop.
        sentinel.setBounds (200, 0, 20, 20);
        window->addAndMakeVisible (backdrop);
        window->addAndMakeVisible (sentinel);
        backdrop.addAndMakeVisible (knob);
        // Nested in the knob, which sits on the backdrop, so a dirty area of the rings reaches
        // down to the backdrop's counter.
        knob.addAndMakeVisible (*group);
        group->setBounds (knob.getLocalBounds());
        // Waits out the window's first paints, which would otherwise be counted as repaints by the
        // first step.
        ASSERT_TRUE (orvia::test::pumpUntil ([&] { return backdrop.paints > 0 && sentinel.paints > 0; }));
    }

    void TearDown() override
    {
        RotaryRings::TearDown();
        window.reset();
    }

    // Whether the rings asked for a repaint: a repaint of the sentinel is
    // flushed with whatever else is pending. The rings ask at once; what the
    // knob's own updates paint later must not count for the next step, so
    // the paints are let settle before the answer.
    bool ringsRepainted()
    {
        const auto before = backdrop.paints;
        flushPaints();
        // Fixed after a single flush; paints drained by the loop below no longer change the
        // answer.
        const auto repainted = backdrop.paints > before;

        // Needs two flushes in a row without a backdrop paint, and one that paints starts the
        // count over. The limit of 20 rounds ends the wait if the knob keeps repainting.
        for (int quiet = 0, rounds = 0; quiet < 2 && rounds < 20; ++rounds)
        {
            const auto settling = backdrop.paints;
            flushPaints();
            quiet = backdrop.paints == settling ? quiet + 1 : 0;
        }

        return repainted;
    }

    void flushPaints()
    {
        const auto sentinelBefore = sentinel.paints;
        sentinel.repaint();
        EXPECT_TRUE (orvia::test::pumpUntil ([&] { return sentinel.paints > sentinelBefore; }));
    }

    std::unique_ptr<orvia::test::DesktopWindow> window;
    PaintCounter backdrop, sentinel;
};

TEST_F (RotaryRingsOnScreen, RepaintsOnlyForItsOwnConnectionAndEmphasisChanges)
{
    connect (0.3f, false);
    manager().connectModulator (parameterIndex, depthModulator, false);
    emphasiseNothing();
    show (amountModulator);
    (void) ringsRepainted();

    // Only the message is sent and the bypass state stays as it was, so a repaint here comes from
    // the notification alone.
    manager().sendConnectionBypassChangedMessage (parameterIndex, amountModulator);
    EXPECT_TRUE (ringsRepainted()) << "bypass of the shown connection";
    manager().sendConnectionBypassChangedMessage (parameterIndex, depthModulator);
    EXPECT_FALSE (ringsRepainted()) << "bypass of another modulator's connection";

    highlight().setHighlightedModulator (depthModulator);
    EXPECT_FALSE (ringsRepainted()) << "another modulator emphasised";
    highlight().setHighlightedModulator (amountModulator);
    EXPECT_TRUE (ringsRepainted()) << "the shown modulator emphasised";
    // The shown modulator is already highlighted, so selecting it as well leaves its emphasis
    // unchanged and must cost no repaint.
    highlight().setSelectedModulator (amountModulator);
    EXPECT_FALSE (ringsRepainted()) << "still emphasised";
}
} // namespace
