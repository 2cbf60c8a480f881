/*
 * Runs the column of grid, undo, clear, randomise and snap controls for a curve editor that it
 * points at but does not own. Grid choices go straight to the editor's wavetable, and the buttons
 * act on the editor's curve and undo history. Clearing and randomising share one order: save the
 * old curve if the history is empty, change the curve, apply it to the wavetable, push the result,
 * refresh the buttons. The randomisation type is kept in the session tree under the node's key.
 * Preset loads and saves arrive as messages and empty the history.
 */
#include "ui/modulation/curve/TVKClickableWavetableControlArea.h"

#include "constants/TVKMessageNames.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDropdownStyles.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/modulation/curve/TVKCurveRandomiser.h"

namespace
{
// The constructor subscribes to these names and handleMessage filters by them, so a name added
// here takes effect in both places.
const juce::StringArray historyResetMessages { TVKMessageNames::SUB_PRESET_LOAD_FINISHED,
                                               TVKMessageNames::SUB_PRESET_SAVED,
                                               TVKMessageNames::PRESET_LOAD_FINISHED };

// The five icons, drawn for this column.
const char undoSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)"
                       R"(<path fill="#E4E4EB" d="M9 5 L3 10 L9 15 L9 11.5 C13.5 11.3 17 13 19.5 17.5 )"
                       R"(C19 12 15.5 8.6 9 8.4 Z"/></svg>)";
const char redoSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)"
                       R"(<path fill="#E4E4EB" d="M15 5 L21 10 L15 15 L15 11.5 C10.5 11.3 7 13 4.5 17.5 )"
                       R"(C5 12 8.5 8.6 15 8.4 Z"/></svg>)";
const char clearSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)"
                        R"(<path fill="none" stroke="#E4E4EB" stroke-width="2" d="M4 12 L20 12"/>)"
                        R"(<circle fill="#E4E4EB" cx="4" cy="12" r="2"/><circle fill="#E4E4EB" cx="20" cy="12" r="2"/>)"
                        R"(</svg>)";
const char randomSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 13 16" width="13" height="16">)"
    R"(<path fill="none" stroke="#E4E4EB" stroke-width="1.5" d="M1 13 L4 3 L7 10 L9 6 L12 14"/>)"
    R"(<circle fill="#E4E4EB" cx="4" cy="3" r="1.5"/><circle fill="#E4E4EB" cx="9" cy="6" r="1.5"/>)"
    R"(</svg>)";
const char snapSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)"
                       R"(<path fill="#E4E4EB" d="M4 4 H6 V20 H4 Z M11 4 H13 V20 H11 Z M18 4 H20 V20 H18 Z )"
                       R"(M4 11 H20 V13 H4 Z"/><circle fill="#E4E4EB" cx="12" cy="12" r="3"/></svg>)";

// The array size counts the closing zero of the literal, so the text length is size - 1. The
// button must already have a style, because it is dereferenced without a check.
template <size_t size>
void giveIcon (TVKButton& button, const char (&svg)[size], int recolourMode)
{
    TVKSVGIcon icon (svg, size - 1);
    icon.recolourMode = recolourMode;
    button.getStyle()->icon = icon;
}

// `type` is both the stored randomisation type and the menu item's id. It must not be 0, which a
// popup menu returns when it is dismissed.
struct TypeItem
{
    int type;
    const char* text;
    bool separatorBefore;
};

constexpr TypeItem typeItems[] = { { 1, "Random shape", false }, { 2, "Smooth", true },    { 3, "Linear", false },
                                   { 4, "Chaos", false },        { 5, "Steps", true },     { 6, "Segments", false },
                                   { 7, "Gates", false },        { 8, "Ramp Down", true }, { 9, "Ramp Up", false } };
} // namespace

