/*
 * Feeds a JUCE list box with modulation connections and keeps its rows and two popup menus in step
 * with the graph. refreshRows is the centre: with rows empty it gathers, filters and sorts
 * connections through rebuildRecords, otherwise it re-reads the records in place; then it sees to
 * the placeholder, updates the list and rebuilds both menus. The parameter callbacks adjust or
 * check rows and end in the same call. Selection and filters come from the shared matrixState, so
 * code that changes them has to clear rows before refreshing, or the old selection of records
 * stays.
 */
#include "ui/modulation/matrix/TVKModMatrixListBox.h"

#include <algorithm>

#include "constants/TVKNodeNames.h"
#include "constants/TVKParameterIdentifiers.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "graph/interface/TVKProcessorGroupFace.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "parameters/TVKParameterManager.h"
#include "parameters/TVKParameterSpec.h"
#include "ui/kit/TVKColours.h"
#include "ui/modulation/matrix/TVKModMatrixRow.h"

namespace
{
// The position in the ID list serves as the catalogue index; a negative result means the ID is
// unknown, and callers test for it.
int findParameter (const juce::String& parameterID)
{
    return TVKConstants::allParameterIDs.indexOf (parameterID);
}

// Either index may be -1, meaning that side is still to be chosen; the other fields keep their
// defaults.
TVKModulationConnection placeholderRecord (int m, int p)
{
    TVKModulationConnection record;
    record.modulator = m;
    record.parameter = p;
    return record;
}
} // namespace

TVKModMatrixListBox::TVKModMatrixListBox (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse), matrixState (processorToUse->getModulationManager()->matrixState.get()),
      sourceMenu (std::make_unique<TVKModMatrixSourceMenu>()),
      destinationMenu (std::make_unique<TVKModMatrixDestinationMenu>())
{
    sourceMenu->processorInterface = processorToUse;
    destinationMenu->processorInterface = processorToUse;

    listBox.setModel (this);
    addAndMakeVisible (listBox);

    auto& viewport = *listBox.getViewport();
    viewport.setScrollBarsShown (false, false, true, false);
    // This leaves the vertical bar shown when needed and the horizontal one off; the third
    // argument keeps vertical scrolling possible even without a bar.
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setScrollBarThickness (scrollBarThickness);

    auto& bar = viewport.getVerticalScrollBar();
    // The alpha byte is 00, so the track background is fully transparent whatever the other bytes
    // say; the list's background and outline below work the same way.
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00E4E4EB));
    bar.setColour (juce::ScrollBar::thumbColourId, TVKColours::grey4);
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00FFFFFF));
    listBox.setColour (juce::ListBox::outlineColourId, juce::Colour (0x00FFFFFF));
    listBox.setColour (juce::ListBox::textColourId, TVKColours::grey1);
    listBox.setLookAndFeel (&lookAndFeel);

    // Kept as a member because the destructor has to unregister from the same parameters, and
    // rebuildRecords walks the same list to find connections.
    listenedParameters = modulatableParameters();
    auto* parameters = processor->getParameterManager();
    for (const auto p : listenedParameters)
        if (auto* parameter = parameters->getParameter (p))
            parameter->addListener (this);
}

TVKModMatrixListBox::~TVKModMatrixListBox()
{
    auto* parameters = processor->getParameterManager();
    for (const auto p : listenedParameters)
        if (auto* parameter = parameters->getParameter (p))
            parameter->removeListener (this);

    // lookAndFeel is declared after listBox and so is destroyed first; without this reset the list
    // box would still point at a destroyed look.
    listBox.setLookAndFeel (nullptr);
    listBox.setModel (nullptr);
}

// Returns the indices in ascending order and skips those for which the manager has no parameter.
// The sort in rebuildRecords relies on that order for ties.
std::vector<int> TVKModMatrixListBox::modulatableParameters() const
{
    std::vector<int> result;
    auto* parameters = processor->getParameterManager();
    for (int p = 0; p < numCatalogueParameters; ++p)
        if (auto* parameter = parameters->getParameter (p); parameter != nullptr && parameter->getSpec().isModulatable)
            result.push_back (p);
    return result;
}

int TVKModMatrixListBox::getNumRows()
{
    return static_cast<int> (rows.size());
}

juce::Component* TVKModMatrixListBox::refreshComponentForRow (int rowNumber, bool,
                                                              juce::Component* existingComponentToUpdate)
{
    // JUCE passes ownership of the existing component to this method, so it must be deleted when
    // nothing is returned for the row. The list can ask for rows past the end of the records.
    if (rowNumber >= getNumRows() || rowNumber < 0)
    {
        delete existingComponentToUpdate;
        return nullptr;
    }

    if (existingComponentToUpdate == nullptr)
        existingComponentToUpdate = new TVKModMatrixRow (processor, *this);

    // Components are recycled while scrolling, so each call binds again to the row number; a
    // reused row would otherwise keep showing its former record.
    if (auto* row = dynamic_cast<TVKModMatrixRow*> (existingComponentToUpdate))
        row->bindToRow (rowNumber);

    return existingComponentToUpdate;
}

