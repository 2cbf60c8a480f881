#pragma once

#include <deque>
#include <memory>

#include "interface/TVKProcessorInterface.h"
#include "services/TVKIssues.h"

#include <algorithm>

/** The notice queue as the rest of the system sees it (see
    TVKActionableIssueManager). The order of the operations is part of the
    interface; the owner deletes the queue through the concrete class. */
class TVKActionableIssueManagerInterface
{
public:
    using IssuePointer = std::shared_ptr<TVKIssues::IssueBase>;

    virtual void addIssue (IssuePointer issue, bool showPopup, bool notify) = 0;
    virtual void removeIssue (IssuePointer issue) = 0;
    virtual void setCurrentIssue (IssuePointer issue) = 0;
    virtual void showAdjacentIssue (bool previous) = 0;
    [[nodiscard]] virtual IssuePointer getCurrentIssue() = 0;
    [[nodiscard]] virtual bool containsIssue (IssuePointer issue) = 0;
    [[nodiscard]] virtual bool hasIssues() = 0;
    [[nodiscard]] virtual std::deque<IssuePointer> getIssues() = 0;
    [[nodiscard]] virtual int getNumIssues() = 0;
    [[nodiscard]] virtual int getCurrentIssueNumber() = 0;
    [[nodiscard]] virtual bool hasActiveIssue() = 0;
    virtual void removeYesNoIssues() = 0;
    [[nodiscard]] virtual bool hasUrgentIssue() = 0;

protected:
    ~TVKActionableIssueManagerInterface() = default;

    std::deque<IssuePointer> queue;
};

/** The queue of user-facing notices of one instance, with one of them marked
    as the shown notice. No two queued notices share an identifier hash.

    Threads: addIssue from any thread; the editor calls the rest on the message
    thread. Every operation holds the re-entrant lock while it reads or changes
    the queue, and posts its messages ("ACTIONABLE_ISSUE_QUEUE_CHANGED",
    "SHOW_ACTIONABLE_ISSUE_POPUP") while holding it; the bus hands posts from
    other threads to the message thread, so listeners read a finished change. */
class TVKActionableIssueManager final : public TVKActionableIssueManagerInterface, public TVKProcessorAccess
{
public:
    explicit TVKActionableIssueManager (TVKProcessorInterface* processorInterface);

    void addIssue (IssuePointer issue, bool showPopup, bool notify) override;
    void removeIssue (IssuePointer issue) override;
    void setCurrentIssue (IssuePointer issue) override;
    void showAdjacentIssue (bool previous) override;
    [[nodiscard]] IssuePointer getCurrentIssue() override;
    [[nodiscard]] bool containsIssue (IssuePointer issue) override;
    [[nodiscard]] bool hasIssues() override;
    [[nodiscard]] std::deque<IssuePointer> getIssues() override;
    [[nodiscard]] int getNumIssues() override;
    [[nodiscard]] int getCurrentIssueNumber() override;
    [[nodiscard]] bool hasActiveIssue() override;
    void removeYesNoIssues() override;
    [[nodiscard]] bool hasUrgentIssue() override;

    virtual ~TVKActionableIssueManager();

    /** Posts the queue-changed message and, with showPopup, the popup message. */
    void notifyQueueChanged (bool showPopup);

private:
    // Under the lock; the queue's size when no notice has that hash.
    size_t findByHash (std::uint64_t hash) const;
    void post (const juce::String& message);

    size_t shownPosition = 0;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (TVKActionableIssueManager)
};
