/*
 * Keeps a scrolling list of effect rows in step with the effects bank. User actions (a drop, an
 * Alt copy, a pick in the selector row) change only the graph, inside an edit; the rows follow
 * when audioGraphRebuilt leads to rebuildRows. slotRows owns the rows, while the base container's
 * slots and drag state point at them without owning them, so those pointers have to go before the
 * rows do. While a drag is on, the rebuild is put off through the async update.
 */
#include "ui/effects/TVKMiniEffectBankPanel.h"

#include <algorithm>
#include <map>

#include "graph/interface/TVKEffectsBankFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/interface/TVKProcessorGroupFace.h"
#include "services/TVKSessionInfo.h"
#include "ui/effects/TVKMiniEffectGroupPanel.h"
#include "ui/effects/TVKMiniEffectPanelBase.h"
#include "ui/effects/TVKMiniEffectSelectorRow.h"

namespace
{
constexpr int emptySlotKind = 7;

bool isFree (const TVKProcessorGroupFace* group)
{
    return group->getActiveNodeKind() == emptySlotKind;
}
} // namespace

TVKMiniEffectBankPanel::TVKMiniEffectBankPanel (TVKProcessorInterface* processorToUse, TVKEffectsBankFace* bankToShow)
    : TVKDraggableSlotContainer (processorToUse), effectsBank (bankToShow)
{
    auto& bar = viewport.getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (scrollTrackColour));
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colour (scrollTrackColour));
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (scrollThumbColour));
    bar.setLookAndFeel (&scrollBarLook);

    if (auto* graph = processor->getGraphFace())
        graph->addGraphListener (this);

    rebuildRows();
}

TVKMiniEffectBankPanel::~TVKMiniEffectBankPanel()
{
    // A drag end or a rebuild during a drag may have left an update pending, which must not reach
    // a half-destroyed panel.
    cancelPendingUpdate();
    // The viewport outlives this panel's members.
    viewport.getVerticalScrollBar().setLookAndFeel (nullptr);

    if (auto* graph = processor->getGraphFace())
        graph->removeGraphListener (this);

    // These belong to the base class and outlive slotRows, so they are emptied before the rows
    // they point at are deleted.
    slots.clear();
    dragOrder.clear();
    draggedSlot = nullptr;
    scrollTrackedComponents.clear();
    slotRows.clear();
}

juce::Array<TVKProcessorGroupFace*> TVKMiniEffectBankPanel::groupsInBankOrder() const
{
    juce::Array<TVKProcessorGroupFace*> groups;
    auto* graph = processor->getGraphFace();

    if (effectsBank == nullptr || graph == nullptr)
        return groups;

    // An index for which the graph has no group is skipped, so the result can be shorter than the
    // bank's order.
    for (const auto index : effectsBank->getSlotOrder())
        if (auto* group = graph->getProcessorGroupFace (index))
            groups.add (group);

    return groups;
}

void TVKMiniEffectBankPanel::audioGraphRebuilt()
{
    if (! isDragging())
    {
        rebuildRows();
        return;
    }

    // The container still shows these rows: release the changed slots' nodes
    // now, replace their rows when the drag is over.
    for (auto& row : slotRows)
        if (auto* slotRow = dynamic_cast<TVKMiniEffectGroupPanel*> (row.get()))
            if (changedDuringDrag.count (slotRow) == 0 && slotRow->getGroup() != nullptr &&
                slotRow->getGroup()->getActiveNodeId() != slotRow->getShownNodeId())
            {
                // Released once per drag: the set keeps a second rebuild in the same drag from
                // resetting the node again.
                releaseChangedRow (*slotRow);
                changedDuringDrag.insert (slotRow);
            }

    // Set even if no shown row changed, since the order or a slot without a row may have.
    rebuildAfterDrag = true;
    triggerAsyncUpdate();
}

void TVKMiniEffectBankPanel::rowDragEnded()
{
    // Later, not inside the dragged row's own mouse handler.
    triggerAsyncUpdate();
}

void TVKMiniEffectBankPanel::handleAsyncUpdate()
{
    // An update that arrives while the drag is still on does nothing and leaves the flag set;
    // rowDragEnded then triggers another.
    if (! isDragging() && rebuildAfterDrag)
        rebuildRows();
}

