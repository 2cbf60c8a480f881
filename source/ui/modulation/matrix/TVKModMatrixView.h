#pragma once

#include <memory>

#include "constants/TVKMessageNames.h"
#include "ui/kit/TVKComponent.h"
#include "ui/modulation/matrix/TVKModMatrixPanel.h"
#include "ui/modulation/matrix/TVKModMatrixSelectionOverlay.h"

/** The floating modulation matrix: a transparent layer over the whole editor
    holding the matrix panel and, above it, the selection overlay. It opens
    and closes on the bus (TVKMessageNames::OPEN_MOD_MATRIX, TVKMessageNames::CLOSE_MOD_MATRIX,
    TVKMessageNames::HIDE_ALL_FLOATING_PANELS, TVKMessageNames::PRESET_LOAD_STARTED), follows preset loads,
    processor selections and modulator slot swaps, and clears the matrix
    selection when it closes.

    Threads: message thread only. */
class TVKModMatrixView : public TVKComponent
{
public:
    explicit TVKModMatrixView (TVKProcessorInterface* processorToUse);
    ~TVKModMatrixView() override;

    /** The view's messages; the main view subscribes once after building it. */
    void subscribeToMessages();
    void setVisible (bool shouldBeVisible) override;
    void handleMessage (const TVKMessage* message) override;
    void resized() override;

    void clearSelection();
    void clearFilters();
    void fullRebuild();

    TVKModMatrixListBox& getListBox() noexcept { return *panel->listBox; }

    std::unique_ptr<TVKModMatrixPanel> panel;
    std::unique_ptr<TVKModMatrixSelectionOverlay> overlay;

private:
    TVKModulationMatrixState& matrixState();

    JUCE_DECLARE_NON_COPYABLE (TVKModMatrixView)
};
