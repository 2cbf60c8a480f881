/*
 * Button presses here are turned into posted messages, a stored setting or a preset load. The
 * tooltip button keeps its state in the global info and rereads it on each change message, so the
 * stored value, not the button, is the source of truth. The animated base polls a virtual busy
 * test on a timer and swaps the drawn face for a child spinner; the notification button supplies
 * that test and adds a dot over its icon. The random-preset button gathers candidates from the
 * pack directories and hands one to the preset actions.
 */
#include "ui/editor/topbar/TVKTopBarButtons.h"

#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "interface/TVKPresetManagerInterface.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "messaging/TVKPost.h"
#include "presets/TVKPackActions.h"
#include "presets/TVKPresetActions.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKIssues.h"
#include "services/TVKThreadPoolManager.h"
#include "ui/editor/TVKShellIcons.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
// The style is set before it is fetched because the icon is stored on the style object the button
// then holds. Without a style the icon is dropped.
void setIcon (TVKButton& button, int styleNumber, TVKShellIcons::SvgData svg)
{
    button.setStyle (styleNumber);

    if (auto* style = button.getStyle())
        style->icon = TVKSVGIcon (svg.data, svg.size);
}

using TVKMessaging::post;

// Reads as off when the setting has never been stored.
bool readTooltipState (TVKProcessorInterface* processor)
{
    return static_cast<bool> (processor->getGlobalInfo()->getProperty (TVKServiceKeys::TOOLTIP_STATE, false));
}
} // namespace

//==============================================================================
TVKTopBarTooltipButton::TVKTopBarTooltipButton (TVKProcessorInterface* processorToUse)
    : TVKButton (processorToUse), TVKMessageListener (processorToUse)
{
    setIcon (*this, TVKButtonStyles::flatSvgAlt, TVKShellIcons::questionMark());
    setTooltip (TVKHelpText::tooltipMode);
    setToggleState (readTooltipState (processorToUse), juce::dontSendNotification);
    subscribe (TVKMessageNames::TOOLTIP_STATE_CHANGED);
}

TVKTopBarTooltipButton::~TVKTopBarTooltipButton() = default;

// Inverts the stored setting rather than the button's own toggle state: stored false becomes true,
// whatever the press did to the face. The setting must be written before the post, since
// handleMessage reads it back. A notifying setToggleState would send another click and enter this
// method again.
void TVKTopBarTooltipButton::clicked()
{
    TVKButton::clicked();

    const auto wasOn = readTooltipState (processor);
    processor->getGlobalInfo()->setProperty (TVKServiceKeys::TOOLTIP_STATE, ! wasOn);
    setToggleState (! wasOn, juce::dontSendNotification);
    post (processor, TVKMessageNames::TOOLTIP_STATE_CHANGED);
}

void TVKTopBarTooltipButton::handleMessage (const TVKMessage* message)
{
    if (message != nullptr && message->name == TVKMessageNames::TOOLTIP_STATE_CHANGED)
        setToggleState (readTooltipState (processor), juce::dontSendNotification);
}

//==============================================================================
TVKTopBarAnimatedButton::TVKTopBarAnimatedButton (TVKProcessorInterface* processorToUse)
    : TVKButton (processorToUse), spinner (std::make_unique<TVKLoadingAnimation> (processorToUse))
{
    // A press must not latch the button, and the spinner lets the mouse through so that presses on
    // it still reach the button. It starts hidden. The busy test is left to the timer because
    // isBusy is still pure virtual while this constructor runs.
    setClickingTogglesState (false);
    spinner->setInterceptsMouseClicks (false, false);
    spinner->dotSize = spinnerDotSize;
    addChildComponent (*spinner);
    startTimer (busyPollMs);
}

TVKTopBarAnimatedButton::~TVKTopBarAnimatedButton()
{
    // The timer stops first, as its callback uses the spinner.
    stopTimer();
    spinner.reset();
}

void TVKTopBarAnimatedButton::updateBusyState()
{
    const auto busy = isBusy();

    // Only a change goes further, so a steady state costs one test per poll and no repaint.
    if (busy == busyShown)
        return;

    busyShown = busy;
    spinner->setVisible (busy);

    if (busy)
        spinner->start();
    else
        spinner->setCallVBlankCallback (false);

    // The face depends on busyShown, so it must be redrawn on both edges: cleared when work
    // starts, restored when it ends.
    repaint();
}

void TVKTopBarAnimatedButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                           bool shouldDrawButtonAsDown)
{
    if (! busyShown)
        TVKButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void TVKTopBarAnimatedButton::resized()
{
    TVKButton::resized();
    // The size comes first because centring works from the current size. In a 36 x 36 button the
    // centre is 18, 18 and the 14-pixel spinner spans 11 to 25 both ways.
    spinner->setSize (spinnerSize, spinnerSize);
    spinner->setCentrePosition (getWidth() / 2, getHeight() / 2);
}

//==============================================================================
TVKTopBarNotificationButton::TVKTopBarNotificationButton (TVKProcessorInterface* processorToUse)
    : TVKTopBarAnimatedButton (processorToUse), TVKMessageListener (processorToUse)
{
    setIcon (*this, TVKButtonStyles::flatSvg, TVKShellIcons::bell());
    setTooltip ("Notifications");
    subscribe (TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED);
    subscribe (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
    subscribe (TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP);
}

TVKTopBarNotificationButton::~TVKTopBarNotificationButton() = default;

bool TVKTopBarNotificationButton::isBusy()
{
    return processor->getThreadPoolManager()->isDownloadingUpdate();
}

void TVKTopBarNotificationButton::clicked()
{
    TVKButton::clicked();
    post (processor, TVKMessageNames::CLOSE_MOD_MATRIX);
    post (processor, TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
}

juce::Rectangle<float> TVKTopBarNotificationButton::getDotBounds() const
{
    // Offsets are from the button's centre, so the dot follows the centred icon at any size. At 36
    // x 36 it starts at 22, 8 and ends at 28, 14.
    return { static_cast<float> (getWidth()) * 0.5f + 4.0f, static_cast<float> (getHeight()) * 0.5f - 10.0f, dotSize,
             dotSize };
}

void TVKTopBarNotificationButton::paintOverChildren (juce::Graphics& g)
{
    // No dot while the spinner stands in for the icon. The queue is asked at each paint, so no
    // copy of its state is kept here.
    if (busyShown || ! processor->getActionableIssueManager()->hasIssues())
        return;

    g.setColour (juce::Colour (dotColour));
    g.fillEllipse (getDotBounds());
}

void TVKTopBarNotificationButton::handleMessage (const TVKMessage* message)
{
    if (message == nullptr)
        return;

    // A repaint is enough for all three, because paintOverChildren looks at the queue itself.
    if (message->name == TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED ||
        message->name == TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP ||
        message->name == TVKMessageNames::HIDE_ACTIONABLE_ISSUE_POPUP)
        repaint();
}

//==============================================================================
TVKTopBarSaveButton::TVKTopBarSaveButton (TVKProcessorInterface* processorToUse) : TVKButton (processorToUse)
{
    setIcon (*this, TVKButtonStyles::flatSvg, TVKShellIcons::floppyDisk());
    setTooltip (TVKHelpText::savePreset);
    setClickingTogglesState (false);
}

void TVKTopBarSaveButton::clicked()
{
    TVKButton::clicked();
    post (processor, TVKMessageNames::CLOSE_MOD_MATRIX);
    post (processor, TVKMessageNames::SHOW_SAVE_PRESET_VIEW);
}

//==============================================================================
TVKTopBarSettingsButton::TVKTopBarSettingsButton (TVKProcessorInterface* processorToUse) : TVKButton (processorToUse)
{
    setIcon (*this, TVKButtonStyles::flatSvg, TVKShellIcons::settings());
    setTooltip ("Settings");
    setClickingTogglesState (false);
}

//==============================================================================
TVKTopBarRandomPresetButton::TVKTopBarRandomPresetButton (TVKProcessorInterface* processorToUse)
    : TVKButton (processorToUse)
{
    setIcon (*this, TVKButtonStyles::flatSvg, TVKShellIcons::shuffle());
    setTooltip (TVKHelpText::randomPreset);
    setClickingTogglesState (false);
}

void TVKTopBarRandomPresetButton::clicked()
{
    TVKButton::clicked();
    loadRandomPreset();
}

bool TVKTopBarRandomPresetButton::loadRandomPreset()
{
    struct Candidate
    {
        juce::String packName;
        juce::File file;
    };

    auto* presets = processor->getPresetManager();
    const auto currentName = presets->getCurrentPresetInfo()->name;
    std::vector<Candidate> candidates;

    for (const auto& pack : presets->getPackActions()->readPackDirectories())
        for (const auto& file : pack.presetFiles)
        {
            // Names are compared without pack or extension, so a preset in another pack that
            // shares the current one's name is left out too.
            const auto name = file.getFileNameWithoutExtension();

            if (name != currentName && name != "Default")
                candidates.push_back ({ pack.name, file });
        }

    if (candidates.empty())
    {
        // A press that changes nothing says why.
        if (auto* notices = processor->getActionableIssueManager())
            notices->addIssue (std::make_shared<TVKIssues::Notification> (processor, noOtherPresetTitle,
                                                                          noOtherPresetMessage, noOtherPresetPrompt),
                               true, true);
        return false;
    }

    // The empty case has returned above, as nextInt needs a positive range. Three candidates give
    // index 0, 1 or 2. Each file has the same chance, so a pack of nine is picked from nine times
    // as often as a pack of one.
    const auto count = static_cast<int> (candidates.size());
    const auto index = random.nextInt (count);
    presets->getPresetActions()->loadDiskBasedPresetFile (candidates[static_cast<size_t> (index)].file,
                                                          candidates[static_cast<size_t> (index)].packName);
    // True means a candidate was handed over for loading.
    return true;
}
