/*
 * Shows the notices queued in the processor's issue manager as cards, one Panel for each issue and
 * a default card with the product version for when no issue is current. The manager owns the order
 * and the current issue; updatePanels matches the cards to it, shows one of them and lays them all
 * out. Buttons work in the other direction: arrows and actions call the manager, and the view
 * follows when a queue message reaches handleMessage. Cards ask their issue for its texts while
 * painting and keep no copy. A card whose action is running is marked busy, so that updatePanels
 * does not delete it from under its own callback.
 */
#include "ui/editor/panels/TVKActionableIssueView.h"

#include "constants/TVKMessageNames.h"
#include "interface/TVKPluginIdentity.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKThreadPoolManager.h"
#include "services/TVKUpdateIssues.h"
#include "ui/editor/TVKShellIcons.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKDrawingUtilities.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/styles/TVKButtonStylesFlat.h"
#include "ui/kit/styles/TVKButtonStylesText.h"

namespace
{
constexpr int cardShadowType = 21;
constexpr float cardCornerSize = 8.0f;
constexpr int buttonHeight = 39;
// One more than the button height, so on a card of height h the row runs from h - 40 to h - 1 and
// leaves one unit free at the bottom edge.
constexpr int buttonRowOffset = 40;
constexpr int buttonGap = 2;

// The standard card's message area: inset from both sides, 48 high.
constexpr int messageInset = 24;
// The area ends at 172 + 48 = 220, between the title, which ends at 168, and the dots, which start
// at 228.
constexpr int messageTop = 172;
constexpr int messageHeight = 48;

const juce::Colour textColour { TVKColours::grey2 };
const juce::Colour dividerColour { TVKColours::grey5 };
const juce::Colour dotsColour { TVKColours::grey10 };

void setIcon (TVKButton& button, int styleNumber, TVKShellIcons::SvgData svg)
{
    // The icon is stored in the style object, so the style has to be set before getStyle is asked
    // for it.
    button.setStyle (styleNumber);

    if (auto* style = button.getStyle())
        style->icon = TVKSVGIcon (svg.data, svg.size);
}

std::unique_ptr<TVKButton> makeIconButton (TVKProcessorInterface* processor, int styleNumber,
                                           TVKShellIcons::SvgData svg)
{
    auto button = std::make_unique<TVKButton> (processor);
    setIcon (*button, styleNumber, svg);
    button->setClickingTogglesState (false);
    return button;
}

std::unique_ptr<TVKButton> makeIssueButton (TVKProcessorInterface* processor, const juce::String& text)
{
    auto button = std::make_unique<TVKButton> (processor);
    button->setStyle (TVKButtonStyles::actionableIssuePanelButton);
    button->setClickingTogglesState (false);
    button->setButtonText (text);
    return button;
}

// The version an update notice offers; empty for every other notice.
juce::String offeredVersion (const TVKIssues::IssueBase& issue)
{
    if (auto* download = dynamic_cast<const TVKIssues::DownloadNewVersion*> (&issue))
        return download->version;

    if (auto* install = dynamic_cast<const TVKIssues::InstallNewVersion*> (&issue))
        return install->version;

    return {};
}

void drawOneLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area)
{
    // Text too wide for the area is cut with an ellipsis. The colour is whatever the caller set on
    // g before.
    g.setFont (font);
    g.drawText (text, area, juce::Justification::centred, true);
}
} // namespace

//==============================================================================
TVKActionableIssueView::Panel::IssueNavigator::IssueNavigator (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse),
      previousButton (makeIconButton (processorToUse, TVKButtonStyles::flatSvg, TVKShellIcons::chevronLeft())),
      nextButton (makeIconButton (processorToUse, TVKButtonStyles::flatSvg, TVKShellIcons::chevronRight()))
{
    previousButton->onClick = [this] { processor->getActionableIssueManager()->showAdjacentIssue (true); };
    nextButton->onClick = [this] { processor->getActionableIssueManager()->showAdjacentIssue (false); };
    addAndMakeVisible (*previousButton);
    addAndMakeVisible (*nextButton);
}

TVKActionableIssueView::Panel::IssueNavigator::~IssueNavigator() = default;

