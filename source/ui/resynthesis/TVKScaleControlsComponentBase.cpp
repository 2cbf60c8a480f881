/*
 * Ties a root dropdown, a scale button with its asynchronous menu and a lock button to one shared
 * scaleIndex. A menu choice sets the index, redraws the name, calls the applyScale() hook and then
 * posts SCALE_CHANGED. A change that comes from the bound property takes a shorter path: it sets
 * the index and redraws the name, with no hook and no message, so it is not written back. Every
 * name update goes through refreshScaleName(), which also loads root, index and notes into the
 * scale object.
 */
#include "ui/resynthesis/TVKScaleControlsComponentBase.h"

#include "constants/TVKMessageNames.h"
#include "constants/TVKMusicalSymbols.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "messaging/TVKPost.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/styles/TVKButtonStylesFlat.h"

namespace
{
const juce::Identifier scaleRootProperty { "ScaleRoot" };
const juce::Identifier scaleTypeProperty { "ScaleType" };

constexpr int textOneStyle = 15;
constexpr int flatDualSvgStyle = 10;
const juce::Colour lightText { TVKColours::grey2 };
const juce::Colour dimText { TVKColours::grey4 };

// 24 x 24 padlocks, open (off) and closed (on).
constexpr char openPadlockSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#E4E4EB\" fill-rule=\"evenodd\" d=\"M8 10V7a4 4 0 0 1 7.75-1.4l-1.87.7A2 2 0 0 0 10 7v3h7a1 1 0 0 1 "
    "1 1v8a1 1 0 0 1-1 1H7a1 1 0 0 1-1-1v-8a1 1 0 0 1 1-1zm4 3a1.5 1.5 0 0 0-1 2.6V17h2v-1.4a1.5 1.5 0 0 0-1-2.6z\"/>"
    "</svg>";
constexpr char closedPadlockSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#E4E4EB\" fill-rule=\"evenodd\" d=\"M8 10V7a4 4 0 0 1 8 0v3h1a1 1 0 0 1 1 1v8a1 1 0 0 1-1 1H7a1 1 0 "
    "0 1-1-1v-8a1 1 0 0 1 1-1zm2 0h4V7a2 2 0 0 0-4 0zm2 3a1.5 1.5 0 0 0-1 2.6V17h2v-1.4a1.5 1.5 0 0 0-1-2.6z\"/>"
    "</svg>";

// Menu item ids are the scale index + 2.
constexpr int itemIdOf (int scaleIndex) noexcept
{
    // Keeps menu ids positive, because JUCE reports a dismissed menu as 0: Chromatic (-1) becomes
    // 1, scale 0 becomes 2 and scale 18 becomes 20.
    return scaleIndex + 2;
}

// The initializer_list does not own its numbers. They last here because the table is initialised
// in place at namespace scope.
struct MenuGroup
{
    const char* name;
    std::initializer_list<int> scales;
};

// Together with scales 0 and 1, which the menu adds directly, the groups hold each index from 0 to
// 18 exactly once. A new scale has to be added to a group as well, or it can't be chosen.
const std::array<MenuGroup, 5> menuGroups { {
    { "Modes", { 4, 5, 6, 7, 8 } },
    { "Harmonic", { 2, 3, 17, 13 } },
    { "Pentatonic", { 9, 10, 16 } },
    { "Blues", { 15, 14 } },
    { "Dominant", { 11, 12, 18 } },
} };

// Index 16 is not listed although it sits in the Pentatonic group. With simple scales hidden, that
// group therefore shrinks to one entry while Blues, holding only 14 and 15, disappears.
bool isSimpleScale (int scaleIndex) noexcept
{
    return scaleIndex == -1 || scaleIndex == 9 || scaleIndex == 10 || scaleIndex == 14 || scaleIndex == 15;
}

using TVKMessaging::post;
} // namespace

