#pragma once

#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "graph/TVKAudioGraphManager.h"
#include "graph/modulation/TVKModulationHighlightState.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulationMatrixState.h"
#include "parameters/TVKParameterManager.h"
#include "processor/OrviaAudioProcessor.h"

namespace orvia::test
{
/** What views register with outside themselves: the processor's listener
    lists and the desktop's windows (menus, popups). A view that went must
    leave each as it found it, or the next notification calls into a freed
    object, which Release need not show. */
struct ViewRegistrations
{
    int graphListeners = 0;
    int modulationListeners = 0;
    int highlightListeners = 0;
    int matrixListeners = 0;
    /** Catalogue index to its listeners, for the parameters that have any. */
    std::map<int, int> parameterListeners;
    int desktopComponents = 0;

    static ViewRegistrations of (OrviaAudioProcessor& processor)
    {
        ViewRegistrations counts;
        auto* graph = dynamic_cast<TVKAudioGraphManager*> (processor.getAudioGraphManager());
        counts.graphListeners = graph != nullptr ? graph->getNumGraphListeners() : -1;
        auto& modulation = *processor.getModulationManager();
        counts.modulationListeners = modulation.listeners.size();
        counts.highlightListeners = modulation.highlightState->listeners.size();
        counts.matrixListeners = modulation.matrixState->listeners.size();
        auto& parameters = *processor.getParameterManager();

        for (int i = 0; i < parameters.getNumParameters(); ++i)
            if (auto* parameter = parameters.getParameter (i); parameter != nullptr && parameter->getNumListeners() > 0)
                counts.parameterListeners[i] = parameter->getNumListeners();

        counts.desktopComponents = juce::Desktop::getInstance().getNumComponents();
        return counts;
    }
};

/** Whether a view left everything it registered with as `before` found it.
    Assert it, so that a case stops before a notification reaches a freed
    listener. */
inline ::testing::AssertionResult sameRegistrations (const ViewRegistrations& before, const ViewRegistrations& after)
{
    std::ostringstream left;
    const auto compare = [&left] (const char* what, int was, int is)
    {
        if (is != was)
            left << what << ": " << was << " before, " << is << " after\n";
    };
    compare ("graph listeners", before.graphListeners, after.graphListeners);
    compare ("modulation manager listeners", before.modulationListeners, after.modulationListeners);
    compare ("highlight state listeners", before.highlightListeners, after.highlightListeners);
    compare ("matrix state listeners", before.matrixListeners, after.matrixListeners);
    compare ("windows and menus on the desktop", before.desktopComponents, after.desktopComponents);

    // The parameters whose listeners changed, the first few named.
    constexpr int parametersNamed = 4;
    int changedParameters = 0;
    std::map<int, int> all = before.parameterListeners;
    all.insert (after.parameterListeners.begin(), after.parameterListeners.end());

    for (const auto& entry : all)
    {
        const auto index = entry.first;
        const auto was = before.parameterListeners.count (index) != 0 ? before.parameterListeners.at (index) : 0;
        const auto is = after.parameterListeners.count (index) != 0 ? after.parameterListeners.at (index) : 0;

        if (was != is && changedParameters++ < parametersNamed)
            compare (("listeners of parameter " + std::to_string (index)).c_str(), was, is);
    }

    if (changedParameters > parametersNamed)
        left << "and the listeners of " << changedParameters - parametersNamed << " more parameters\n";

    if (left.str().empty())
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "left behind:\n" << left.str();
}
} // namespace orvia::test