juce::String TVKActionableIssueView::Panel::IssueNavigator::getCounterText() const
{
    auto* issues = processor->getActionableIssueManager();
    const auto total = issues->getNumIssues();

    // With fewer than two notices there is nothing to page through. The empty text also serves as
    // the signal that hides the arrows in updateButtons and the counter in paint. With current
    // number 2 of three issues the text is "2/3".
    if (total < 2)
        return {};

    return juce::String (issues->getCurrentIssueNumber()) + "/" + juce::String (total);
}

void TVKActionableIssueView::Panel::IssueNavigator::updateButtons()
{
    const auto shown = getCounterText().isNotEmpty();
    previousButton->setVisible (shown);
    nextButton->setVisible (shown);
}

void TVKActionableIssueView::Panel::IssueNavigator::paint (juce::Graphics& g)
{
    // The count can change between paints, so the arrows are matched to it here. setVisible does
    // nothing when the state stays the same, so this causes no endless repainting.
    updateButtons();
    const auto counter = getCounterText();

    if (counter.isEmpty())
        return;

    g.setColour (textColour);
    drawOneLine (g, counter, TVKFonts::inter10(), { 6, 0, 27, getHeight() });
}

void TVKActionableIssueView::Panel::IssueNavigator::resized()
{
    // The arrows cover 0 to 7 and 31 to 38 of the 39 units the card gives the navigator; the
    // counter is centred in the space between them.
    previousButton->setBounds (0, 3, 7, 11);
    nextButton->setBounds (31, 3, 7, 11);
}

//==============================================================================
TVKActionableIssueView::Panel::Panel (TVKProcessorInterface* processorToUse,
                                      std::shared_ptr<TVKIssues::IssueBase> issueToShow)
    : TVKComponent (processorToUse), issue (std::move (issueToShow))
{
    // Lets focusCurrentPanel put the keyboard focus on the card itself.
    setWantsKeyboardFocus (true);

    closeButton = makeIconButton (processorToUse, TVKButtonStyles::flatSvgAlt, TVKShellIcons::cross());
    // The view is looked up at the click, because the card has no parent yet while it is being
    // constructed.
    closeButton->onClick = [this]
    {
        if (auto* view = getView())
            view->setVisible (false);
    };
    addAndMakeVisible (*closeButton);

    navigator = std::make_unique<IssueNavigator> (processorToUse);
    addAndMakeVisible (*navigator);

    if (issue != nullptr && issue->hasChangelog())
    {
        // Stays null for other notices, which resized checks. Painting and sizing ask hasChangelog
        // again, so an issue has to keep its answer for as long as its card lives.
        changelog = std::make_unique<TVKChangelogViewport> (processorToUse, offeredVersion (*issue));
        addAndMakeVisible (*changelog);
    }

    if (issue != nullptr)
    {
        for (auto& description : issue->getButtonDescriptions())
        {
            auto* button = actionButtons.add (makeIssueButton (processorToUse, description.text).release());
            button->onClick = [this, action = description.action]
            {
                // Keeps this card alive while its action changes the queue.
                busy = true;

                // An action that returns true has its notice taken off the queue; false or an
                // empty action leaves it there. Should the removal lead straight into
                // updatePanels, the busy flag spares this card, which owns the button whose
                // callback is still running.
                if (action && action())
                    processor->getActionableIssueManager()->removeIssue (issue);

                // A card spared while busy is hidden by then, and goes at the next updatePanels
                // that finds its issue no longer queued.
                busy = false;
            };
            addAndMakeVisible (*button);
        }

        const auto svg = issue->getIcon();
        iconData = svg.first;
        icon = TVKSVGIcon (svg.first, svg.second);
        updateControlsFromIssue();
    }
    else
    {
        // The default card has no issue to resolve, so its one button just hides the view.
        auto* close = actionButtons.add (makeIssueButton (processorToUse, "Close").release());
        close->onClick = [this]
        {
            if (auto* view = getView())
                view->setVisible (false);
        };
        addAndMakeVisible (*close);

        const auto logo = TVKShellIcons::productLogo();
        icon = TVKSVGIcon (logo.data, logo.size);
    }
}

