/*
 * Gives preset tests a listener that logs messages and a fixture that builds a whole processor
 * inside a data home of its own. The fixture points the global reveal hook at a list while it
 * lives and puts the earlier hook back when it ends. Notices are read from the processor's issue
 * queue, and their buttons can be pressed by their text.
 */
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "messaging/TVKMessageListener.h"
#include "messaging/TVKMessageManagerInterface.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterManager.h"
#include "presets/TVKPackActions.h"
#include "presets/TVKPresetActions.h"
#include "presets/TVKPresetManager.h"
#include "presets/TVKSubPresetActions.h"
#include "processor/OrviaAudioProcessor.h"
#include "services/ServicesTestSupport.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKSessionInfo.h"
#include "services/TVKTextCase.h"
#include "services/TVKUpdateIssues.h"

namespace orvia::test
{
// Every message of the given names, in the order they arrived.
class MessageRecorder final : public TVKMessageListener
{
public:
    MessageRecorder (TVKProcessorInterface* processor, const juce::StringArray& names) : TVKMessageListener (processor)
    {
        for (const auto& name : names)
            subscribe (name);

        // Both arrays grow by one per message, so an index in received belongs to the same index
        // in firstArguments.
        callback = [this] (const TVKMessage* message)
        {
            received.add (message->name);
            firstArguments.add (message->arg1);
        };
    }

    juce::StringArray received;
    juce::Array<juce::var> firstArguments;
};

// A processor in a fresh data root of its own, with the reveal action caught.
class PresetTest : public ::testing::Test
{
protected:
    // The processor is already built when this body runs, so the hook is swapped after its
    // construction. The lambda captures this, which is why the destructor must restore the old
    // hook before the fixture is gone.
    PresetTest()
    {
        previousReveal = TVKIssues::revealFile;
        TVKIssues::revealFile = [this] (const juce::File& file) { revealed.add (file.getFullPathName()); };
    }

    ~PresetTest() override { TVKIssues::revealFile = previousReveal; }

    TVKPresetManagerInterface& manager() { return *processor->getPresetManager(); }
    TVKPresetActions& actions() { return *manager().getPresetActions(); }
    TVKCurrentPresetInfo& record() { return *manager().getCurrentPresetInfo(); }
    TVKActionableIssueManager& issues() { return *processor->getActionableIssueManager(); }
    TVKParameter& parameter (int index) { return *processor->getParameterManager()->getParameter (index); }

    juce::File userPack() { return getPresetsFolder().getChildFile ("User"); }

    /** Titles of the queued notices, in queue order. */
    juce::StringArray noticeTitles()
    {
        juce::StringArray titles;
        for (const auto& issue : issues().getIssues())
            titles.add (issue->getTitle());
        return titles;
    }

    // Null when nothing is queued, so check it before dereferencing.
    std::shared_ptr<TVKIssues::IssueBase> lastNotice()
    {
        const auto queue = issues().getIssues();
        return queue.empty() ? nullptr : queue.back();
    }

    /** Presses the notice's button with that text. */
    static void press (TVKIssues::IssueBase& notice, const juce::String& text)
    {
        // A text that matches no button does nothing and records no failure, so the caller has to
        // check the effect.
        for (auto& button : notice.getButtonDescriptions())
            if (button.text == text)
                (void) button.action();
    }

    // The order of these members matters: the processor is built with the scope already in place
    // and is destroyed before the scope ends.
    juce::File home { makeFreshDataHome ("presets") };
    ScopedDataHome scope { home };
    std::unique_ptr<OrviaAudioProcessor> processor { std::make_unique<OrviaAudioProcessor>() };
    juce::StringArray revealed;

private:
    std::function<void (const juce::File&)> previousReveal;
};

inline void writeText (const juce::File& file, const juce::String& text)
{
    (void) file.getParentDirectory().createDirectory();
    // The null line ending keeps the text's own line breaks. A failed assertion leaves only this
    // helper, so the calling test carries on.
    ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
}

/** A small preset file: Meta with the attributes, App_State left out. */
inline juce::String presetText (const juce::String& metaAttributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Orvia>\r\n  <Meta " + metaAttributes +
           "/>\r\n</Orvia>\r\n";
}
} // namespace orvia::test