void TVKModMatrixListBox::resized()
{
    listBox.setBounds (getLocalBounds());
}

// A node in no processor group takes part at once. Inside a group only the active node does, and a
// group index with no group behind it counts as taking part. A null node does not.
bool TVKModMatrixListBox::isNodeTakingPart (TVKNodeFace* node)
{
    if (node == nullptr)
        return false;

    const auto group = node->getProcessorGroupIndex();
    if (group == TVKNodeFace::noProcessorGroup)
        return true;

    auto* processorGroup = processor->getGraphFace()->getProcessorGroupFace (group);
    return processorGroup == nullptr || processorGroup->getActiveNodeId() == node->getNodeId();
}

bool TVKModMatrixListBox::isModulatorTakingPart (int m)
{
    auto* graph = processor->getGraphFace();
    return graph != nullptr && isNodeTakingPart (graph->getNodeFace (TVKModulation::nodeForModulator (m)));
}

bool TVKModMatrixListBox::isConnectionInGraph (int p, int m)
{
    return processor->getModulationManager()->isModulatorConnected (p, m);
}

bool TVKModMatrixListBox::isParameterOffered (int p) const
{
    if (! getParameterSpec (p).isModulatable)
        return false;

    // The binary search needs excludedParameters in ascending order; an unsorted list could let an
    // excluded parameter through.
    return ! std::binary_search (destinationMenu->excludedParameters.begin(), destinationMenu->excludedParameters.end(),
                                 p);
}

juce::String TVKModMatrixListBox::getDestinationItemText (TVKNodeFace* node, int p) const
{
    // Macro nodes are listed by the node's display name instead of the parameter's name; a null
    // node falls through to the parameter name.
    if (node != nullptr && TVKConstants::getNodeKindName (node->getNodeKind()) == "TVKMacroNode")
        return node->getDisplayName();

    return getParameterSpec (p).name;
}

// Appends without clearing, so it must start with rows empty, as refreshRows ensures. It collects
// each connection whose modulator takes part, then narrows the list by modulator and by parameter,
// and sorts what is left.
void TVKModMatrixListBox::rebuildRecords()
{
    auto* manager = processor->getModulationManager();

    for (int m = 0; m < TVKModulation::numModulators; ++m)
    {
        if (! isModulatorTakingPart (m))
            continue;

        for (const auto p : listenedParameters)
            if (isConnectionInGraph (p, m))
                rows.push_back (manager->getConnection (p, m));
    }

    const auto keepOnly = [this] (auto&& predicate)
    {
        rows.erase (std::remove_if (rows.begin(), rows.end(), [&] (const auto& r) { return ! predicate (r); }),
                    rows.end());
    };

    const auto& state = *matrixState;
    // A selection outranks the bypass, and the bypass outranks the stored filter; -1 means no
    // narrowing. With nothing selected, no bypass and modulatorIDFilter at 3, only records that
    // use modulator 3 as source or as depth modulator remain. With the bypass on, the result is -1
    // and all stay.
    const auto modulatorFilter = state.selectedModulator >= 0 ? state.selectedModulator
                                 : state.filtersBypassed      ? -1
                                                              : state.modulatorIDFilter;
    if (modulatorFilter >= 0)
        keepOnly ([modulatorFilter] (const TVKModulationConnection& r)
                  { return r.modulator == modulatorFilter || r.depthModulator == modulatorFilter; });

    const auto parameterFilter = state.selectedParameter >= 0 ? state.selectedParameter
                                 : state.filtersBypassed      ? -1
                                                              : state.parameterIDFilter;
    if (parameterFilter >= 0)
        keepOnly ([parameterFilter] (const TVKModulationConnection& r) { return r.parameter == parameterFilter; });

    // Modulator first, then the parameter's name: a strict weak order.
    std::stable_sort (rows.begin(), rows.end(),
                      [] (const TVKModulationConnection& a, const TVKModulationConnection& b)
                      {
                          if (a.modulator != b.modulator)
                              return a.modulator < b.modulator;
                          // Parameters with equal names under one modulator keep catalogue order,
                          // because they were gathered in ascending order and the sort is stable.
                          return getParameterSpec (a.parameter).name.compare (getParameterSpec (b.parameter).name) < 0;
                      });
}

