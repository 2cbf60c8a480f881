/*
 * Builds the pages, tabs, bottom strip and overlays of the main view and keeps them in step with
 * the view handler. A tab click goes through showViewForTab to the handler, whose callback
 * viewChanged then updates the tabs, the strip and the modulation matrix flag. The keyboard and
 * the modulator popup share the strip's bounds, and the session's stored node decides about the
 * popup at construction and after each preset load. Construction and destruction orders matter, as
 * many parts hold plain pointers to one another.
 */
#include "ui/editor/TVKOrviaMainView.h"

#include "base/TVKServiceKeys.h"
#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "graph/modulation/TVKModulationManager.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "presets/TVKPresetViewDataProvider.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKSessionInfo.h"
#include "ui/editor/TVKShellIcons.h"
#include "ui/kit/TVKButtonStyleBase.h"
#include "ui/modulation/matrix/TVKModMatrixSetUp.h"

namespace
{
constexpr int effectsBankIndex = 0;
// The rows are stacked with gaps of 4: tabs end at 70, pages run from 74 to 492, the toolbar from
// 496 to 566 and the bottom strip from 570 to 712. A change to one height shifts the rows below
// it.
constexpr int tabY = 40;
constexpr int tabWidth = 186;
constexpr int tabHeight = 30;
constexpr int tabGap = 4;
constexpr int margin = 8;
constexpr int topBarHeight = 36;
constexpr int pageY = 74;
constexpr int pageHeight = 418;
constexpr int resynthesisPageWidth = 994;
// The rack's panels reach the right edge.
constexpr int effectsPageWidth = 1000;
constexpr int toolbarY = 496;
constexpr int toolbarHeight = 70;
// 816 plus the tab width of 186 gives 1002, the same right edge as the resynthesis page (8 plus
// 994).
constexpr int modeDropdownX = 816;
constexpr int bottomStripY = 570;
constexpr int bottomStripHeight = 142;
constexpr int firstModulatorNode = TVKConstants::firstMacroNode;
// The last node is inclusive, hence the minus one.
constexpr int lastModulatorNode = TVKConstants::firstMacroNode + TVKConstants::numModulationSources - 1;
constexpr int noPopupNode = -1;
} // namespace

