#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "messaging/TVKMessageListener.h"
#include "services/TVKActionableIssueManager.h"
#include "services/TVKIssues.h"
#include "ui/kit/KitTestSupport.h"

// What the editor shell's cases share: a recorder of bus messages, notices
// with chosen buttons, and a suite that empties the notice queue and puts the
// tooltip and tour settings back after each case.
namespace orvia::test
{
// Hears the names it is given and keeps every message, oldest first.
class MessageRecorder final : public TVKMessageListener
{
public:
    MessageRecorder (TVKProcessorInterface* processorToUse, const juce::StringArray& namesToHear)
        : TVKMessageListener (processorToUse)
    {
        for (const auto& name : namesToHear)
            subscribe (name);
    }

    void handleMessage (const TVKMessage* message) override
    {
        names.add (message->name);
        firstArguments.add (message->arg1);
    }

    juce::StringArray names;
    juce::Array<juce::var> firstArguments;
};

// A notice with the buttons it is given (label, result of its action), urgent or not.
class TestIssue final : public TVKIssues::IssueBase
{
public:
    struct Button
    {
        juce::String label;
        bool finishes = true;
    };

    TestIssue (TVKProcessorInterface* processorToUse, juce::String titleToUse, std::vector<Button> buttonsToUse = {},
               bool urgentIssue = false)
        : IssueBase (processorToUse), title (std::move (titleToUse)), buttons (std::move (buttonsToUse)),
          urgent (urgentIssue)
    {
    }

    std::vector<ButtonDescription> getButtonDescriptions() override
    {
        std::vector<ButtonDescription> descriptions;

        for (const auto& button : buttons)
            descriptions.push_back ({ button.label, [this, finishes = button.finishes]
                                      {
                                          ++pressCount;
                                          return finishes;
                                      } });

        return descriptions;
    }

    juce::String getTitle() const override { return title; }
    juce::String getMessage() const override { return "A message for " + title; }
    bool isUrgent() const override { return urgent; }

    juce::String title;
    std::vector<Button> buttons;
    bool urgent = false;
    int pressCount = 0;
};

// Presses the component's point (its centre by default) through a window of
// its own, as a user does, and takes it out of the window again.
inline void pressInWindow (juce::Component& component, std::optional<juce::Point<int>> point = std::nullopt)
{
    QuietWindow window ({ juce::jmax (1, component.getRight()), juce::jmax (1, component.getBottom()) });
    window.addAndMakeVisible (component);
    dispatchPendingMessages();
    clickThroughWindow (window, component.getPosition() + point.value_or (component.getLocalBounds().getCentre()));
    dispatchPendingMessages();
    window.removeChildComponent (&component);
}

class ShellSuite : public KitSuite
{
protected:
    void SetUp() override
    {
        KitSuite::SetUp();
        clearNotices();
    }

    void TearDown() override
    {
        clearNotices();
        settings().setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, true);
        settings().setProperty (TVKServiceKeys::TOOLTIP_STATE, true);
        dispatchPendingMessages();
        KitSuite::TearDown();
    }

    static TVKProcessorInterface* shell() { return &processor(); }
    static TVKActionableIssueManager& notices() { return *processor().getActionableIssueManager(); }

    static std::shared_ptr<TestIssue> queueIssue (juce::String title, std::vector<TestIssue::Button> buttons = {},
                                                  bool urgent = false)
    {
        auto issue = std::make_shared<TestIssue> (shell(), std::move (title), std::move (buttons), urgent);
        notices().addIssue (issue, false, true);
        return issue;
    }

    static void clearNotices()
    {
        for (const auto& issue : notices().getIssues())
            notices().removeIssue (issue);
    }
};
} // namespace orvia::test
