#pragma once

#include <memory>

#include "graph/modulation/TVKModulationMatrixState.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKSVGIcon.h"
#include "ui/modulation/matrix/TVKModMatrixListBox.h"

/** The visible card of the modulation matrix: a header, the connection table
    and, when the matrix shows every modulator, the filter controls (the
    filter bypass, the source chooser and the destination chooser). Opened for
    one modulator or parameter, the header shows its icon and name instead.
    The selection overlay sets the bounds and the number of rows shown.

    The filter bypass lives in the button, the matrix state and the session
    ("MOD_MATRIX_FILTER_BYPASS", saved with the plug-in state).

    Threads: message thread only. */
class TVKModMatrixPanel : public TVKComponent, public TVKModulationMatrixState::Listener
{
public:
    class Backplate : public TVKComponent
    {
    public:
        Backplate (TVKProcessorInterface* processorToUse, TVKModMatrixPanel& owner);
        void paint (juce::Graphics& g) override;
        void resized() override;
        void refreshSelection();

        /** Height of the table card for a number of rows: 26 + 49 per row. */
        static int tableCardHeight (int rows) { return juce::jmax (0, 26 + 49 * rows); }

        TVKModMatrixPanel& panel;
        TVKSVGIcon selectionIcon;
        juce::Path outline;
        juce::String selectionText;
    };

    explicit TVKModMatrixPanel (TVKProcessorInterface* processorToUse);
    ~TVKModMatrixPanel() override;

    void resized() override;
    void updateFilterCaptions();
    [[nodiscard]] static juce::String getParameterNameOrDefault (int p, const juce::String& fallback);
    [[nodiscard]] static juce::String getModulatorCaption (int m);

    void selectedModulatorChanged() override;
    void selectedParameterChanged() override;
    void modulatorIDFilterChanged() override { updateFilterCaptions(); }
    void parameterIDFilterChanged() override { updateFilterCaptions(); }

    /** The filter-bypass toggle's click. */
    void filterBypassClicked();
    /** A result of a chooser's menu (0 dismissed, 1 "All", else the value + 2). */
    void applySourceFilterResult (int result);
    void applyDestinationFilterResult (int result);
    juce::PopupMenu prepareSourceFilterMenu();
    juce::PopupMenu prepareDestinationFilterMenu();
    void rebuildRows();

    std::unique_ptr<Backplate> backplate;
    TVKButton sourceFilterButton;
    TVKButton destinationFilterButton;
    TVKButton filterBypassButton;
    TVKButton closeButton;
    std::unique_ptr<TVKModMatrixListBox> listBox;
    int visibleRows = 6;
    TVKModulationMatrixState* matrixState;
    const juce::Identifier filterBypassId { "MOD_MATRIX_FILTER_BYPASS" };
    const juce::String allText { "All" };

    static constexpr int rowHeight = 49;

private:
    void refreshAfterSelection();
    void setCaption (TVKButton& button, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE (TVKModMatrixPanel)
};
