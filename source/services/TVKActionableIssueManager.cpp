/*
 * Keeps a queue of notices and the position of the one being shown. Notices are matched by the
 * identifier hash that addIssue stores in them, and the lookups and removals rely on that stored
 * value. Each change to the queue puts the shown position right before it announces itself, so the
 * position is a valid index whenever the queue has entries and 0 when it is empty. Methods here
 * call one another with the lock held, which works because juce::CriticalSection is re-entrant.
 */
#include "services/TVKActionableIssueManager.h"

#include "constants/TVKMessageNames.h"
#include "messaging/TVKMessageManagerInterface.h"

TVKActionableIssueManager::TVKActionableIssueManager (TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface)
{
}

TVKActionableIssueManager::~TVKActionableIssueManager() = default;

void TVKActionableIssueManager::post (const juce::String& message)
{
    if (processor != nullptr)
        if (auto* bus = processor->getMessageManager())
            bus->postMessage (message, {}, {}, {}, {});
}

void TVKActionableIssueManager::notifyQueueChanged (bool showPopup)
{
    // The queue message goes out first, so listeners learn of the new content before they are
    // asked to open the popup.
    post (TVKMessageNames::ACTIONABLE_ISSUE_QUEUE_CHANGED);

    if (showPopup)
        post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);
}

size_t TVKActionableIssueManager::findByHash (std::uint64_t hash) const
{
    for (size_t i = 0; i < queue.size(); ++i)
        if (queue[i]->identifierHash == hash)
            return i;

    return queue.size();
}

void TVKActionableIssueManager::addIssue (IssuePointer issue, bool showPopup, bool notify)
{
    if (issue == nullptr)
        return;

    const juce::ScopedLock scopedLock (lock);
    const auto urgent = issue->isUrgent();
    const auto hash = TVKIssues::IssueBase::hashIdentifier (issue->getIdentifier());

    // A notice with a known identifier is not queued twice and the shown one stays, but the popup
    // can still be asked for again.
    if (findByHash (hash) < queue.size())
    {
        if (showPopup)
            post (TVKMessageNames::SHOW_ACTIONABLE_ISSUE_POPUP);

        return;
    }

    const auto wasEmpty = queue.empty();
    const auto shownHash = wasEmpty ? std::uint64_t {} : queue[shownPosition]->identifierHash;
    issue->identifierHash = hash;

    // A new notice goes right behind the shown one: with A, B, C queued and B shown at 1, X goes
    // in at 2 and gives A, B, X, C.
    const auto insertAt = wasEmpty ? size_t {} : shownPosition + 1;
    queue.insert (queue.begin() + static_cast<std::ptrdiff_t> (insertAt), issue);

    // A notice without urgency does not take the view while an urgent one is queued. The new
    // notice is already in the queue here, so its own urgency is tested first.
    if (showPopup && (urgent || ! hasUrgentIssue()))
    {
        shownPosition = insertAt;

        // A missing-disk-access notice wins over the one just added; the first in the queue is
        // shown.
        for (size_t i = 0; i < queue.size(); ++i)
        {
            if (dynamic_cast<TVKIssues::NoDiskAccess*> (queue[i].get()) != nullptr)
            {
                shownPosition = i;
                break;
            }
        }
    }
    else
    {
        shownPosition = wasEmpty ? size_t {} : findByHash (shownHash);
    }

    if (notify)
        notifyQueueChanged (showPopup);
}

