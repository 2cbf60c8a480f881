/*
 * Checks the container that shows either the save page or the load page and closes on a click
 * outside it. Messages open, switch and close it; while it is shown it also listens to mouse
 * presses on the whole desktop, and it must stop when it is hidden or destroyed. PopupWindow
 * imitates the main view so that clicks can land on places that keep the popup open and on places
 * that do not. The model belongs to the fixture and outlives the containers built in the tests.
 */
#include "X11Screen.h"
#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/views/presets/PresetViewsTestSupport.h"
#include "ui/views/presets/TVKPresetPopupKeepOpen.h"
#include "ui/views/presets/TVKPresetPopupsContainer.h"

namespace
{
using namespace orvia::test;

// Stand-ins for the top bar and the notice panel, which keep the popup open.
class KeepOpenPanel final : public juce::Component, public TVKPresetPopupKeepOpen
{
public:
    // inner is a plain component without the marker, so a click on it keeps the popup open only if
    // its parents are looked at too.
    KeepOpenPanel() { addAndMakeVisible (inner); }
    void resized() override { inner.setBounds (getLocalBounds().reduced (4)); }
    juce::Component inner;
};

// A window as the main view lays it out: the container placed for its width,
// knobs, the two keep-open panels and a component above the container.
class PopupWindow final : public juce::Component
{
public:
    PopupWindow (TVKProcessorInterface* processor, TVKPresetViewModel& model)
        : container (processor, &model), macro1 (processor, nullptr), outputGain (processor, nullptr),
          other (processor, nullptr)
    {
        container.keepOpenParameterIndices.addArray ({ 0, 1, 1146, 1147 });
        // Parameters 0 and 1146 are in the list above and 5 is not, so two knobs keep the popup
        // open and the third closes it.
        macro1.setParameter (0);
        outputGain.setParameter (1146);
        other.setParameter (5);
        for (auto* c :
             std::initializer_list<juce::Component*> { &topBar, &macro1, &outputGain, &other, &notice, &plain })
            addAndMakeVisible (c);
        addChildComponent (container);
        // Added after the container, so it lies on top of it, but as a child of the window and not
        // of the container.
        addAndMakeVisible (above);
        // Comes last because setting the size calls resized, which places the children.
        setSize (1010, 720);
    }

    void resized() override
    {
        topBar.setBounds (0, 0, getWidth(), 36);
        container.setBounds (TVKPresetPopupsContainer::getBoundsInMainView (getWidth()));
        // A 40 by 40 square in the middle of the container, so a click on it falls inside the
        // container's rectangle but hits another component.
        above.setBounds (container.getBounds().withSizeKeepingCentre (40, 40));
        // The container ends at 38 + 390 = 428. Everything from here on starts at 500 or lower, so
        // these clicks are outside it by position.
        macro1.setBounds (10, 500, 60, 60);
        outputGain.setBounds (80, 500, 60, 60);
        other.setBounds (150, 500, 60, 60);
        notice.setBounds (600, 500, 200, 100);
        plain.setBounds (900, 650, 50, 50);
    }