TVKOrviaMainView::TVKOrviaMainView (TVKProcessorInterface* processorToUse) : TVKMainViewBase (processorToUse)
{
    // An opaque component must cover its whole area, which paint does with fillAll.
    setOpaque (true);

    presetViewModel = std::make_unique<TVKPresetViewModel> (
        processorToUse, std::make_unique<TVKDiskPresetViewDataProvider> (processorToUse->getPresetManager()));

    resynthesisView = std::make_unique<TVKVocoderView> (processorToUse);
    addChildComponent (*resynthesisView);
    effectsView = std::make_unique<TVKMiniEffectsView> (processorToUse);
    addChildComponent (*effectsView);
    // Built even when the feature is off, as resized sets its bounds without a null check. Only
    // its entry in the page map and the visibility of its tab depend on playEnabled.
    playView = std::make_unique<TVKPlayView> (processorToUse);
    addChildComponent (*playView);

    playEnabled = processorToUse->getGlobalInfo()->getDevFeature (TVKServiceKeys::ENABLE_PLAY_VIEW);
    viewHandler = std::make_unique<TVKViewHandler> (processorToUse, TVKServiceKeys::OPEN_VIEW, resynthesisViewId);

    modulationToolbar = std::make_unique<TVKVocoderModulationToolbar> (processorToUse);
    addAndMakeVisible (*modulationToolbar);

    playTab = makeTab ("Play", "Play View");
    if (playEnabled)
        addAndMakeVisible (*playTab);

    resynthesisTab = makeTab ("Resynth", "Resynthesis View");
    const auto resynthesisIcon = TVKShellIcons::resynthesisTab();
    resynthesisTab->getStyle()->icon = TVKSVGIcon (resynthesisIcon.data, resynthesisIcon.size);
    addAndMakeVisible (*resynthesisTab);

    effectsTab = makeTab ("Effects", "Effects Rack View");
    const auto effectsIcon = TVKShellIcons::effectsTab();
    effectsTab->getStyle()->icon = TVKSVGIcon (effectsIcon.data, effectsIcon.size);
    addAndMakeVisible (*effectsTab);

    // The button sets up its icon, colours, fade, tooltip and the bank's state itself.
    effectsBypassButton = std::make_unique<TVKMiniEffectsBypassButton> (processorToUse, effectsBankIndex);
    addAndMakeVisible (*effectsBypassButton);

    globalModeDropdown = std::make_unique<TVKGlobalModeDropdown> (processorToUse);
    addAndMakeVisible (*globalModeDropdown);
    keyboardPanel = std::make_unique<TVKKeyboardPanel> (processorToUse);
    addAndMakeVisible (*keyboardPanel);
    modulatorPopup = std::make_unique<TVKVocoderModulatorPopupView> (processorToUse);
    addChildComponent (*modulatorPopup);

    std::map<int, juce::Component*> pages { { resynthesisViewId, resynthesisView.get() },
                                            { effectsViewId, effectsView.get() } };
    if (playEnabled)
        pages[playViewId] = playView.get();

    // viewChanged uses the tabs, the keyboard and the popup without null checks, so all of them
    // are built before the callback is handed over.
    viewHandler->setViews (pages, [this] (int newView, int) { viewChanged (newView); });

    modMatrixView = std::make_unique<TVKModMatrixView> (processorToUse);
    modMatrixView->subscribeToMessages();
    addChildComponent (*modMatrixView);

    // The top bar and the preset popups work on the same view model through a plain pointer, so it
    // must outlive both.
    topBar = std::make_unique<TVKOrviaTopBar> (processorToUse, presetViewModel.get());
    addAndMakeVisible (*topBar);

    presetPopups = std::make_unique<TVKPresetPopupsContainer> (processorToUse, presetViewModel.get());
    addChildComponent (*presetPopups);
    presetPopups->keepOpenParameterIndices.addArray (keepOpenParameters,
                                                     static_cast<int> (std::size (keepOpenParameters)));

    onboardingView = std::make_unique<TVKOrviaOnboardingView> (processorToUse);
    addChildComponent (*onboardingView);
    // Placed before the base's notice in the list, so an open notice covers the tour.
    addFloatingPanel (onboardingView.get());

    TVKModMatrixSetUp::apply (*modMatrixView, processorToUse);

    viewHandler->addGroupedComponent (modulationToolbar.get(), { resynthesisViewId, effectsViewId });

    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::BEGIN_ONBOARDING);

    // The base raised its panels before these children existed, so they are raised again now that
    // all are added.
    raiseFloatingPanels();
    // Setting the size runs resized, which touches nearly every child; no child it lays out may be
    // created after this line.
    setSize (width, height);
    // Needs the handler's current view and both strip panels, so it follows their setup.
    restoreModulatorPopupState();
    postOnboardingCheck();
}

TVKOrviaMainView::~TVKOrviaMainView()
{
    // Users go before what they use: the preset popups and the top bar before the view model they
    // point to, and the tabs and pages before the view handler. The members are reset by hand so
    // that this order does not hang on their declaration order.
    onboardingView.reset();
    globalModeDropdown.reset();
    modMatrixView.reset();
    modulatorPopup.reset();
    keyboardPanel.reset();
    modulationToolbar.reset();
    effectsBypassButton.reset();
    playTab.reset();
    effectsTab.reset();
    resynthesisTab.reset();
    playView.reset();
    effectsView.reset();
    resynthesisView.reset();
    presetPopups.reset();
    topBar.reset();
    presetViewModel.reset();
    viewHandler.reset();
}

std::unique_ptr<TVKButton> TVKOrviaMainView::makeTab (const juce::String& text, const juce::String& tooltip)
{
    auto tab = std::make_unique<TVKButton> (processor);
    tab->setStyle (TVKButtonStyles::engineTabs);
    tab->setButtonText (text);
    tab->setTooltip (tooltip);
    // The unique pointer is moved out to the caller, but the button keeps its address, so the
    // click handler can hold a plain pointer. The handler lives inside that button and goes with
    // it.
    auto* button = tab.get();
    tab->onClick = [this, button] { showViewForTab (button); };
    return tab;
}