TVKActionableIssueView::Panel::~Panel() = default;

TVKActionableIssueView* TVKActionableIssueView::Panel::getView() const
{
    // Null until the card has been added to the view, so callers check the result.
    return dynamic_cast<TVKActionableIssueView*> (getParentComponent());
}

void TVKActionableIssueView::Panel::updateControlsFromIssue()
{
    navigator->updateButtons();

    if (issue == nullptr)
        return;

    // An urgent notice loses the cross and the arrows, which leaves its action buttons as the way
    // on. This runs after updateButtons and hides the navigator as a whole, whatever the state of
    // its arrows.
    const auto urgent = issue->isUrgent();
    closeButton->setVisible (! urgent);
    navigator->setVisible (! urgent);
}

juce::String TVKActionableIssueView::Panel::getTitleText() const
{
    if (issue != nullptr)
        return issue->getTitle();

    return juce::String (TVKPluginIdentity::productName) + " v" + juce::String (TVKPluginIdentity::versionNumber);
}

juce::String TVKActionableIssueView::Panel::getMessageText() const
{
    if (issue != nullptr)
        return issue->getMessage();

    // Asked at each paint, so the default card follows the download state whenever it is
    // repainted.
    return processor->getThreadPoolManager()->isDownloadingUpdate() ? "Downloading update..." : "You're up to date!";
}

juce::String TVKActionableIssueView::Panel::getPromptText() const
{
    return issue != nullptr ? issue->getPrompt() : juce::String();
}

juce::Rectangle<int> TVKActionableIssueView::Panel::getMessageArea() const
{
    // A card 300 wide gives an area 252 wide, from 24 to 276.
    return { messageInset, messageTop, getWidth() - 2 * messageInset, messageHeight };
}

juce::Font TVKActionableIssueView::Panel::getMessageFont() const
{
    // The whole message is measured as a single line, so one that is too wide and has to wrap
    // comes out in the smallest font, which also makes room for more lines.
    return chooseFittingFont (getMessageText(), static_cast<float> (getMessageArea().getWidth()));
}

juce::StringArray TVKActionableIssueView::Panel::getMessageLines() const
{
    const auto area = getMessageArea().toFloat();
    return layoutMessage (getMessageText(), getMessageFont(), area.getWidth(), area.getHeight());
}

void TVKActionableIssueView::Panel::paint (juce::Graphics& g)
{
    drawGradientPanel (g, getLocalBounds(), cardCornerSize);

    if (issue != nullptr)
    {
        // Parsed again only when the notice hands over other data.
        const auto svg = issue->getIcon();

        // Compares where the data lies, not what it holds; an issue shows another icon by handing
        // over another buffer.
        if (svg.first != iconData)
        {
            iconData = svg.first;
            icon = TVKSVGIcon (svg.first, svg.second);
        }

        updateControlsFromIssue();
    }

    if (issue != nullptr && issue->hasChangelog())
        paintChangelogLayout (g);
    else
        paintStandardLayout (g);
}

void TVKActionableIssueView::Panel::paintChangelogLayout (juce::Graphics& g)
{
    // This layout has no room for wrapping or a prompt: the message is one line, cut with an
    // ellipsis if needed, and the changelog component takes the space below the divider at 154.
    const auto w = getWidth();
    TVKFlatStylePainting::drawIconAtNaturalSize (g, icon, static_cast<float> (w) / 2.0f, 45.0f);

    g.setColour (textColour);
    drawOneLine (g, getTitleText(), TVKFonts::inter14(), { 12, 79, w - 24, 22 });
    drawOneLine (g, getMessageText(), TVKFonts::inter14(), { 24, 113, w - 48, 22 });

    g.setColour (dividerColour);
    g.fillRect (0, 154, w, 1);
}