// Each count is used as the item's id as well as its text. It must therefore be above 0, and it
// may appear in one family only, or selecting by id would be ambiguous.
const std::vector<std::pair<juce::String, juce::Array<int>>>&
TVKClickableWavetableControlArea_Synth::horizontalFamilies()
{
    static const std::vector<std::pair<juce::String, juce::Array<int>>> families { { "Standard", { 2, 4, 8, 16, 32 } },
                                                                                   { "Triplet", { 3, 6, 12, 24 } },
                                                                                   { "Odd", { 5, 7, 9, 10, 11, 13 } } };
    return families;
}

// Also used as item ids, so these must be positive and unique too.
const juce::Array<int>& TVKClickableWavetableControlArea_Synth::verticalCounts()
{
    static const juce::Array<int> counts { 2, 3, 4, 6, 8, 12, 16, 24 };
    return counts;
}

// Reads the editor while building, so the editor must exist first and must outlive this component.
TVKClickableWavetableControlArea_Synth::TVKClickableWavetableControlArea_Synth (
    TVKProcessorInterface* processorToUse, TVKClickableWavetableComponent* editorToUse)
    : TVKClickableWavetableControlBarBase (processorToUse, editorToUse), TVKComponent (processorToUse),
      horizontalGridDropdown (processorToUse), verticalGridDropdown (processorToUse), undoButton (processorToUse),
      redoButton (processorToUse), clearButton (processorToUse), randomizeButton (processorToUse),
      snapButton (processorToUse)
{
    const auto setUpDropdown = [this] (TVKDropdown& dropdown, const juce::String& tooltip)
    {
        dropdown.setStyle (TVKDropdownStyles::flatTextCentered);
        dropdown.style->arrowColour = TVKColours::violet2;
        dropdown.applyStyle();
        dropdown.comboBox->setTooltip (tooltip);
        addAndMakeVisible (dropdown);
    };

    for (const auto& [name, counts] : horizontalFamilies())
    {
        juce::PopupMenu family;

        // A popup menu takes the id first and the text second; the combo box below takes them the
        // other way round.
        for (const auto count : counts)
            family.addItem (count, juce::String (count));

        horizontalGridDropdown.comboBox->getRootMenu()->addSubMenu (name, family);
    }

    // The id is the division count itself, so picking "12" under Triplet sets 12 divisions. An id
    // of 0 means that nothing is selected and is ignored.
    horizontalGridDropdown.comboBox->onChange = [this]
    {
        if (const auto id = horizontalGridDropdown.comboBox->getSelectedId(); id > 0 && editor->wavetable != nullptr)
            editor->wavetable->setHorizontalGridDivisions (id);
    };
    setUpDropdown (horizontalGridDropdown, TVKHelpText::horizontalGridDivision);

    for (const auto count : verticalCounts())
        verticalGridDropdown.comboBox->addItem (juce::String (count), count);

    verticalGridDropdown.comboBox->onChange = [this]
    {
        if (const auto id = verticalGridDropdown.comboBox->getSelectedId(); id > 0 && editor->wavetable != nullptr)
            editor->wavetable->setVerticalGridDivisions (id);
    };
    setUpDropdown (verticalGridDropdown, TVKHelpText::verticalGridDivision);

    // Used only while the constructor runs: the button is held by reference and the action is
    // copied into onClick.
    struct ButtonSetup
    {
        TVKButton& button;
        int recolourMode;
        bool toggles;
        const juce::String& tooltip;
        std::function<void()> action;
    };

    const ButtonSetup buttons[] = {
        { undoButton, TVKSVGIcon::fillOnly, false, TVKHelpText::undo, [this] { undo(); } },
        { redoButton, TVKSVGIcon::fillOnly, false, TVKHelpText::redo, [this] { redo(); } },
        { clearButton, TVKSVGIcon::fillAndStroke, false, TVKHelpText::clearCurve, [this] { clear(); } },
        { randomizeButton, TVKSVGIcon::fillAndStroke, false, TVKHelpText::randomizeCurve, [this] { randomise(); } },
        { snapButton, TVKSVGIcon::fillOnly, true, TVKHelpText::snapToGrid,
          [this] { editor->snapToGrid = snapButton.getToggleState(); } },
    };

    for (const auto& setup : buttons)
    {
        setup.button.setStyle (TVKButtonStyles::flatSvgAlt);
        // Of the five, snap alone toggles. JUCE changes the toggle state before it calls onClick,
        // so the snap action reads the new state.
        setup.button.setClickingTogglesState (setup.toggles);
        setup.button.setTooltip (setup.tooltip);
        setup.button.onClick = setup.action;
        addAndMakeVisible (setup.button);
    }

    // These calls come after the loop because giveIcon needs the style that setStyle gave each
    // button.
    giveIcon (undoButton, undoSvg, TVKSVGIcon::fillOnly);
    giveIcon (redoButton, redoSvg, TVKSVGIcon::fillOnly);
    giveIcon (clearButton, clearSvg, TVKSVGIcon::fillAndStroke);
    giveIcon (randomizeButton, randomSvg, TVKSVGIcon::fillAndStroke);
    giveIcon (snapButton, snapSvg, TVKSVGIcon::fillOnly);

    randomizeButton.onRightClick = [this] (const juce::MouseEvent&)
    {
        // The menu is asynchronous, and this component can be deleted while it is open, for
        // example when the container binds another modulator. The safe pointer is then null and
        // the result is dropped.
        juce::Component::SafePointer<TVKClickableWavetableControlArea_Synth> safe (this);
        buildRandomizationTypeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&randomizeButton),
                                                    [safe] (int result)
                                                    {
                                                        if (safe != nullptr)
                                                            safe->randomizationTypeChosen (result);
                                                    });
    };

    // Takes the editor's current value, so button and editor agree from the start. It is silent
    // because there is nothing to write back.
    snapButton.setToggleState (editor->snapToGrid, juce::dontSendNotification);

    for (const auto& name : historyResetMessages)
        subscribe (name);

    showGridCounts();
    updateUndoRedoEnabling();
}