void TVKMiniEffectBankPanel::releaseChangedRow (TVKMiniEffectGroupPanel& row)
{
    auto* panel = row.getEffectPanel();

    if (panel == nullptr)
        return;

    // Looked up by the panel's own node ID, because the group's active node is already a different
    // one.
    if (auto* graph = processor->getGraphFace())
        if (auto* node = graph->getNodeFace (panel->nodeID))
            node->resetToDefaults();

    if (! panel->displayTabPropertyID.isNull())
        if (auto* session = processor->getSessionInfo())
            session->getValueTree().removeProperty (panel->displayTabPropertyID, nullptr);

    panel->clearSessionProperties();
}

void TVKMiniEffectBankPanel::rebuildRows()
{
    // The container never refers to a row about to go.
    slots.clear();

    // Holds the rows to reuse while slotRows is emptied and refilled, so an unchanged effect keeps
    // its panel and component state.
    std::map<TVKProcessorGroupFace*, std::unique_ptr<TVKDraggableSlot>> kept;

    for (auto& row : slotRows)
    {
        auto* slotRow = dynamic_cast<TVKMiniEffectGroupPanel*> (row.get());

        if (slotRow == nullptr || slotRow->getGroup() == nullptr)
            continue;

        // Its node was reset during the drag, so the row is built anew even if the slot has since
        // gone back to that node.
        if (changedDuringDrag.count (slotRow) != 0)
            continue;

        if (slotRow->getGroup()->getActiveNodeId() == slotRow->getShownNodeId())
        {
            auto* group = slotRow->getGroup();

            // Should two rows show the same group, the first is kept; the other stays in slotRows
            // and is deleted with it.
            if (kept.count (group) == 0)
                kept[group] = std::move (row);
        }
        else
        {
            releaseChangedRow (*slotRow);
        }
    }

    // Cleared before slotRows, as the set holds plain pointers to rows about to be deleted.
    changedDuringDrag.clear();
    rebuildAfterDrag = false;
    // Kept rows have been moved out and left null entries; this deletes the changed rows and the
    // old selector row.
    slotRows.clear();

    const auto groups = groupsInBankOrder();

    for (auto* group : groups)
    {
        if (isFree (group))
            continue;

        if (auto it = kept.find (group); it != kept.end())
        {
            slotRows.push_back (std::move (it->second));
            kept.erase (it);
        }
        else
        {
            slotRows.push_back (std::make_unique<TVKMiniEffectGroupPanel> (processor, *this, group));
        }
    }

    // One selector row serves however many slots are free: three occupied and two free slots give
    // four rows.
    if (std::any_of (groups.begin(), groups.end(), isFree))
        slotRows.push_back (
            std::make_unique<TVKMiniEffectSelectorRow> (processor, *this, [this] (int kind) { addEffect (kind); }));

    std::vector<TVKDraggableSlot*> rows;

    for (auto& row : slotRows)
        rows.push_back (row.get());

    showRows (rows);
    // What is left here belongs to groups no longer in the bank's order.
    kept.clear();
}

void TVKMiniEffectBankPanel::showRows (const std::vector<TVKDraggableSlot*>& rows)
{
    scrollTrackedComponents.clear();

    for (auto* row : rows)
    {
        // A kept row is already a child of content and is not added again.
        if (row->getParentComponent() != &content)
            content.addAndMakeVisible (*row);

        scrollTrackedComponents.emplace_back (row);
    }

    slots = rows;
    layoutSlots();
}

void TVKMiniEffectBankPanel::resized()
{
    const auto h = getHeight();
    slotBounds = { 0, 0, rowWidth, rowHeight };
    slotGap = rowGap;
    viewBounds = { 0, 0, rowWidth, h };
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (scrollBarThickness);
    // The width of 1000 leaves 6 pixels beside the 994-pixel rows, enough for the 4-pixel scroll
    // bar.
    viewport.setBounds (0, 0, 1000, h);
    layoutSlots();
}