void TVKActionableIssueView::Panel::paintStandardLayout (juce::Graphics& g)
{
    const auto w = getWidth();
    TVKFlatStylePainting::drawIconAtNaturalSize (g, icon, static_cast<float> (w) / 2.0f, 89.0f);

    g.setColour (textColour);
    drawOneLine (g, getTitleText(), TVKFonts::inter14(), { 12, 146, w - 24, 22 });

    // Wrapped at full width: the framework's fitted text squashes a long
    // line to 70 % before it wraps.
    const auto font = getMessageFont();
    const auto lines = getMessageLines();
    const auto area = getMessageArea();
    const auto lineHeight = font.getHeight();
    // Centres the block of lines in the area: two lines of height 12 in 48 units start at 172 +
    // (48 - 24) / 2 = 184. layoutMessage limits the number of lines to the height, which keeps the
    // block inside.
    auto lineTop = static_cast<float> (area.getY()) +
                   (static_cast<float> (area.getHeight()) - lineHeight * static_cast<float> (lines.size())) / 2.0f;
    g.setFont (font);

    for (const auto& line : lines)
    {
        g.drawText (line,
                    juce::Rectangle<float> (static_cast<float> (area.getX()), lineTop,
                                            static_cast<float> (area.getWidth()), lineHeight),
                    juce::Justification::centred, true);
        lineTop += lineHeight;
    }

    const auto prompt = getPromptText();
    drawOneLine (g, prompt, chooseFittingFont (prompt, static_cast<float> (w - 24)), { 12, 256, w - 24, 24 });

    // A grid of 19 by 4 dots, 2 wide and 4 apart: 74 units across starting at w / 2 - 38, and 14
    // high from 228 to 242, above the prompt at 256.
    g.setColour (dotsColour);
    const auto left = static_cast<float> (w) / 2.0f - 38.0f;

    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 19; ++column)
            g.fillEllipse (left + 4.0f * static_cast<float> (column), 228.0f + 4.0f * static_cast<float> (row), 2.0f,
                           2.0f);
}

void TVKActionableIssueView::Panel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The path is kept between calls, so without clearing each resize would add another rectangle
    // to the shadow's outline.
    shape.clear();
    shape.addRoundedRectangle (0.5f, 0.5f, static_cast<float> (w - 1), static_cast<float> (h - 1), cardCornerSize);
    shadow->setShadowType (cardShadowType);
    shadow->setShadowPath (shape);
    shadow->setShadowVisible (true);

    const auto n = actionButtons.size();

    if (n > 0)
    {
        // Each button is counted with one gap. For w = 300 and two buttons the width is (300 - 4)
        // / 2 = 148, placed at 1 to 149 and 151 to 299: one unit free at each side and two between
        // them. The limit of 0 covers a card without a size yet.
        const auto buttonWidth = juce::jmax (0, (w - buttonGap * n) / n);

        for (int i = 0; i < n; ++i)
        {
            auto* button = actionButtons[i];
            button->setBounds (1 + i * (buttonWidth + buttonGap), h - buttonRowOffset, buttonWidth, buttonHeight);

            if (auto* style = dynamic_cast<TVKBS_ActionableIssuePanelButton*> (button->getStyle()))
            {
                // Only the outer buttons follow the card's rounded corners; a single button is
                // both first and last and gets both.
                style->roundBottomLeft = i == 0;
                style->roundBottomRight = i == n - 1;
            }
        }
    }

    closeButton->setBounds (w - 30, 10, 20, 20);
    navigator->setBounds (8, 4, 39, 16);

    if (changelog != nullptr)
        changelog->setBounds (h < tallViewHeight ? juce::Rectangle<int> (8, 164, w - 16, 165)
                                                 : juce::Rectangle<int> (8, 170, w - 16, 214));
}

