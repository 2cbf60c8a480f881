/*
 * Builds the editor's top bar in three layers: the base creates the common buttons, the CPU meter
 * and the settings menu, the next class adds a random preset button and a preset selector, and the
 * last adds the output gain and the limiter button. One layout in the base's resized serves them
 * all: it takes the buttons from getLeftButtons and getRightButtons and skips whatever is still
 * null. It also works out the divider positions that paintOverChildren draws. Colouring goes
 * through the same two groups, so it has to run again once a class has added a button.
 */
#include "ui/editor/topbar/TVKTopBar.h"

#include "constants/TVKNodeNames.h"
#include "services/TVKGlobalInfo.h"
#include "ui/controls/knobs/TVKKnobStyleLayouts.h"
#include "ui/kit/TVKColours.h"

namespace
{
// "Orvia" in seven shapes: ring, r stem and arm, v, i stem and dot, a bowl. Each
// carries its fill, as recolouring rewrites only colours that are there.
constexpr char orviaWordmarkSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="87" height="14" viewBox="0 0 87 14">)"
    R"(<path fill="#a6aec0" d="M7 0a7 7 0 1 1 0 14A7 7 0 1 1 7 0Zm0 2.2a4.8 4.8 0 1 0 0 9.6 4.8 4.8 0 1 0 0-9.6Z"/>)"
    R"(<path fill="#a6aec0" d="M19 4h2.2v10H19Z"/>)"
    R"(<path fill="#a6aec0" d="M21.2 6.5Q23 4 26.5 4v2.2q-3.3 0-5.3 3Z"/>)"
    R"(<path fill="#a6aec0" d="M30 4h2.4l3.6 7.2L39.6 4H42l-5 10h-2Z"/>)"
    R"(<path fill="#a6aec0" d="M46 4h2.2v10H46Z"/>)"
    R"(<path fill="#a6aec0" d="M45.8 0h2.6v2.4h-2.6Z"/>)"
    R"(<path fill="#a6aec0" d="M57 4a5 5 0 1 1 0 10 5 5 0 1 1 0-10Zm0 2.2a2.8 2.8 0 1 0 0 5.6 2.8 2.8 0 1 0 0-5.6ZM61 4h2.2v10H61Z"/>)"
    R"(</svg>)";

// A 10 x 8 stroke stepping from the upper right to the lower left.
constexpr char limiterIconSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="8" viewBox="0 0 10 8">)"
    R"(<path d="M9.4 0.6H6.6V4H3.4V7.4H0.6" fill="none" stroke="#FFFFFF" stroke-width="1.25"/>)"
    R"(</svg>)";

const juce::Colour barGrey { TVKColours::grey4 };
const juce::Colour lineColour { TVKColours::grey7 };

constexpr int groupButtonSize = 24;
// Buttons in a group start 29 pixels apart, so three of them take 24 + 5 + 24 + 5 + 24 = 82
// pixels.
constexpr int groupButtonGap = 5;
constexpr int outputGainParameter = 1146;
constexpr int vocoderOutputNode = TVKConstants::vocoderOutputNode;

const char* const outputGainTooltip =
    "Output Gain\n\nAdjust the gain at the very end of the effect's processing "
    "chain. This can be useful for compensating for gain changes or creative effects.";
const char* const limiterTooltip =
    "Soft Clip Limiter\n\nEnable a soft clipping \"glue\" limiter that prevents output levels above 0 dB:\n\n"
    "\xe2\x80\xa2 Off: The limiter is disabled.\n\n"
    "\xe2\x80\xa2 Purple: Gentle limiting and saturation. This style is useful \n"
    "   for preventing overs while maintaining a smoother sound.\n\n"
    "\xe2\x80\xa2 Orange: Punchy soft clipping. This style is great for more \n"
    "   aggressive sounds.";
} // namespace

TVKTopBarBase::TVKTopBarBase (TVKProcessorInterface* processorToUse, const char* logoData, size_t logoSize)
    : TVKComponent (processorToUse), logo (logoData, logoSize)
{
    // Empty parts of the bar let clicks through to what lies below; the child controls still get
    // theirs.
    setInterceptsMouseClicks (false, true);

    tooltipButton = std::make_unique<TVKTopBarTooltipButton> (processorToUse);
    notificationButton = std::make_unique<TVKTopBarNotificationButton> (processorToUse);
    saveButton = std::make_unique<TVKTopBarSaveButton> (processorToUse);
    settingsButton = std::make_unique<TVKTopBarSettingsButton> (processorToUse);

    for (juce::Component* button :
         { static_cast<juce::Component*> (tooltipButton.get()),
           static_cast<juce::Component*> (notificationButton.get()), static_cast<juce::Component*> (saveButton.get()),
           static_cast<juce::Component*> (settingsButton.get()) })
        addAndMakeVisible (button);

    // During this constructor an override in a derived class isn't reached, so just the base's own
    // buttons are coloured. TVKLocalTopBar calls this again when its extra button exists.
    colourGroupButtons();
    logo.setColour (barGrey);
    settingsButton->onClick = [this] { showSettingsMenu(); };

    cpuMeter = std::make_unique<TVKCPUMeter> (processorToUse);
    addAndMakeVisible (*cpuMeter);
}