// Puts the placeholder at the end of rows, prefilled with the side that the selection or the
// filters fix. With parameter 5 selected and no modulator, h is -1 and l is 5, so the new row
// already has its destination.
void TVKModMatrixListBox::ensurePlaceholder()
{
    const auto& state = *matrixState;
    int h = -1;
    int l = -1;

    // A selection on either side replaces both filters, so a stored filter does not leak into the
    // placeholder while something is selected.
    if (state.selectedModulator >= 0 || state.selectedParameter >= 0)
    {
        h = state.selectedModulator;
        l = state.selectedParameter;
    }
    else if (! state.filtersBypassed)
    {
        h = state.modulatorIDFilter;
        l = state.parameterIDFilter;
    }

    // With both sides fixed there is nothing left to choose, so no placeholder is added.
    if (h >= 0 && l >= 0)
        return;

    // Removes the earlier placeholder before adding the new one, so repeated calls do not pile
    // them up. At least one of h and l is negative here, so a record with both a modulator and a
    // parameter cannot match.
    rows.erase (std::remove_if (rows.begin(), rows.end(),
                                [h, l] (const TVKModulationConnection& r) {
                                    return (r.modulator == h && r.parameter == l) ||
                                           (r.modulator < 0 && r.parameter < 0);
                                }),
                rows.end());
    rows.push_back (placeholderRecord (h, l));
}

void TVKModMatrixListBox::refreshRows()
{
    // Empty rows are the signal for a full rebuild. Otherwise records are re-read where they
    // stand, without filtering or sorting again, so rows do not jump while a user edits them.
    if (rows.empty())
    {
        rebuildRecords();
    }
    else
    {
        auto* manager = processor->getModulationManager();
        for (auto& record : rows)
            if (record.valid && isConnectionInGraph (record.parameter, record.modulator))
                record = manager->getConnection (record.parameter, record.modulator);
    }

    // The placeholder has to be in rows before updateContent, which asks getNumRows for the count.
    ensurePlaceholder();
    listBox.updateContent();
    rebuildSourceMenu();
    rebuildDestinationMenu();
}

void TVKModMatrixListBox::rebuildSourceMenu()
{
    auto& menu = sourceMenu->menu;
    menu.clear();
    // prepareModMatrixMenu takes the first item that is no separator as the no-choice entry and
    // renames it, so this item must stay in front.
    menu.addItem (noChoiceId, "---");
    menu.addSeparator();

    auto* graph = processor->getGraphFace();
    for (int m = 0; m < TVKModulation::numModulators; ++m)
    {
        if (auto* node = graph->getNodeFace (TVKModulation::nodeForModulator (m)); isNodeTakingPart (node))
            menu.addItem (m + idOffset, node->getDisplayName());

        // Tested even when modulator m was left out, so the grouping does not depend on which
        // nodes are active.
        if (sourceMenu->separatorAfter.contains (m))
            menu.addSeparator();
    }
}

// Uses the configured sections if there are any, with one submenu per section; otherwise it builds
// one entry per node. Both paths skip nodes that take no part and leave out empty submenus.
void TVKModMatrixListBox::rebuildDestinationMenu()
{
    auto& menu = destinationMenu->menu;
    menu.clear();
    menu.addItem (noChoiceId, "---");
    menu.addSeparator();

    auto* graph = processor->getGraphFace();
    using Item = std::pair<int, juce::String>;
    const auto byText = [] (const Item& a, const Item& b) { return a.second.compare (b.second) < 0; };

    if (! destinationMenu->sections.isEmpty())
    {
        for (const auto& section : destinationMenu->sections)
        {
            if (section.isSeparator)
            {
                menu.addSeparator();
                continue;
            }

            std::vector<Item> items;
            for (const auto nodeId : section.nodeIds)
            {
                auto* node = graph->getNodeFace (nodeId);
                if (! isNodeTakingPart (node))
                    continue;

                // Only parameters whose name starts with the section's prefix are taken, so one
                // node's parameters can be spread over several sections.
                for (const auto p : getCatalogueIndicesForNode (nodeId))
                    if (isParameterOffered (p) && getParameterSpec (p).name.startsWith (section.namePrefix))
                        items.emplace_back (p + idOffset, getDestinationItemText (node, p));
            }

            if (items.empty())
                continue;

            std::stable_sort (items.begin(), items.end(), byText);
            juce::PopupMenu sub;
            for (const auto& [id, text] : items)
                sub.addItem (id, text);
            menu.addSubMenu (section.name, sub);
        }
        return;
    }

    for (auto* node : graph->getAllNodeFaces())
    {
        if (! isNodeTakingPart (node))
            continue;

        const auto nodeId = node->getNodeId();
        auto name = node->getDisplayName();
        if (name.isEmpty())
        {
            // Derives a title from the identifier: "TVKMacroNode" becomes "MacroNode" and then
            // "Macro". Without "TVK" in it the first step gives an empty text, and the numbered
            // name below takes over.
            const auto identifier = TVKConstants::getNodeName (nodeId);
            name = identifier.fromFirstOccurrenceOf ("TVK", false, false).upToLastOccurrenceOf ("Node", false, false);
        }
        if (name.isEmpty())
            name = "Node " + juce::String (nodeId);

        const auto indices = getCatalogueIndicesForNode (nodeId);
        // A node with a single parameter gets a direct item instead of a submenu with one entry.
        // If that parameter is not offered, the node is left out.
        if (indices.size() == 1)
        {
            if (isParameterOffered (indices[0]))
                menu.addItem (indices[0] + idOffset, getDestinationItemText (node, indices[0]));
            continue;
        }

        std::vector<Item> items;
        for (const auto p : indices)
            if (isParameterOffered (p))
                items.emplace_back (p + idOffset, getDestinationItemText (node, p));

        if (items.empty())
            continue;

        // Sorts by the parameter's own name, found by taking idOffset off the item id again, and
        // not by the text shown as the sections do.
        std::stable_sort (
            items.begin(), items.end(),
            [] (const Item& a, const Item& b) {
                return getParameterSpec (a.first - idOffset).name.compare (getParameterSpec (b.first - idOffset).name) <
                       0;
            });
        juce::PopupMenu sub;
        for (const auto& [id, text] : items)
            sub.addItem (id, text);
        menu.addSubMenu (name, sub);
    }
}

