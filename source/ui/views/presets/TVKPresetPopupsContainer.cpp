/*
 * Opens, closes and draws the preset popup. Messages set the model's view and the container's
 * visibility; the model's viewChanged callback then shows one of the two pages, and
 * visibilityChanged starts or ends listening to the desktop. Presses heard there reach mouseDown,
 * which hides the container unless keepsOpen says otherwise.
 */
#include "ui/views/presets/TVKPresetPopupsContainer.h"

#include "ui/controls/knobs/TVKParameterKnob.h"
#include "ui/views/presets/TVKPresetPopupKeepOpen.h"
#include "ui/views/presets/TVKPresetViewColours.h"

TVKPresetPopupsContainer::TVKPresetPopupsContainer (TVKProcessorInterface* processorToUse,
                                                    TVKPresetViewModel* viewModelToUse)
    : TVKComponent (processorToUse), viewModel (viewModelToUse)
{
    // The panel itself lets clicks through while its child pages take them, so a press on bare
    // panel reports the component behind it.
    setInterceptsMouseClicks (false, true);

    saveView = std::make_unique<TVKPresetSaveView> (processorToUse, viewModel);
    addChildComponent (*saveView);
    loadView = std::make_unique<TVKPresetLoadView> (processorToUse, viewModel);
    addChildComponent (*loadView);

    shadow->setShadowVisible (true, false);
    shadow->setShadowType (shadowType);

    subscribe ("HIDE_PRESET_VIEW");
    subscribe ("HIDE_PRESET_SAVE_VIEW");
    subscribe ("SHOW_SAVE_PRESET_VIEW");
    subscribe ("SHOW_PRESET_BROWSER_VIEW");

    viewModel->addListener (this);
    // Both pages were added hidden, so this call shows the one that fits the view the model
    // already has.
    viewChanged (viewModel->view);

    // The desktop is listened to only while the container shows.
    listenToDesktop (isVisible());
}

TVKPresetPopupsContainer::~TVKPresetPopupsContainer()
{
    // Both registrations go before the pages, because viewChanged uses the two page pointers.
    viewModel->removeListener (this);
    listenToDesktop (false);
    loadView.reset();
    saveView.reset();
}

void TVKPresetPopupsContainer::listenToDesktop (bool shouldListen)
{
    // The flag keeps adding and removing strictly paired, however often a visibility change
    // repeats the same state.
    if (shouldListen == listeningToDesktop)
        return;

    listeningToDesktop = shouldListen;
    if (shouldListen)
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void TVKPresetPopupsContainer::visibilityChanged()
{
    listenToDesktop (isVisible());
}

void TVKPresetPopupsContainer::handleMessage (const TVKMessage* message)
{
    const auto& name = message->name;

    if (name == "HIDE_PRESET_VIEW" || name == "HIDE_PRESET_SAVE_VIEW")
    {
        setVisible (false);
    }
    else if (name == "SHOW_SAVE_PRESET_VIEW")
    {
        // The message works as a toggle: a second request closes the save page, while a request
        // made from the browser switches pages and leaves the popup open.
        if (isVisible() && viewModel->view == TVKPresetViewModel::Save)
        {
            setVisible (false);
            return;
        }
        viewModel->setView (TVKPresetViewModel::Save);
        setVisible (true);
    }
    else if (name == "SHOW_PRESET_BROWSER_VIEW")
    {
        // Any view other than Save counts as the browser, so the packs and the tags view both
        // close here.
        if (isVisible() && viewModel->view != TVKPresetViewModel::Save)
        {
            setVisible (false);
            return;
        }
        viewModel->setView (viewModel->lastLoadView);
        setVisible (true);
    }
}

void TVKPresetPopupsContainer::viewChanged (TVKPresetViewModel::View view)
{
    saveView->setVisible (view == TVKPresetViewModel::Save);
    loadView->setVisible (view != TVKPresetViewModel::Save);
}

bool TVKPresetPopupsContainer::keepsOpen (juce::Component* pressed, juce::Point<int> screenPosition) const
{
    if (! isVisible())
        return true;

    if (pressed != nullptr && (pressed == this || isParentOf (pressed)))
        return true;

    // The position is tested as well as the component, since a press on bare panel arrives with
    // whatever lies behind.
    if (getScreenBounds().contains (screenPosition))
        return true;

    // Only the pressed component itself is tried as a knob, unlike the marker below, which may sit
    // on any ancestor.
    if (auto* knob = dynamic_cast<TVKParameterKnob*> (pressed))
        if (keepOpenParameterIndices.contains (knob->parameterIndex))
            return true;

    for (auto* c = pressed; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<TVKPresetPopupKeepOpen*> (c) != nullptr)
            return true;

    return false;
}

void TVKPresetPopupsContainer::mouseDown (const juce::MouseEvent& e)
{
    if (! keepsOpen (e.eventComponent, e.getScreenPosition()))
        setVisible (false);
}

void TVKPresetPopupsContainer::paint (juce::Graphics& g)
{
    const auto height = static_cast<float> (getHeight());

    g.setGradientFill (juce::ColourGradient (juce::Colour (TVKPresetViewColours::panelTop), 0.0f, 0.0f,
                                             juce::Colour (TVKPresetViewColours::panelBottom), 0.0f, height, false));
    g.fillPath (panelPath);

    g.setGradientFill (juce::ColourGradient (juce::Colour (TVKPresetViewColours::fieldOutline), 0.0f, 0.0f,
                                             juce::Colour (TVKPresetViewColours::panelOutlineBottom), 0.0f, height,
                                             false));
    g.strokePath (panelPath, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void TVKPresetPopupsContainer::resized()
{
    saveView->setBounds (getLocalBounds());
    loadView->setBounds (getLocalBounds());

    panelPath.clear();
    // The half-pixel inset keeps the 1-pixel outline inside the bounds: at width 100 the path runs
    // from 0.5 to 99.5 and its stroke covers 0 to 100. The jmax keeps the size from going negative
    // before the first layout.
    panelPath.addRoundedRectangle (0.5f, 0.5f, static_cast<float> (juce::jmax (getWidth() - 1, 0)),
                                   static_cast<float> (juce::jmax (getHeight() - 1, 0)), 7.5f);
    shadow->setShadowPath (panelPath);
}
