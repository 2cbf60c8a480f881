/*
 * Gives curve editor cases a live editor component to act on, and a listener that logs what the
 * editor announces. The suite finds a curve-envelope node in the processor's graph, keeps its
 * points and grid, and swaps in a flat test curve. A case then calls openEditor before setCurve,
 * press, drag or release, since these use the editor pointer, which is null until then. The mouse
 * helpers call the component's handlers directly, so no window focus or real pointer is involved.
 */
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "CurveTestSupport.h"
#include "TestEnvironment.h"
#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "messaging/TVKMessageListener.h"
#include "nodes/modulators/TVKSynthClickableEnvelopeNode.h"
#include "ui/editor/EditorTestSupport.h"
#include "ui/modulation/curve/TVKClickableWavetableComponent.h"

// The curve editor on the first curve-envelope node of the assembled
// plug-in, 212 x 112 (a 200 x 100 plot at inset 6) on a 4 x 4 grid, with
// that node's curve and grid put back after each case; mouse events as the
// framework builds them, and a recorder of the bus.
namespace orvia::test
{
// The four lists grow together, one entry per message, so the same index in each describes the
// same message.
class CurveBusRecorder final : public TVKMessageListener
{
public:
    explicit CurveBusRecorder (TVKProcessorInterface* processorToUse) : TVKMessageListener (processorToUse)
    {
        // Only these three names are subscribed, so a count of any other name stays 0.
        for (const auto* name : { "BEGIN_CUSTOM_MOD_CHANGES", "CUSTOM_MOD_CHANGED", "END_CUSTOM_MOD_CHANGES" })
            subscribe (name);

        // The callback captures this, so the recorder must stay at its address while messages can
        // arrive.
        callback = [this] (const TVKMessage* message)
        {
            names.add (message->name);
            values.add (message->arg2);
            kinds.add (message->arg3);
            modulators.add (message->arg1);
        };
    }

    // The match is exact and case-sensitive; a name that never arrived gives 0.
    int count (const juce::String& name) const
    {
        int n = 0;

        for (const auto& each : names)
            n += each == name ? 1 : 0;

        return n;
    }

    juce::StringArray names;
    juce::Array<juce::var> values, kinds, modulators;
};

// An event at `position` whose press was at `downPosition`.
inline juce::MouseEvent curveEvent (juce::Component& target, juce::Point<float> position,
                                    std::optional<juce::Point<float>> downPosition = {}, int modifierFlags = 0,
                                    int clicks = 1)
{
    // One timestamp serves as both event time and press time, so the event shows no time held
    // down.
    const auto now = juce::Time::getCurrentTime();
    // The left button is always added, so callers pass only extra keys such as shift.
    const juce::ModifierKeys mods (modifierFlags | juce::ModifierKeys::leftButtonModifier);
    // A given downPosition also sets the event's dragged flag. Without one, the press lies at the
    // position itself and the event counts as a plain click.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now,
                             downPosition.value_or (position), now, clicks, downPosition.has_value());
}

class CurveEditorSuite : public EditorSuite
{
protected:
    void SetUp() override
    {
        EditorSuite::SetUp();
        // The modifier state is a static shared by the whole process, so keys left over from
        // another case would otherwise change how the editor reacts.
        juce::ModifierKeys::currentModifiers = {};
        auto* graph = processor().getAudioGraphManager();

        // The loop stops at the first node whose cast succeeds, so nodeId and node belong
        // together; nodeId stays -1 if none does.
        for (int id = 3; id <= 22 && node == nullptr; ++id)
            if ((node = dynamic_cast<TVKSynthClickableEnvelopeNode*> (graph->getNodeProcessor (id))) != nullptr)
                nodeId = id;

        ASSERT_NE (node, nullptr);
        // The originals are read before the setters below overwrite them, since TearDown writes
        // these values back.
        savedPoints = wavetable().getPoints();
        savedColumns = wavetable().getHorizontalGridDivisions();
        savedRows = wavetable().getVerticalGridDivisions();
        wavetable().setHorizontalGridDivisions (4);
        wavetable().setVerticalGridDivisions (4);
        wavetable().setPoints (pointsFromCurves (straightCurve ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } })));
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        // The editor holds a pointer to this curve, so it goes before the curve is changed back.
        editor.reset();
        wavetable().setPoints (juce::Array<TVKClickableWavetablePoint> (savedPoints));
        wavetable().setHorizontalGridDivisions (savedColumns);
        wavetable().setVerticalGridDivisions (savedRows);
        // Delivers what the restore may have queued now, rather than in the next case.
        dispatchPendingMessages();
    }

    TVKClickableWavetable& wavetable() { return node->getCurve(); }
    // Graph ids start at 3 for modulators here, so node 6 gives index 3.
    int modulatorIndex() const { return nodeId - 3; }

    TVKClickableWavetableComponent& openEditor()
    {
        editor = std::make_unique<TVKClickableWavetableComponent> (&processor(), &wavetable(), modulatorIndex());
        editor->setBounds (0, 0, 212, 112);
        return *editor;
    }

    void setCurve (std::initializer_list<juce::Point<float>> points)
    {
        // Replaces the editor's own working curve first; applyCurves then passes it on.
        editor->curves = straightCurve (points);
        editor->applyCurves();
    }

    void press (juce::Point<float> at, int keys = 0) { editor->mouseDown (curveEvent (*editor, at, {}, keys)); }
    void drag (juce::Point<float> from, juce::Point<float> to, int keys = 0)
    {
        editor->mouseDrag (curveEvent (*editor, to, from, keys));
    }
    void release (juce::Point<float> from, juce::Point<float> to, int keys = 0)
    {
        editor->mouseUp (curveEvent (*editor, to, from, keys));
    }

    TVKSynthClickableEnvelopeNode* node = nullptr;
    int nodeId = -1;
    std::unique_ptr<TVKClickableWavetableComponent> editor;

private:
    juce::Array<TVKClickableWavetablePoint> savedPoints;
    int savedColumns = 16, savedRows = 8;
};
} // namespace orvia::test