void TVKModMatrixListBox::prepareModMatrixMenu (juce::PopupMenu& menu, int tickedItemId,
                                                const std::function<bool (int)>& itemFilter,
                                                const juce::String& firstItemText)
{
    // A menu that is empty or holds only separators is left untouched, as it has no first item to
    // rename.
    bool anyItem = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        anyItem = anyItem || ! it.getItem().isSeparator;

    if (! anyItem)
        return;

    bool first = true;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        if (item.isSeparator)
            continue;

        // The first item stands for no choice. It is not passed to itemFilter, so it stays
        // selectable whatever the filter rejects.
        if (first)
        {
            first = false;
            item.text = firstItemText;
            item.isTicked = tickedItemId == noChoiceId;
            continue;
        }

        if (item.subMenu == nullptr)
        {
            item.isTicked = item.itemID == tickedItemId;
            if (itemFilter)
                item.isEnabled = itemFilter (item.itemID);
            continue;
        }

        // A submenu's entry reflects its children: ticking id 7, parameter 5, also ticks the
        // submenu that holds it, and a submenu whose items are all disabled is disabled itself.
        bool anyTicked = false;
        bool anyEnabled = false;
        for (juce::PopupMenu::MenuItemIterator subIt (*item.subMenu); subIt.next();)
        {
            auto& subItem = subIt.getItem();
            if (subItem.isSeparator)
                continue;
            subItem.isTicked = subItem.itemID == tickedItemId;
            if (itemFilter)
                subItem.isEnabled = itemFilter (subItem.itemID);
            anyTicked = anyTicked || subItem.isTicked;
            anyEnabled = anyEnabled || subItem.isEnabled;
        }
        item.isTicked = anyTicked;
        item.isEnabled = anyEnabled;
    }
}

// Ignored while the component is not visible, and refreshes only if some row shows the parameter.
// As rows is then not empty, the records are re-read in place.
void TVKModMatrixListBox::mappingChanged (const juce::String& parameterID)
{
    if (! isVisible())
        return;

    const auto p = findParameter (parameterID);
    if (p >= 0 && std::any_of (rows.begin(), rows.end(), [p] (const auto& r) { return r.parameter == p; }))
        refreshRows();
}

void TVKModMatrixListBox::modulatorConnectionChanged (const juce::String& parameterID, int modulatorIndex)
{
    // updatesSuppressed lets other code change connections without this list reacting to each
    // step.
    if (updatesSuppressed || modulatorIndex < 0)
        return;

    const auto p = findParameter (parameterID);
    if (p < 0)
        return;

    const auto same = [p, modulatorIndex] (const TVKModulationConnection& r)
    { return r.parameter == p && r.modulator == modulatorIndex; };

    if (isConnectionInGraph (p, modulatorIndex))
    {
        auto record = processor->getModulationManager()->getConnection (p, modulatorIndex);
        if (auto it = std::find_if (rows.begin(), rows.end(), same); it != rows.end())
            *it = record;
        else
            rows.push_back (record);
    }
    else
    {
        // If this removes the last record, rows is empty and refreshRows below reads everything
        // anew from the graph.
        rows.erase (std::remove_if (rows.begin(), rows.end(), same), rows.end());
    }

    refreshRows();
}