//==============================================================================
TVKActionableIssueView::TVKActionableIssueView (TVKProcessorInterface* processorToUse)
    : TVKFloatingPanelBase (processorToUse),
      defaultPanel (std::make_unique<Panel> (processorToUse, std::shared_ptr<TVKIssues::IssueBase>()))
{
    addChildComponent (*defaultPanel);
    // Runs before subscribing and picks up notices that were queued before the view existed. The
    // default card was added hidden, so this call also decides whether it shows.
    updatePanels();

    if (processor->getActionableIssueManager()->hasActiveIssue())
        setVisible (true);

    subscribe (TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED);
    subscribe (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
    subscribe (TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP);
}

TVKActionableIssueView::~TVKActionableIssueView() = default;

void TVKActionableIssueView::handleMessage (const TVKMessage* message)
{
    if (message == nullptr)
        return;

    if (message->name == TVKMessageNames::HIDE_ALL_FLOATING_PANELS ||
        message->name == TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP)
    {
        setVisible (false);
    }
    else if (message->name == TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP)
    {
        // The order matters: updatePanels hides the view when no issue is current, so showing it
        // afterwards is what lets the default card appear on request.
        updatePanels();
        setVisible (true);
    }
    else if (message->name == TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED)
    {
        // A change in the queue does not open a hidden view; it can only refresh the cards or,
        // with no current issue left, close the view.
        updatePanels();
    }
}

void TVKActionableIssueView::updatePanels()
{
    auto* issues = processor->getActionableIssueManager();

    for (const auto& issue : issues->getIssues())
    {
        // Issues are matched by object, not by content, so a second notice with the same text gets
        // its own card.
        const auto known = std::any_of (issuePanels.begin(), issuePanels.end(),
                                        [&] (Panel* panel) { return panel->getIssue() == issue; });

        if (! known)
            addChildComponent (issuePanels.add (std::make_unique<Panel> (processor, issue).release()));
    }

    // Runs backwards, because removing an entry shifts the ones after it.
    for (int i = issuePanels.size(); --i >= 0;)
    {
        auto* panel = issuePanels[i];

        if (! panel->isBusy() && ! issues->containsIssue (panel->getIssue()))
        {
            removeChildComponent (panel);
            issuePanels.remove (i);
        }
    }

    const auto current = issues->getCurrentIssue();
    Panel* currentPanel = nullptr;

    // Hides every card first, so at most one issue card is visible afterwards. getShownPanel
    // relies on that when it returns the first visible one.
    for (auto* panel : issuePanels)
    {
        panel->setVisible (false);

        if (current != nullptr && panel->getIssue() == current)
            currentPanel = panel;
    }

    if (currentPanel != nullptr)
    {
        currentPanel->updateControlsFromIssue();
        currentPanel->setVisible (true);
    }

    defaultPanel->setVisible (currentPanel == nullptr);
    focusCurrentPanel();

    if (current == nullptr)
        setVisible (false);

    // Cards added above have no size until this call places them.
    resized();
    repaint();
}

TVKActionableIssueView::Panel* TVKActionableIssueView::getShownPanel() const
{
    for (auto* panel : issuePanels)
        if (panel->isVisible())
            return panel;

    return defaultPanel->isVisible() ? defaultPanel.get() : nullptr;
}

void TVKActionableIssueView::focusCurrentPanel()
{
    // A component can take the focus only while it is on screen, so this is tried both when the
    // cards change and when the view's visibility changes; whichever comes second succeeds. The
    // default card is not in issuePanels and is not given the focus here.
    const auto current = processor->getActionableIssueManager()->getCurrentIssue();

    for (auto* panel : issuePanels)
        if (current != nullptr && panel->getIssue() == current && panel->isShowing())
            panel->grabKeyboardFocus();
}

void TVKActionableIssueView::visibilityChanged()
{
    focusCurrentPanel();
}

void TVKActionableIssueView::paint (juce::Graphics& g)
{
    paintPanel (g);
}

void TVKActionableIssueView::resized()
{
    const auto centre = getLocalBounds().getCentre();
    const auto place = [&] (Panel& panel)
    {
        const auto withChangelog = panel.getIssue() != nullptr && panel.getIssue()->hasChangelog();
        const auto size = withChangelog ? juce::Point<int> (changelogCardWidth, getHeight() < tallViewHeight
                                                                                    ? changelogCardShortHeight
                                                                                    : changelogCardTallHeight)
                                        : juce::Point<int> (cardWidth, cardHeight);
        // The size has to be set first, since setCentrePosition works out the top left corner from
        // it. Hidden cards are placed too, so they are ready when shown.
        panel.setSize (size.x, size.y);
        panel.setCentrePosition (centre);
    };

    for (auto* panel : issuePanels)
        place (*panel);

    place (*defaultPanel);
}

juce::Font TVKActionableIssueView::chooseFittingFont (const juce::String& text, float maximumWidth)
{
    // Tried from large to small. The smallest font is returned without a check, so callers still
    // have to wrap or cut text that is too wide for it.
    for (const auto* font : { &TVKFonts::inter12(), &TVKFonts::inter10() })
        if (font->getStringWidthFloat (text) <= maximumWidth)
            return *font;

    return TVKFonts::inter8();
}

juce::StringArray TVKActionableIssueView::layoutMessage (const juce::String& text, const juce::Font& font, float width,
                                                         float height)
{
    const auto fits = [&] (const juce::String& line) { return font.getStringWidthFloat (line) <= width; };

    // The longest start of `line` that fits with `suffix` after it, at least
    // one character (widths grow with every character).
    const auto fittingLength = [&] (const juce::String& line, const juce::String& suffix)
    {
        // The search starts at 1 without testing it, so even a width too small for one character
        // yields a line and takeLine always moves forward.
        auto low = 1;
        auto high = line.length();

        // Binary search, with the middle rounded up so that low = middle makes progress. With 8
        // characters of which 5 fit: 5 fits, 7 does not, 6 does not, result 5.
        while (low < high)
        {
            const auto middle = (low + high + 1) / 2;

            if (fits (line.substring (0, middle) + suffix))
                low = middle;
            else
                high = middle - 1;
        }

        return low;
    };

    // Takes the next line off the front of `remaining`: up to the last blank
    // or path separator that fits, else as much as fits.
    const auto takeLine = [&] (juce::String& remaining)
    {
        auto cut = remaining.length();

        if (! fits (remaining))
        {
            const auto longest = fittingLength (remaining, {});
            cut = longest;

            // Looks back from the longest fit for a place to break. A blank just after the fit
            // counts, and a separator stays at the end of its line. For "save to folder" with 9
            // characters fitting, the blank at index 7 gives "save to" and leaves "folder".
            // Without any such place the word itself is split at the longest fit.
            for (auto at = longest; at > 0; --at)
            {
                if (remaining[at] == ' ' || remaining[at - 1] == '/' || remaining[at - 1] == '\\')
                {
                    cut = at;
                    break;
                }
            }
        }

        // Trimming both sides drops the blanks at the break, so no line starts or ends with one.
        const auto line = remaining.substring (0, cut).trimEnd();
        remaining = remaining.substring (cut).trimStart();
        return line;
    };

    // Height 48 with a font height of 10 gives 4 lines, unless maximumMessageLines is lower. The
    // minimum of 1 guarantees a last line to put the surplus in.
    const auto fitting = juce::jlimit (1, maximumMessageLines, static_cast<int> (height / font.getHeight()));
    const auto paragraphs = juce::StringArray::fromLines (text.trim());
    juce::StringArray lines;
    juce::StringArray rest; // what no line is left for

    for (int i = 0; i < paragraphs.size() && rest.isEmpty(); ++i)
    {
        auto remaining = paragraphs[i].trim();

        // The test comes at the end so that a blank paragraph still adds one empty line and keeps
        // its distance in the message.
        do
        {
            if (lines.size() == fitting)
            {
                // Filling rest also ends the outer loop through its condition; the break leaves
                // only the inner one.
                rest.add (remaining);

                for (auto later = i + 1; later < paragraphs.size(); ++later)
                    rest.add (paragraphs[later].trim());

                break;
            }

            lines.add (takeLine (remaining));
        } while (remaining.isNotEmpty());
    }

    // If nothing but blank paragraphs were left over, no text is lost and the lines stand without
    // an ellipsis.
    rest.removeEmptyStrings();

    if (rest.isEmpty())
        return lines;

    // The last line takes the rest, cut with an ellipsis.
    const auto last = (lines[lines.size() - 1] + " " + rest.joinIntoString (" ")).trim();
    const juce::String ellipsis ("...");
    // Surplus text may still fit once joined: a last line "Done" and a left-over paragraph "Bye"
    // become "Done Bye". Otherwise the cut is measured with the ellipsis included, so the result
    // stays within the width.
    lines.set (lines.size() - 1,
               fits (last) ? last : last.substring (0, fittingLength (last, ellipsis)).trimEnd() + ellipsis);
    return lines;
}
