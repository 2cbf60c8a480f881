#pragma once

#include <memory>
#include <set>
#include <vector>

#include "graph/interface/TVKGraphFace.h"
#include "ui/controls/slots/TVKDraggableSlot.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKScrollBar_LookAndFeel.h"

class TVKEffectsBankFace;
class TVKMiniEffectGroupPanel;
class TVKProcessorGroupFace;

/** The rack's list: one row per occupied slot in the bank's order, then the
    selector row while a slot is free. It keeps no copy of the rack's state:
    after every graph rebuild it keeps the rows whose slot still shows the
    same node and builds the others anew. Dragging a row reorders the bank,
    an Alt drop copies a slot onto another, and the selector row fills the
    first free slot.

    A rebuild during a row drag leaves the container's rows alive: the
    changed slots' nodes are reset at once, their rows are dropped and built
    again once the drag has ended.

    Threads: message thread only. */
class TVKMiniEffectBankPanel : public TVKDraggableSlotContainer,
                               public TVKGraphFace::GraphListener,
                               private juce::AsyncUpdater
{
public:
    TVKMiniEffectBankPanel (TVKProcessorInterface* processorToUse, TVKEffectsBankFace* bankToShow);
    ~TVKMiniEffectBankPanel() override;

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void slotsReordered (const std::vector<TVKDraggableSlot*>& newOrder) override;
    void slotCopied (TVKDraggableSlot* target, TVKDraggableSlot* source) override;
    void audioGraphRebuilt() override;
    void rowDragEnded() override;

    /** Puts an effect of the kind into the first free slot, behind the occupied ones. */
    void addEffect (int nodeKind);

    const std::vector<std::unique_ptr<TVKDraggableSlot>>& getRows() const noexcept { return slotRows; }

    TVKEffectsBankFace* effectsBank = nullptr;

    static constexpr int rowWidth = 994;
    static constexpr int rowHeight = 76;
    static constexpr int rowGap = 4;
    static constexpr float fadeHeight = 10.0f;
    static inline const juce::Colour fadeColour { TVKColours::grey10 };
    static constexpr int scrollBarThickness = 4;
    static inline const juce::Colour scrollTrackColour { TVKColours::grey8 };
    static inline const juce::Colour scrollThumbColour { TVKColours::grey4 };

private:
    void handleAsyncUpdate() override;
    void rebuildRows();
    /** Resets the node a changed row showed and forgets its view keys. */
    void releaseChangedRow (TVKMiniEffectGroupPanel& row);
    void showRows (const std::vector<TVKDraggableSlot*>& rows);
    juce::Array<TVKProcessorGroupFace*> groupsInBankOrder() const;

    // Draws the viewport's bar only; the rows keep the editor's look.
    TVKScrollBar_LookAndFeel scrollBarLook;
    std::vector<std::unique_ptr<TVKDraggableSlot>> slotRows;
    // Rows whose slot changed during a drag: already released, rebuilt after it.
    std::set<TVKDraggableSlot*> changedDuringDrag;
    bool rebuildAfterDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKMiniEffectBankPanel)
};
