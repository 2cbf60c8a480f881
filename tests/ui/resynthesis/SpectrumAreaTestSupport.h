/*
 * Puts the real processor's spectrum filter into a known state for a case and restores it
 * afterwards. SetUp saves the node's properties and the four parameter values before overwriting
 * them, and TearDown writes both back. A derived fixture calls this SetUp first and this TearDown
 * last, once its own components are gone.
 */
#pragma once

#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "DisplayForTests.h"
#include "TestEnvironment.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "ui/editor/EditorTestSupport.h"

namespace orvia::test
{
// The real processor's spectrum filter (node 27's bands and switch, the
// four display parameters): each case starts from a flat, active filter at
// the highest resolution and leaves everything as it found it.
class SpectrumAreaSuite : public EditorSuite
{
protected:
    static constexpr int eqNode = 27;
    static constexpr int offsetParameter = 86;
    static constexpr int scaleParameter = 87;
    static constexpr int tiltParameter = 88;
    static constexpr int resolutionParameter = 89;

    void SetUp() override
    {
        EditorSuite::SetUp();
        ORVIA_SKIP_WITHOUT_DISPLAY();
        // A ValueTree is a handle to shared data, so a plain assignment would follow the writes
        // below; the deep copy keeps the old values.
        savedTree = nodeTree().createCopy();

        for (int p : { offsetParameter, scaleParameter, tiltParameter, resolutionParameter })
            savedParameters[p] = parameterAt (p).getValue();

        nodeTree().setProperty ("VocoderEqActive", true, nullptr);

        for (int i = 0; i < 30; ++i)
            setBand (i, 0.0f);

        setPlain (offsetParameter, 0.0f);
        setPlain (scaleParameter, 1.0f);
        setPlain (tiltParameter, 0.0f);
        setPlain (resolutionParameter, 1.0f);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        dispatchPendingMessages();
        // Replaces the whole property set, so an EqBand property that SetUp added to the node
        // disappears again.
        nodeTree().copyPropertiesFrom (savedTree, nullptr);

        for (const auto& [p, value] : savedParameters)
            parameterAt (p).setValueNotifyingHost (value);
    }

    static juce::ValueTree& nodeTree() { return processor().getParameterManager()->getNodeValueTree (eqNode); }
    static TVKParameter& parameterAt (int index) { return *processor().getParameterManager()->getParameter (index); }
    static void setPlain (int index, float plain)
    {
        // The host call takes a normalised value, hence the conversion from the plain one.
        parameterAt (index).setValueNotifyingHost (parameterAt (index).convertToNormalised (plain));
    }
    static void setBand (int band, float db) { nodeTree().setProperty ("EqBand" + juce::String (band), db, nullptr); }
    // A missing property converts to zero, so an unwritten band reads as 0.
    static float band (int band) { return (float) (double) nodeTree()["EqBand" + juce::String (band)]; }

    juce::ValueTree savedTree;
    std::map<int, float> savedParameters;
};
} // namespace orvia::test