void TVKOrviaMainView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void TVKOrviaMainView::resized()
{
    TVKMainViewBase::resized();

    const auto w = getWidth();
    const auto h = getHeight();

    topBar->setBounds (0, 0, w, topBarHeight);
    presetPopups->setBounds (TVKPresetPopupsContainer::getBoundsInMainView (w));
    resynthesisView->setBounds (margin, pageY, resynthesisPageWidth, pageHeight);
    effectsView->setBounds (margin, pageY, effectsPageWidth, pageHeight);
    playView->setBounds (0, 0, w, h);
    modMatrixView->setBounds (0, 0, w, h);
    onboardingView->setBounds (0, 0, w, h);

    // With the play tab hidden the other two start at 8 and 198; with it shown they start at 198
    // and 388.
    auto tabX = margin;
    if (playTab->isVisible())
    {
        playTab->setBounds (tabX, tabY, tabWidth, tabHeight);
        tabX = playTab->getRight() + tabGap;
    }

    resynthesisTab->setBounds (tabX, tabY, tabWidth, tabHeight);
    effectsTab->setBounds (resynthesisTab->getRight() + tabGap, tabY, tabWidth, tabHeight);
    // A square of the tab's height at the left end of the effects tab, 30 by 30. It was added
    // after the tab, so it lies in front and gets the clicks there.
    effectsBypassButton->setBounds (effectsTab->getX(), effectsTab->getY(), effectsTab->getHeight(),
                                    effectsTab->getHeight());

    modulationToolbar->setBounds (0, toolbarY, w, toolbarHeight);
    globalModeDropdown->setBounds (modeDropdownX, tabY, tabWidth, tabHeight);
    modulatorPopup->setBounds (margin, bottomStripY, resynthesisPageWidth, bottomStripHeight);
    // Same bounds as the popup, so the two take turns in the strip through their visibility.
    keyboardPanel->setBounds (modulatorPopup->getBounds());
}

void TVKOrviaMainView::handleMessage (const TVKMessage* message)
{
    // The base runs before the null check because it tests for null itself. On BEGIN_ONBOARDING it
    // starts the tour, and the branch below then brings up the resynthesis page.
    TVKMainViewBase::handleMessage (message);

    if (message == nullptr)
        return;

    if (message->name == TVKMessageNames::PRESET_LOAD_FINISHED)
        restoreModulatorPopupState();
    else if (message->name == TVKMessageNames::BEGIN_ONBOARDING)
        viewHandler->setCurrentView (resynthesisViewId);
}

// Tabs are told apart by address. An unknown button returns before anything is posted, so it
// neither closes the matrix nor changes the view.
void TVKOrviaMainView::showViewForTab (juce::Button* tab)
{
    int viewId = -1;

    if (tab == resynthesisTab.get())
        viewId = resynthesisViewId;
    else if (tab == effectsTab.get())
        viewId = effectsViewId;
    else if (tab == playTab.get())
        viewId = playViewId;
    else
        return;

    processor->getMessageManager()->postMessage (TVKMessageNames::CLOSE_MOD_MATRIX);
    viewHandler->setCurrentView (viewId);
}

void TVKOrviaMainView::viewChanged (int newView)
{
    const auto current = viewHandler->getCurrentView();
    // Set without notification, so that updating the tabs sends no click and cannot lead back into
    // showViewForTab.
    resynthesisTab->setToggleState (current == resynthesisViewId, juce::dontSendNotification);
    effectsTab->setToggleState (current == effectsViewId, juce::dontSendNotification);
    playTab->setToggleState (current == playViewId, juce::dontSendNotification);

    // Entering the play view forces the keyboard into the strip; leaving it changes neither panel
    // here.
    if (newView == playViewId)
    {
        keyboardPanel->setVisible (true);
        modulatorPopup->setVisible (false);
    }

    setMatrixViewAvailable (newView != playViewId);
}

void TVKOrviaMainView::restoreModulatorPopupState()
{
    // A session without the property gives -1, the same as a stored "no popup".
    const auto nodeId = static_cast<int> (
        processor->getSessionInfo()->getValueTree().getProperty (TVKServiceKeys::MOD_POPUP_NODE_ID, noPopupNode));
    const auto current = viewHandler->getCurrentView();

    // The play view comes first: it shows the keyboard whatever node is stored.
    if (current == playViewId)
    {
        keyboardPanel->setVisible (true);
        modulatorPopup->setVisible (false);
    }
    else if (nodeId == noPopupNode)
    {
        // With no node stored the popup fills the strip only if the keyboard is hidden, so a
        // visible keyboard stays.
        if (! keyboardPanel->isVisible())
            modulatorPopup->setVisible (true);
    }
    else if (nodeId >= firstModulatorNode && nodeId <= lastModulatorNode)
    {
        // The popup counts modulators from 0: the node two above firstModulatorNode gives index 2.
        // A node outside the range leaves the strip as it is.
        modulatorPopup->showModulator (nodeId - firstModulatorNode);
    }

    setMatrixViewAvailable (current != playViewId);
}

void TVKOrviaMainView::setMatrixViewAvailable (bool available)
{
    // Without a modulation manager there is no flag to set and the call does nothing.
    if (auto* manager = processor->getModulationManager())
        manager->matrixViewAvailable = available;
}