// This closes whatever JUCE popup menus are open in the process, not just the one belonging to
// this bar.
TVKTopBarBase::~TVKTopBarBase()
{
    // The menu's actions point at this bar's processor; no chosen item may run after it.
    juce::PopupMenu::dismissAllActiveMenus();
}

void TVKTopBarBase::colourGroupButtons()
{
    for (const auto& group : { getLeftButtons(), getRightButtons() })
        for (auto* component : group)
            if (auto* button = dynamic_cast<TVKButton*> (component))
            {
                if (auto* style = button->getStyle())
                {
                    style->colourOff = barGrey;
                    style->colourOffHover = TVKColours::grey2;
                    style->colourOn = TVKColours::yellow1;
                    style->colourOnHover = TVKColours::yellow2;
                }

                button->repaint();
            }
}

std::unique_ptr<TVKGlobalSettingsPopupMenu> TVKTopBarBase::createSettingsMenu()
{
    return std::make_unique<TVKGlobalSettingsPopupMenu> (processor);
}

void TVKTopBarBase::populateSettingsMenu (TVKGlobalSettingsPopupMenu& menu)
{
    menu.populateBaseTree();
}

TVKTopBarBase::ButtonGroup TVKTopBarBase::getLeftButtons()
{
    // The null keeps the middle slot free. Layout skips it without leaving a hole, so the two
    // buttons end up side by side.
    return { tooltipButton.get(), nullptr, notificationButton.get() };
}

TVKTopBarBase::ButtonGroup TVKTopBarBase::getRightButtons()
{
    return { saveButton.get(), nullptr, settingsButton.get() };
}

void TVKTopBarBase::showSettingsMenu()
{
    // Built at the first click and then kept, so the tree is filled just once. The member also
    // keeps the menu alive while it is shown, as showMenuAsync returns before the user has chosen.
    if (settingsMenu == nullptr)
    {
        settingsMenu = createSettingsMenu();
        populateSettingsMenu (*settingsMenu);
    }

    // The settings may have changed since the menu was built, so the ticks are refreshed at each
    // opening.
    settingsMenu->updateTickStates();
    settingsMenu->showMenuAsync (juce::PopupMenu::Options().withTargetComponent (settingsButton.get()));
}

void TVKTopBarBase::paint (juce::Graphics& g)
{
    const auto margin = getLeftLogoMargin();
    // The clamp keeps the width from going negative when the bar is narrower than the margin.
    logo.drawAtScale (g, juce::Rectangle<int> (margin, 0, juce::jmax (0, getWidth() - margin), getHeight()).toFloat(),
                      juce::Justification::centredLeft, 1.0f);
    paintBottomLine (g);
}

// The line fades in from both ends and has its full colour between 40 and 60 percent of the width,
// from 400 to 600 in a bar 1000 wide. The ends use the line's own colour with zero alpha, so the
// fade doesn't shift in hue.
void TVKTopBarBase::paintBottomLine (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    juce::ColourGradient fade (lineColour.withAlpha (0.0f), 0.0f, 0.0f, lineColour.withAlpha (0.0f), width, 0.0f,
                               false);
    fade.addColour (0.4, lineColour);
    fade.addColour (0.6, lineColour);
    g.setGradientFill (fade);
    // Half a pixel up puts a one pixel line exactly on the last row: at a height of 36 it is
    // centred on 35.5 and covers 35 to 36.
    const auto y = static_cast<float> (getHeight()) - 0.5f;
    g.drawLine (0.0f, y, width, y, 1.0f);
}

void TVKTopBarBase::paintOverChildren (juce::Graphics& g)
{
    g.setColour (lineColour);

    // Each divider is one pixel wide and 18 high, centred vertically: in a bar 36 high it starts
    // at 9.
    for (const auto x : dividerPositions)
        g.fillRect (
            juce::Rectangle<float> (static_cast<float> (x), static_cast<float> (getHeight() - 18) / 2.0f, 1.0f, 18.0f));
}