    KeepOpenPanel topBar;
    TVKPresetPopupsContainer container;
    TVKParameterKnob macro1, outputGain, other;
    KeepOpenPanel notice;
    juce::Component plain;
    juce::Component above;
};

class PresetPopupsContainer : public PresetViewsTest
{
protected:
    // The message takes effect when the queue runs, so the pump belongs to it and callers can
    // check the result directly.
    void post (const juce::String& name)
    {
        processor->getMessageManager()->postMessage (name, {}, {}, {}, {});
        pump();
    }
};

TEST_F (PresetPopupsContainer, PlacementShadowAndPanel)
{
    TVKPresetPopupsContainer container (processor.get(), &model());
    EXPECT_FALSE (container.isVisible());
    EXPECT_TRUE (container.keepOpenParameterIndices.isEmpty());
    // Centred: (1010 - 664) / 2 = 173. One pixel more gives 173.5, which is cut to 173.
    EXPECT_EQ (TVKPresetPopupsContainer::getBoundsInMainView (1010), juce::Rectangle<int> (173, 38, 664, 390));
    EXPECT_EQ (TVKPresetPopupsContainer::getBoundsInMainView (1011).getX(), 173);
    EXPECT_TRUE (container.getPanelShadow().isShadowShown());
    EXPECT_FALSE (container.getPanelShadow().isHiddenWhenDisabled());
    EXPECT_EQ (container.getPanelShadow().getShadowType(), 21);

    container.setBounds (0, 0, 664, 390);
    EXPECT_EQ (container.saveView->getBounds(), container.getLocalBounds());
    EXPECT_EQ (container.loadView->getBounds(), container.getLocalBounds());
    // Half a pixel in on every side, from 0.5 to 663.5 across and 0.5 to 389.5 down, which makes
    // the path one pixel smaller than the component each way.
    EXPECT_EQ (container.getPanelPath().getBounds(), juce::Rectangle<float> (0.5f, 0.5f, 663.0f, 389.0f));

    juce::Image image (juce::Image::ARGB, 664, 390, true);
    {
        juce::Graphics g (image);
        container.paint (g);
    }
    // The fill gets darker from top to bottom, and the pixel row at 0 belongs to a lighter edge.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (100, 3), juce::Colour (0xFF4E5765), 6));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (100, 386), juce::Colour (0xFF353D47), 6));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (100, 0), juce::Colour (0xFF6F788A), 6));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // rounded corner

    // Smaller than a pixel: an empty panel, never a negative one.
    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (1, 0), juce::Point<int> (0, 50) })
    {
        // With the one pixel taken off, a width of 0 would come to -1; the limit keeps it at 0. A
        // width of 1 gives 0 as well.
        container.setSize (size.x, size.y);
        const auto bounds = container.getPanelPath().getBounds();
        EXPECT_GE (bounds.getWidth(), 0.0f);
        EXPECT_GE (bounds.getHeight(), 0.0f);
        EXPECT_LE (bounds.getWidth(), juce::jmax (0.0f, static_cast<float> (size.x - 1)));
    }
}

TEST_F (PresetPopupsContainer, MessagesOpenSwitchAndClose)
{
    TVKPresetPopupsContainer container (processor.get(), &model());
    container.setBounds (0, 0, 664, 390);

    // A message and the state expected right after it. savePage tells which page is chosen, even
    // while the container is hidden.
    struct Step
    {
        const char* message;
        bool shown;
        bool savePage;
    };
    // The steps run on one container, each starting where the one before ended, so their order
    // matters. Asking for the page already shown closes the popup: SHOW_SAVE_PRESET_VIEW opens it,
    // and the same message again hides it. Asking for the other page switches without closing, and
    // an unknown message changes nothing.
    const Step steps[] = {
        { "HIDE_PRESET_VIEW", false, false },         { "SHOW_SAVE_PRESET_VIEW", true, true },
        { "SHOW_SAVE_PRESET_VIEW", false, true },     { "SHOW_PRESET_BROWSER_VIEW", true, false },
        { "SHOW_SAVE_PRESET_VIEW", true, true },      { "SHOW_PRESET_BROWSER_VIEW", true, false },
        { "SHOW_PRESET_BROWSER_VIEW", false, false }, { "SHOW_PRESET_BROWSER_VIEW", true, false },
        { "HIDE_PRESET_SAVE_VIEW", false, false },    { "SHOW_SAVE_PRESET_VIEW", true, true },
        { "HIDE_PRESET_VIEW", false, true },          { "SOMETHING_ELSE", false, true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.message);
        post (step.message);
        EXPECT_EQ (container.isVisible(), step.shown);
        // The desktop listener has to come and go with the visibility, so that a hidden popup does
        // not react to presses elsewhere.
        EXPECT_EQ (container.isListeningToDesktop(), step.shown);
        // isVisible gives a component's own flag, whatever its parent's state, so the page can be
        // checked while the container is hidden.
        EXPECT_EQ (container.saveView->isVisible(), step.savePage);
        EXPECT_EQ (container.loadView->isVisible(), ! step.savePage);
    }
}

TEST_F (PresetPopupsContainer, TheBrowserReopensOnTheLoadViewLastUsed)
{
    TVKPresetPopupsContainer container (processor.get(), &model());
    model().setView (TVKPresetViewModel::Tags);
    pump();
    post ("SHOW_SAVE_PRESET_VIEW");
    post ("SHOW_PRESET_BROWSER_VIEW");
    // Opening the save page replaced the view in the model, so Tags can only come back from the
    // remembered load view.
    EXPECT_EQ (model().view, TVKPresetViewModel::Tags);
    EXPECT_TRUE (container.loadView->tagBrowser->isVisible());
}