TVKClickableWavetableControlArea_Synth::~TVKClickableWavetableControlArea_Synth() = default;

// Copies the wavetable's counts into the dropdowns. Without dontSendNotification, onChange would
// write the same counts back to the wavetable.
void TVKClickableWavetableControlArea_Synth::showGridCounts()
{
    if (editor->wavetable == nullptr)
        return;

    horizontalGridDropdown.comboBox->setSelectedId (editor->wavetable->getHorizontalGridDivisions(),
                                                    juce::dontSendNotification);
    verticalGridDropdown.comboBox->setSelectedId (editor->wavetable->getVerticalGridDivisions(),
                                                  juce::dontSendNotification);
}

// Ignores both arguments: the container assigns modulatorIndex and nodeId directly, so only the
// displayed counts need a refresh.
void TVKClickableWavetableControlArea_Synth::modulatorChanged (int, int)
{
    showGridCounts();
}

// After a load the history describes a curve that is no longer there, and stepping back would put
// it over the loaded one. A load can also bring other grid counts, so the dropdowns are read
// again.
void TVKClickableWavetableControlArea_Synth::handleMessage (const TVKMessage* message)
{
    if (message == nullptr || ! historyResetMessages.contains (message->name))
        return;

    editor->clearUndoHistory();
    showGridCounts();
    updateUndoRedoEnabling();
}

// Has to run after each change to the history, since the buttons do not follow it by themselves.
void TVKClickableWavetableControlArea_Synth::updateUndoRedoEnabling()
{
    undoButton.setEnabled (editor->undoHistory.canUndo());
    redoButton.setEnabled (editor->undoHistory.canRedo());
}

// The editor's result is not needed: the buttons are set from the history, which gives the right
// state whether or not a step was taken.
void TVKClickableWavetableControlArea_Synth::undo()
{
    editor->undo();
    updateUndoRedoEnabling();
}

void TVKClickableWavetableControlArea_Synth::redo()
{
    editor->redo();
    updateUndoRedoEnabling();
}

// Must be called before the curve is changed. From an empty history, curve A is pushed here and
// the new curve B after the edit, so one step back returns to A.
void TVKClickableWavetableControlArea_Synth::recordCurrentCurveIfHistoryEmpty()
{
    // After a load or a save the history is empty: keep the curve being
    // replaced, so the change can be undone.
    if (editor->undoHistory.isEmpty())
        editor->pushUndoState();
}