void TVKMiniEffectBankPanel::paintOverChildren (juce::Graphics& g)
{
    if (! isContentTallerThanView())
        return;

    const auto [first, last] = getScrollFadeAmounts();
    const auto area = viewBounds.toFloat();
    const auto fade = juce::Colour (fadeColour);

    // An amount of 1 means no fade and 0 the full 10 pixels; 0.4 gives (1 - 0.4) * 10 = 6. The
    // view's height caps it.
    const auto top = std::min ((1.0f - first) * fadeHeight, area.getHeight());

    if (top > 0.0f)
    {
        g.setGradientFill (
            juce::ColourGradient::vertical (fade, area.getY(), fade.withAlpha (0.0f), area.getY() + top));
        g.fillRect (juce::Rectangle<float> (area.getX(), area.getY() - 1.0f, area.getWidth(), top + 2.0f));
    }

    const auto bottom = std::min ((1.0f - last) * fadeHeight, area.getHeight());

    if (bottom > 0.0f)
    {
        const auto y = area.getBottom() - bottom;
        g.setGradientFill (juce::ColourGradient::vertical (fade.withAlpha (0.0f), y, fade, area.getBottom()));
        g.fillRect (juce::Rectangle<float> (area.getX(), y - 1.0f, area.getWidth(), bottom + 2.0f));
    }
}

void TVKMiniEffectBankPanel::slotsReordered (const std::vector<TVKDraggableSlot*>& newOrder)
{
    if (effectsBank == nullptr)
        return;

    juce::Array<int> order;

    // The selector row fails the cast, so the order lists occupied slots only, wherever that row
    // was dropped.
    for (auto* row : newOrder)
        if (auto* slotRow = dynamic_cast<TVKMiniEffectGroupPanel*> (row); slotRow != nullptr && slotRow->getGroup())
            order.add (slotRow->getGroup()->getGroupIndex());

    // Held until the function returns, so that the new order is set inside the edit.
    const auto edit = processor->getGraphFace()->beginEdit();
    effectsBank->setSlotOrder (order);
}

void TVKMiniEffectBankPanel::slotCopied (TVKDraggableSlot* target, TVKDraggableSlot* source)
{
    auto* targetRow = dynamic_cast<TVKMiniEffectGroupPanel*> (target);
    auto* sourceRow = dynamic_cast<TVKMiniEffectGroupPanel*> (source);

    if (targetRow == nullptr || sourceRow == nullptr || effectsBank == nullptr)
        return;

    auto* to = targetRow->getGroup();
    auto* from = sourceRow->getGroup();

    const auto edit = processor->getGraphFace()->beginEdit();

    // Makes the target the source's kind, copies the settings and the bypass
    // and posts "PROCESSOR_GROUP_COPIED_SETTINGS" with the target's index.
    if (to != nullptr && from != nullptr && to != from)
    {
        TVKProcessorAccess access (processor);
        (void) to->pasteGroupSettings (access, *from, false);
    }
}

void TVKMiniEffectBankPanel::addEffect (int nodeKind)
{
    auto* graph = processor->getGraphFace();

    if (graph == nullptr || effectsBank == nullptr)
        return;

    auto groups = groupsInBankOrder();
    // Moves the free slots behind the occupied ones and keeps the order within both parts: A,
    // free, B, free becomes A, B, free, free. The first free slot then follows directly on the
    // last effect.
    std::stable_partition (groups.begin(), groups.end(), [] (auto* g) { return ! isFree (g); });

    const auto target = std::find_if (groups.begin(), groups.end(), isFree);

    if (target == groups.end())
        return;

    // Taken from the partitioned list with free slots included, before the target changes and
    // stops counting as free.
    juce::Array<int> order;

    for (auto* group : groups)
        order.add (group->getGroupIndex());

    const auto edit = graph->beginEdit();
    const auto& nodes = (*target)->getNodeFaces();
    const auto index =
        std::find_if (nodes.begin(), nodes.end(), [nodeKind] (auto* n) { return n->getNodeKind() == nodeKind; }) -
        nodes.begin();

    // If the group has no node of this kind, the index equals the size and neither the slot nor
    // the order is touched.
    if (index < nodes.size())
    {
        (*target)->setActiveSlot ((int) index);
        (*target)->setBypassed (false);
        effectsBank->setSlotOrder (order);
    }
}