TVKScaleControlsComponentBase::TVKScaleControlsComponentBase (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), TVKValueTreeControlBase (processorToUse)
{
    scale.setSettings ({});

    rootDropdown = std::make_unique<TVKDropdown> (processorToUse);
    auto& box = *rootDropdown->comboBox;
    box.darkenTextOnHover = true;
    auto style = std::make_unique<TVKDD_FlatText>();
    style->justification = juce::Justification::centred;
    style->showShadow = false;
    style->showArrows = false;
    style->arrowWidth = 0;
    style->arrowInset = 0;
    style->showSeparators = false;
    style->showDownArrow = false;
    style->font = TVKFonts::inter40();
    style->textColour = lightText;
    rootDropdown->style = std::move (style);
    rootDropdown->applyStyle();
    box.setJustificationType (juce::Justification::centred);

    // The id is the table position plus one, since JUCE reserves id 0 for "nothing selected".
    // Skipping an empty name leaves a gap and does not shift later ids, which getRoot() relies on.
    for (int k = 0; k < TVKConstants::sharpNoteNames.size(); ++k)
        if (TVKConstants::sharpNoteNames[k].isNotEmpty())
            box.addItem (TVKConstants::sharpNoteNames[k], k + 1);

    box.lockMenuEnabled = false;
    box.onChange = [this] { rootDropdownChanged(); };
    rootDropdown->comboBox->setTooltip ("Root Note\n\nSet the scale's root note.");
    addAndMakeVisible (*rootDropdown);

    scaleTypeButton = std::make_unique<TVKButton> (processorToUse);
    scaleTypeButton->setStyle (textOneStyle);
    scaleTypeButton->getStyle()->font = TVKFonts::inter12();
    scaleTypeButton->getStyle()->colourOff = lightText;
    scaleTypeButton->getStyle()->colourOffHover = dimText;
    // The button opens a menu and has no on/off state of its own, so a click must not flip it.
    scaleTypeButton->setClickingTogglesState (false);
    scaleTypeButton->onClick = [this] { showScaleMenu(); };
    scaleTypeButton->setTooltip ("Scale Type\n\nChoose the musical scale.");
    addAndMakeVisible (*scaleTypeButton);

    lockButton = std::make_unique<TVKButton> (processorToUse);
    lockButton->setStyle (flatDualSvgStyle);
    auto* lockStyle = lockButton->getStyle();
    // The size leaves out the string's terminating null, which is not part of the SVG text.
    lockStyle->icon = TVKSVGIcon (openPadlockSvg, sizeof (openPadlockSvg) - 1);
    lockStyle->secondIcon = TVKSVGIcon (closedPadlockSvg, sizeof (closedPadlockSvg) - 1);
    lockStyle->colourOff = dimText;
    lockStyle->colourOffHover = lightText;
    lockStyle->colourOn = dimText;
    lockStyle->colourOnHover = lightText;
    lockButton->setClickingTogglesState (true);
    lockButton->onClick = [this] { lockButtonClicked(); };
    lockButton->setTooltip ("Scale Lock\n\nLock scale settings between presets.");
    addAndMakeVisible (*lockButton);
}

TVKScaleControlsComponentBase::~TVKScaleControlsComponentBase() = default;

void TVKScaleControlsComponentBase::applyScale (int) {}

void TVKScaleControlsComponentBase::applyLockState (bool) {}

// Chromatic has no table entry, so it is answered before the lookup. Other values index the table
// directly, so callers must pass 0 to maxScaleIndex.
juce::String TVKScaleControlsComponentBase::getScaleName (int scaleIndex)
{
    if (scaleIndex == -1)
        return "Chromatic";

    return TVKConstants::scaleTypeNames[scaleIndex];
}

// The mask starts all false, and that is what an index outside -1 to maxScaleIndex returns.
TVKScaleControlsComponentBase::NoteMask TVKScaleControlsComponentBase::getPattern (int scaleIndex)
{
    NoteMask mask {};

    if (scaleIndex >= 0 && scaleIndex <= maxScaleIndex)
        mask = TVKScale::kScalePatterns[static_cast<size_t> (scaleIndex)];
    else if (scaleIndex == -1)
        mask.fill (true);

    return mask;
}

TVKScaleControlsComponentBase::NoteMask TVKScaleControlsComponentBase::getNoteMask (int index) const
{
    return getPattern (index);
}

// Rules are tried in table order, whatever the order of the words in the name. Only the matched
// word is replaced, so a trailing "*" survives: "Pentatonic*" becomes "Penta.*".
juce::String TVKScaleControlsComponentBase::abbreviateScaleName (const juce::String& name) const
{
    static const std::array<std::pair<const char*, const char*>, 4> rules { {
        { "Harmonic", "Harm." },
        { "Pentatonic", "Penta." },
        { "Dominant", "Dom." },
        { "Hungarian", "Hung." },
    } };

    for (const auto& [word, shortWord] : rules)
        if (name.contains (word))
            return name.replace (word, shortWord);

    return name;
}

// Turns the item id back into semitones: id 1 gives 0 and id 12 gives 11. Id 0, with nothing
// selected, also counts as root 0.
int TVKScaleControlsComponentBase::getRoot() const
{
    const auto id = rootDropdown->comboBox->getSelectedId();
    return id < 2 ? 0 : id - 1;
}