// Positions are measured from the middle of the bar for the selector and the button groups, and
// from the right edge for the limiter and gain. At a width of 1010 the selector spans 380 to 630,
// the left group starts at 225 and the right one at 703.
void TVKTopBarBase::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    if (centreComponent != nullptr)
        centreComponent->setBounds ((width - 250) / 2, 4, 250, 28);

    // x is the lambda's own copy and moves on only past buttons that exist, which closes up the
    // gap of a null slot.
    const auto placeGroup = [] (const ButtonGroup& group, int x)
    {
        for (auto* button : group)
            if (button != nullptr)
            {
                button->setBounds (x, 6, groupButtonSize, groupButtonSize);
                x = button->getRight() + groupButtonGap;
            }
    };

    const auto left = getLeftButtons();
    const auto right = getRightButtons();
    placeGroup (left, width / 2 - 280);
    placeGroup (right, width / 2 + 198);

    // The gain control is placed from the limiter button, so both must exist. It keeps its own
    // size, which therefore has to be set before this runs. At a width of 1010 the limiter sits at
    // 968, and a gain control 100 wide would start at 860.
    if (limiterModeButton != nullptr && outputGainControl != nullptr)
    {
        limiterModeButton->setBounds (width - groupButtonSize - 18, 6, groupButtonSize, groupButtonSize);
        const auto gainWidth = outputGainControl->getWidth();
        const auto gainHeight = outputGainControl->getHeight();
        outputGainControl->setBounds (limiterModeButton->getX() - gainWidth - 8, height / 2 - gainHeight / 2, gainWidth,
                                      gainHeight);
    }

    // Ends 8 pixels before the left group: with that group at 225 the meter spans 157 to 217. In a
    // narrow bar it stops at x = 8 instead and may reach under the buttons.
    if (cpuMeter != nullptr && left[0] != nullptr)
        cpuMeter->setBounds (juce::jmax (8, left[0]->getX() - 68), 10, 60, 16);

    // Emptied first, since otherwise each resize would add further lines beside the old ones.
    dividerPositions.clear();

    for (const auto& group : { left, right })
    {
        juce::Component* first = nullptr;
        juce::Component* last = nullptr;

        for (auto* button : group)
            if (button != nullptr)
            {
                if (first == nullptr)
                    first = button;

                last = button;
            }

        if (first != nullptr)
        {
            // One line follows the first button and one precedes the last. Buttons at 703, 732 and
            // 761 give lines at 729 and 759; with two buttons at 225 and 254 the lines fall on 251
            // and 252 and look like one of double width.
            dividerPositions.push_back (first->getRight() + 2);
            dividerPositions.push_back (last->getX() - 2);
        }
    }
}

TVKLocalTopBar::TVKLocalTopBar (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModel,
                                const char* logoData, size_t logoSize)
    : TVKTopBarBase (processorToUse, logoData, logoSize)
{
    randomPresetButton = std::make_unique<TVKTopBarRandomPresetButton> (processorToUse);
    addAndMakeVisible (*randomPresetButton);
    // The base constructor's pass ran before the random preset button existed, so the groups are
    // coloured again.
    colourGroupButtons();

    // Without a view model there is no selector, and the centre of the bar stays empty.
    if (viewModel != nullptr)
    {
        presetSelector = std::make_unique<TVKPresetSelector> (processorToUse, viewModel);
        addAndMakeVisible (*presetSelector);
        centreComponent = presetSelector.get();
    }
}

TVKLocalTopBar::~TVKLocalTopBar()
{
    // This pointer doesn't own the selector. It is cleared before the selector is destroyed, so
    // that a layout during the teardown can't touch a dead component.
    centreComponent = nullptr;
    randomPresetButton.reset();
    presetSelector.reset();
}

TVKTopBarBase::ButtonGroup TVKLocalTopBar::getRightButtons()
{
    // Fills the slot that the base leaves null, which moves the settings button one place to the
    // right.
    return { saveButton.get(), randomPresetButton.get(), settingsButton.get() };
}

TVKOrviaTopBar::TVKOrviaTopBar (TVKProcessorInterface* processorToUse, TVKPresetViewModel* viewModel)
    : TVKLocalTopBar (processorToUse, viewModel, orviaWordmarkSvg, sizeof (orviaWordmarkSvg) - 1)
{
    outputGainControl = std::make_unique<TVKKnobContainer> (processorToUse);
    outputGainControl->setStyle (TVKKnobStyles::sliderHorizontalMeterLarge);
    outputGainControl->setParameter (outputGainParameter);
    outputGainControl->knob.setTooltip (outputGainTooltip);
    addAndMakeVisible (*outputGainControl);

    limiterModeButton = std::make_unique<TVKThreeStateButton> (processorToUse);
    limiterModeButton->setSize (TVKThreeStateButton::defaultSize, TVKThreeStateButton::defaultSize);
    limiterModeButton->icon = TVKSVGIcon (limiterIconSvg, sizeof (limiterIconSvg) - 1);
    limiterModeButton->icon.setColour (juce::Colours::white);
    limiterModeButton->attachToValueTree (vocoderOutputNode, "OutputLimiterMode");
    // The text holds bullets as UTF-8 bytes, so it has to be decoded explicitly; the gain tooltip
    // is plain ASCII and can be passed as it is.
    limiterModeButton->setTooltip (juce::String::fromUTF8 (limiterTooltip));
    addAndMakeVisible (*limiterModeButton);

    // Adding a child doesn't trigger a layout in JUCE, and earlier layouts skipped these two
    // controls while they were null.
    resized();
}

void TVKOrviaTopBar::populateSettingsMenu (TVKGlobalSettingsPopupMenu& menu)
{
    // The base version isn't called, so this tree stands in place of the base tree rather than
    // being added to it.
    menu.populateOrviaTree();
}
