#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "interface/TVKProcessorInterface.h"

/** The settings menu behind the top bar's settings button: items made here
    carry their action (run by the framework after the menu closed) and may
    register a tick function that updateTickStates asks before each showing.

    Item ids run 1, 2, 3 ... in creation order over the whole tree.
    Threads: the message thread. */
class TVKGlobalSettingsPopupMenuBase : public TVKProcessorAccess, public juce::PopupMenu
{
public:
    explicit TVKGlobalSettingsPopupMenuBase (TVKProcessorInterface* processorInterface);
    virtual ~TVKGlobalSettingsPopupMenuBase();

    /** An enabled item with the next id and the action; the tick function
        (may be empty) is registered under that id. */
    juce::PopupMenu::Item createItem (const juce::String& text, std::function<void()> action,
                                      std::function<bool()> tick = {});

    /** Sets the tick of every item of the tree from its tick function. */
    void updateTickStates();

    /** A submenu that sets one state property of a graph node to one of the
        values; writes the default first when the node lacks the property. */
    void addNodePropertySubmenu (const juce::String& name, const juce::Array<juce::var>& values,
                                 const juce::StringArray& valueNames, int nodeID, const juce::Identifier& propertyID,
                                 const juce::var& defaultValue, juce::PopupMenu* target);

    /** In developer mode, a "Dev | " item that toggles the feature (an
        upper-case identifier without blanks) and posts messageName with the
        new state when it is not empty. */
    void addDevFeatureItem (const juce::Identifier& featureID, const juce::String& messageName);

private:
    struct TickEntry
    {
        int itemID = 0;
        std::function<bool()> tick;
    };

    std::vector<TickEntry> ticks;

    JUCE_DECLARE_NON_COPYABLE (TVKGlobalSettingsPopupMenuBase)
};

class TVKGlobalSettingsPopupMenu : public TVKGlobalSettingsPopupMenuBase
{
public:
    using TVKGlobalSettingsPopupMenuBase::TVKGlobalSettingsPopupMenuBase;
    ~TVKGlobalSettingsPopupMenu() override;

    /** The scale factors of the window sizes, smallest first. */
    static const std::vector<double>& getWindowScaleFactors();

    void addInitializePresetItem (const juce::String& presetName);
    void addShowUserPresetsItem();
    void addViewManualItem();
    void addSupportSubmenu (const juce::String& text);
    void addGlobalBPMScalarMenu();
    void addWindowSizeSubmenu();
    void addFrameRateSubmenu();
    void addEnableOpenGLItem();
    void addDevStandaloneTestSampleItem();
    void addDevProcessorProfilingItem();
    void addDevTakeScreenshotItem();

    /** The whole tree of the product's top bar. */
    void populateOrviaTree();
    /** The tree of a bar without instance settings: no walkthrough, tempo,
        pitch-bend or per-node developer items. */
    void populateBaseTree();

    /** The factor the instance's open editor is drawn at, which the window
        size items tick; without an open editor the stored one. */
    [[nodiscard]] double scaleFactorInUse() const;

protected:
    juce::PopupMenu::Item _createShowUserPresetsItem (bool enabled, const juce::String& text);
    juce::PopupMenu::Item _createViewManualItem();
    juce::PopupMenu::Item _createViewWalkthroughItem (bool enabled);
    juce::PopupMenu::Item _createContactSupportItem();
    juce::PopupMenu::Item _createViewLogsItem();
    juce::PopupMenu::Item _createPackageSupportFilesItem();
    juce::PopupMenu::Item _createLogCrashReportsItem();
    juce::PopupMenu::Item _createFrameRateItem (int index);
    juce::PopupMenu::Item _createResizeUiItem (int index);
    juce::PopupMenu _createLogSettingsSubMenu();

private:
    void chooseStandaloneTestSample();

    std::unique_ptr<juce::FileChooser> testSampleChooser;
};