// The settings must go into the scale object first, because the comparison below reads the notes
// back from it.
void TVKScaleControlsComponentBase::refreshScaleName()
{
    const auto mask = getNoteMask (scaleIndex);
    scale.setSettings ({ getRoot(), scaleIndex, mask });

    juce::String name;

    // The comparison uses the built-in pattern and not getNoteMask(), which an override may answer
    // with edited notes. Comparing those with themselves would never show the star.
    if (scaleIndex >= 0 && scaleIndex <= maxScaleIndex)
        name = getScaleName (scaleIndex) + (scale.getNoteActive() != getPattern (scaleIndex) ? "*" : "");
    else if (scaleIndex == -1)
        name = getScaleName (-1) + (scale.getNoteActive() != getPattern (-1) ? "*" : "");
    else
        name = "Custom";

    name = abbreviateScaleName (name);

    // Refreshes often arrive with nothing new, so the button is touched only when its text
    // differs.
    if (scaleTypeButton->getButtonText() != name)
    {
        scaleTypeButton->setButtonText (name);
        scaleTypeButton->repaint();
    }
}

juce::PopupMenu TVKScaleControlsComponentBase::createScaleMenu() const
{
    const auto current = scaleIndex;
    const auto offered = [this] (int index) { return ! (hidesSimpleScales() && isSimpleScale (index)); };
    juce::PopupMenu menu;

    if (offered (-1))
    {
        menu.addItem (itemIdOf (-1), getScaleName (-1), true, current == -1);
        menu.addSeparator();
    }

    // These two are added without asking offered(), as neither counts as a simple scale.
    for (const auto index : { 0, 1 })
        menu.addItem (itemIdOf (index), getScaleName (index), true, current == index);

    for (const auto& group : menuGroups)
    {
        juce::PopupMenu sub;
        // Ticks the group's own entry too, so the current scale can be found without opening each
        // submenu.
        auto holdsCurrent = false;

        for (const auto index : group.scales)
            if (offered (index))
            {
                sub.addItem (itemIdOf (index), getScaleName (index), true, current == index);
                holdsCurrent = holdsCurrent || current == index;
            }

        // A group whose scales were all filtered out is dropped, so no empty submenu appears.
        if (sub.getNumItems() > 0)
            menu.addSubMenu (group.name, sub, true, nullptr, holdsCurrent);
    }

    return menu;
}

// A dismissed menu (0) changes nothing but the button's look. Any other id is capped before the
// offset is removed: 1 gives -1, 20 gives 18, and 25 would also give 18.
void TVKScaleControlsComponentBase::performScaleMenuResult (int result)
{
    if (result > 0)
    {
        scaleIndex = juce::jmin (result, itemIdOf (maxScaleIndex)) - 2;
        // An override of getNoteMask() that reads stored notes still sees the old ones here, since
        // applyScale() has not run yet. A listener that refreshes on SCALE_CHANGED sees the new
        // ones.
        refreshScaleName();
        applyScale (scaleIndex);
        post (TVKComponent::processor, TVKMessageNames::SCALE_CHANGED);
    }

    scaleTypeButton->setState (juce::Button::buttonNormal);
}

void TVKScaleControlsComponentBase::showScaleMenu()
{
    // The menu's callback runs later, when this component may already be deleted; the SafePointer
    // is then null and the result is dropped.
    juce::Component::SafePointer<TVKScaleControlsComponentBase> safeThis (this);
    createScaleMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (scaleTypeButton.get()),
                                     [safeThis] (int result)
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->performScaleMenuResult (result);
                                     });
}

// The hook runs before the message is posted, so whatever it writes is in place for the
// subscribers.
void TVKScaleControlsComponentBase::rootDropdownChanged()
{
    refreshScaleName();
    rootChanged();
    post (TVKComponent::processor, TVKMessageNames::SCALE_CHANGED);
}

void TVKScaleControlsComponentBase::lockButtonClicked()
{
    // JUCE flips a toggling button before it calls onClick, so this is already the new state.
    const auto locked = lockButton->getToggleState();
    applyLockState (locked);
    post (TVKComponent::processor, TVKMessageNames::SCALE_LOCK_CHANGED, locked);
}

// One locked property of the two is enough to show the lock as on, and without a session it shows
// as off. Leaving out the notification keeps onClick from running, which would apply the displayed
// state as if the user had clicked.
void TVKScaleControlsComponentBase::updateLockButton()
{
    auto* session = TVKComponent::processor->getSessionInfo();
    const auto locked = session != nullptr && (session->isPropertyLocked (scaleRootTreeId, scaleTypeProperty) ||
                                               session->isPropertyLocked (scaleRootTreeId, scaleRootProperty));
    lockButton->setToggleState (locked, juce::dontSendNotification);
}

// The stored value is clamped before use, so 25 becomes 18 and -5 becomes -1, and the index can't
// run past the name table.
void TVKScaleControlsComponentBase::propertyChangedOnMessageThread (const juce::Identifier&)
{
    scaleIndex = juce::jlimit (minScaleIndex, maxScaleIndex, static_cast<int> (getPropertyValue()));
    refreshScaleName();
}