void TVKActionableIssueManager::removeIssue (IssuePointer issue)
{
    if (issue == nullptr)
        return;

    const juce::ScopedLock scopedLock (lock);

    // The hash stored in the argument, not computed again.
    if (queue.empty() || findByHash (issue->identifierHash) == queue.size())
        return;

    // Step off the notice before it goes, so that the hash remembered below belongs to one that
    // stays. If it is the only one, the step wraps back onto it, and the empty queue leaves the
    // position at 0.
    if (findByHash (issue->identifierHash) == shownPosition)
        showAdjacentIssue (false);

    const auto shownHash = queue[shownPosition]->identifierHash;
    queue.erase (queue.begin() + static_cast<std::ptrdiff_t> (findByHash (issue->identifierHash)));

    // The queue's size stands for "no urgent notice found". The search runs from the back, so the
    // last urgent one is shown.
    shownPosition = queue.size();

    for (auto i = queue.size(); i-- > 0;)
    {
        if (queue[i]->isUrgent())
        {
            shownPosition = i;
            break;
        }
    }

    // Positions behind the erased entry have moved down. With A, B, C queued and C shown at 2,
    // removing A leaves C at 1, which the hash finds again.
    if (shownPosition == queue.size())
        shownPosition = findByHash (shownHash);

    notifyQueueChanged (false);
}

void TVKActionableIssueManager::setCurrentIssue (IssuePointer issue)
{
    if (issue == nullptr)
        return;

    const juce::ScopedLock scopedLock (lock);
    const auto position = findByHash (issue->identifierHash);

    if (position == queue.size())
        return;

    shownPosition = position;
    notifyQueueChanged (false);
}

void TVKActionableIssueManager::showAdjacentIssue (bool previous)
{
    const juce::ScopedLock scopedLock (lock);

    if (queue.empty())
        return;

    // Wraps at both ends; a single notice stays where it is.
    if (previous)
        shownPosition = shownPosition == 0 ? queue.size() - 1 : shownPosition - 1;
    else
        shownPosition = shownPosition + 1 >= queue.size() ? 0 : shownPosition + 1;

    notifyQueueChanged (false);
}

TVKActionableIssueManager::IssuePointer TVKActionableIssueManager::getCurrentIssue()
{
    const juce::ScopedLock scopedLock (lock);
    return queue.empty() ? nullptr : queue[shownPosition];
}

bool TVKActionableIssueManager::containsIssue (IssuePointer issue)
{
    const juce::ScopedLock scopedLock (lock);
    // Compares pointers, not hashes: another object with the same identifier does not count as
    // contained.
    return issue != nullptr && std::find (queue.begin(), queue.end(), issue) != queue.end();
}

bool TVKActionableIssueManager::hasIssues()
{
    const juce::ScopedLock scopedLock (lock);
    return ! queue.empty();
}

std::deque<TVKActionableIssueManager::IssuePointer> TVKActionableIssueManager::getIssues()
{
    const juce::ScopedLock scopedLock (lock);
    // Hands out a copy, so the caller can walk it without the lock; the notices themselves are
    // shared.
    return queue;
}

int TVKActionableIssueManager::getNumIssues()
{
    const juce::ScopedLock scopedLock (lock);
    return static_cast<int> (queue.size());
}

int TVKActionableIssueManager::getCurrentIssueNumber()
{
    const juce::ScopedLock scopedLock (lock);
    // Counted from 1 for display; 0 means an empty queue.
    return queue.empty() ? 0 : static_cast<int> (shownPosition) + 1;
}

bool TVKActionableIssueManager::hasActiveIssue()
{
    const juce::ScopedLock scopedLock (lock);

    for (const auto& issue : queue)
        if (issue->isActive() || issue->isUrgent())
            return true;

    return false;
}

void TVKActionableIssueManager::removeYesNoIssues()
{
    // Collected first, because removeIssue erases from the queue and would upset a loop running
    // over it. Each removal then locks and posts for itself, and a notice that has gone in the
    // meantime is passed over.
    std::vector<IssuePointer> questions;
    {
        const juce::ScopedLock scopedLock (lock);

        for (const auto& issue : queue)
            if (dynamic_cast<TVKIssues::YesNo*> (issue.get()) != nullptr)
                questions.push_back (issue);
    }

    for (auto& question : questions)
        removeIssue (question);
}

bool TVKActionableIssueManager::hasUrgentIssue()
{
    const juce::ScopedLock scopedLock (lock);

    for (const auto& issue : queue)
        if (issue->isUrgent())
            return true;

    return false;
}