void TVKClickableWavetableControlArea_Synth::clear()
{
    recordCurrentCurveIfHistoryEmpty();
    // The selection holds pointers to curve records, so it is emptied while the records it marks
    // are still in place.
    editor->clearSelection();
    editor->resetToFlatLine();
    // Resetting changes the editor's own curve; this hands it to the wavetable.
    editor->applyCurves();
    // Pushed after the change, so that the newest history entry is the curve now shown.
    editor->pushUndoState();
    updateUndoRedoEnabling();
}

// Follows the same order as clear. The type chosen in the menu is first turned into a concrete
// kind, and the same random generator then draws the shape.
void TVKClickableWavetableControlArea_Synth::randomise()
{
    recordCurrentCurveIfHistoryEmpty();
    lastGeneratedKind = TVKCurveRandomiser::kindForType (getRandomizationType(), random);

    // A negative kind selects no generator, and the curve keeps its shape.
    if (lastGeneratedKind >= 0)
        editor->generateRandomCurve (lastGeneratedKind, random);

    editor->applyCurves();
    editor->pushUndoState();
    updateUndoRedoEnabling();
}

// If this node has no stored type yet, "random shape" is returned without being written to the
// tree.
int TVKClickableWavetableControlArea_Synth::getRandomizationType() const
{
    const auto& tree = processor->getSessionInfo()->getValueTree();
    const auto key = TVKCurveRandomiser::makeRandomizationTypeKey (nodeId);
    return tree.hasProperty (key) ? static_cast<int> (tree.getProperty (key)) : TVKCurveRandomiser::randomShapeType;
}

// The key contains nodeId, so each node remembers its own type. The nullptr keeps the choice out
// of any UndoManager.
void TVKClickableWavetableControlArea_Synth::setRandomizationType (int type)
{
    processor->getSessionInfo()->getValueTree().setProperty (TVKCurveRandomiser::makeRandomizationTypeKey (nodeId),
                                                             type, nullptr);
}

// Built again for each right-click, so the tick follows the type stored at that moment. The
// separators split the nine types into four groups: the random shape, then smooth to chaos, steps
// to gates, and the two ramps.
juce::PopupMenu TVKClickableWavetableControlArea_Synth::buildRandomizationTypeMenu() const
{
    juce::PopupMenu menu;
    const auto stored = getRandomizationType();

    for (const auto& item : typeItems)
    {
        if (item.separatorBefore)
            menu.addSeparator();

        menu.addItem (item.type, item.text, true, item.type == stored);
    }

    return menu;
}

// Stores the choice without generating a curve; that takes a normal click on the button. A result
// of 0 means the menu was dismissed, and the stored type stays.
void TVKClickableWavetableControlArea_Synth::randomizationTypeChosen (int result)
{
    if (result != 0)
        setRandomizationType (result);

    // Runs after a dismissal as well, so the button does not stay drawn as pressed or hovered once
    // the menu has closed.
    randomizeButton.setState (juce::Button::buttonNormal);
}

// In the container this column is 95 wide: the dropdowns start at (95 - 69) / 2 = 13, and with w /
// 3 = 31 the lower buttons start at 1, 32 and 62. Integer division drops the remainder, which is
// left free at the right edge.
void TVKClickableWavetableControlArea_Synth::resized()
{
    const auto w = getWidth();
    undoButton.setBounds (15, 1, 25, 25);
    redoButton.setBounds (undoButton.getRight() + 15, 1, 25, 25);
    horizontalGridDropdown.setBounds ((w - 69) / 2, 47, 69, 24);
    verticalGridDropdown.setBounds ((w - 69) / 2, 89, 69, 24);
    snapButton.setBounds (1, 115, w / 3, 26);
    clearButton.setBounds (w / 3 + 1, 115, w / 3, 26);
    randomizeButton.setBounds (2 * (w / 3), 115, w / 3, 26);
}