// Another instance on the same data folder hearts a preset while this
// popup is closed: the heart shows on its row once the popup shows again.
TEST_F (PresetPopupsContainer, AnotherInstancesHeartShowsWhenThePopupShowsAgain)
{
    TVKPresetPopupsContainer container (processor.get(), &model());
    container.setBounds (0, 0, 664, 390);
    model().selectPack (packNamed ("Keys"));
    post ("SHOW_PRESET_BROWSER_VIEW");

    // Reads the heart from the row in view. For a missing row the false is only a filler; the
    // added failure already fails the test.
    const auto heartOf = [&container] (const juce::String& name)
    {
        for (auto* row : container.loadView->presetBrowser->getRows())
            if (row->button->getButtonText() == name)
                return row->favouriteButton->getToggleState();
        ADD_FAILURE() << "no row " << name;
        return false;
    };

    EXPECT_FALSE (heartOf ("Organ"));
    post ("HIDE_PRESET_VIEW");

    auto other = std::make_unique<OrviaAudioProcessor>();
    // The favourite is set through the second processor's preset manager, so this model is not
    // told and has to find out when the popup shows again.
    TVKDiskPresetViewDataProvider (other->getPresetManager()).setFavorite (presetNamed ("Organ"), true);

    post ("SHOW_PRESET_BROWSER_VIEW");
    EXPECT_TRUE (heartOf ("Organ"));
    EXPECT_TRUE (model().isFavorite (presetNamed ("Organ")));
}

TEST_F (PresetPopupsContainer, OutsideClicksCloseItExceptOnTheKeepOpenPlaces)
{
    PopupWindow window (processor.get(), model());
    window.addToDesktop (0);
    window.setVisible (true);
    WindowMouse mouse;

    struct Case
    {
        const char* label;
        juce::Component* target;
        bool staysOpen;
    };
    const Case cases[] = {
        { "macro 1 knob", &window.macro1, true },
        { "output gain knob", &window.outputGain, true },
        { "the top bar", &window.topBar, true },
        { "inside the top bar", &window.topBar.inner, true },
        { "inside an open notice", &window.notice.inner, true },
        { "a component above it, inside its rectangle", &window.above, true },
        { "inside the container", window.container.loadView->viewSwitch.get(), true },
        { "another knob", &window.other, false },
        { "the window elsewhere", &window.plain, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The same message closes an open browser, so it is sent only when the case before has
        // closed the popup.
        if (! window.container.isVisible())
            post ("SHOW_PRESET_BROWSER_VIEW");
        ASSERT_TRUE (window.container.isVisible());

        mouse.click (*c.target);
        pump();
        EXPECT_EQ (window.container.isVisible(), c.staysOpen);
    }
    window.removeFromDesktop();
}

TEST_F (PresetPopupsContainer, OpeningAndClosingLeavesNoListenerBehindLifetime)
{
    // Held by pointer so that it can be destroyed in the middle of the test, while its popup is
    // still shown.
    auto window = std::make_unique<PopupWindow> (processor.get(), model());
    window->addToDesktop (0);
    window->setVisible (true);
    WindowMouse mouse;

    // Each round closes the popup once by a click outside and once by a message, and opens it on
    // both pages. Repeating it would pile up listeners that were not removed.
    for (int i = 0; i < 5; ++i)
    {
        post ("SHOW_PRESET_BROWSER_VIEW");
        mouse.click (window->plain);
        post ("SHOW_SAVE_PRESET_VIEW");
        post ("HIDE_PRESET_VIEW");
    }
    EXPECT_FALSE (window->container.isListeningToDesktop());

    // Gone while shown: later presses and model notifications reach nobody.
    post ("SHOW_PRESET_BROWSER_VIEW");
    ASSERT_TRUE (window->container.isListeningToDesktop());
    // A second window, so that there is still something to press once the first is gone.
    juce::Component other;
    other.setSize (50, 50);
    other.addToDesktop (0);
    other.setVisible (true);
    // Destroyed while listening, so the destructor has to take the container off the desktop and
    // off the model; a listener left behind would be called on freed memory by the click or the
    // refresh below.
    window.reset();
    mouse.click (other);
    model().setView (TVKPresetViewModel::Save);
    model()._refreshInternal (false, false, true);
    pump();
    other.removeFromDesktop();
}
} // namespace
