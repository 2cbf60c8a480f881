#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "services/TVKIssues.h"
#include "ui/editor/panels/TVKChangelogViewport.h"
#include "ui/editor/panels/TVKFloatingPanelBase.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKSVGIcon.h"
#include "ui/views/presets/TVKPresetPopupKeepOpen.h"

/** The notice popup: the queued notices one card at a time over the dimmed
    editor, each with its icon, texts and action buttons, a close button and a
    navigator for notices that are not urgent, and the changelog on update
    notices. With nothing queued it shows a default card with the product's
    name, version and update state.

    It follows the instance's notice queue: cards of new notices are made,
    cards of notices that left it are deleted (unless their own action is
    running), and every other card is kept.

    Threads: message thread only. */
class TVKActionableIssueView : public TVKFloatingPanelBase, public TVKPresetPopupKeepOpen
{
public:
    /** One notice's card; without an issue the default card. */
    class Panel : public TVKComponent
    {
    public:
        /** The previous and next buttons around the "current/total" counter. */
        class IssueNavigator : public TVKComponent
        {
        public:
            explicit IssueNavigator (TVKProcessorInterface* processorToUse);
            ~IssueNavigator() override;

            void paint (juce::Graphics& g) override;
            void resized() override;

            /** Shows the buttons exactly while two or more notices are queued. */
            void updateButtons();
            /** "current/total", empty with fewer than two notices. */
            [[nodiscard]] juce::String getCounterText() const;

            std::unique_ptr<TVKButton> previousButton;
            std::unique_ptr<TVKButton> nextButton;

        private:
            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IssueNavigator)
        };

        Panel (TVKProcessorInterface* processorToUse, std::shared_ptr<TVKIssues::IssueBase> issueToShow);
        ~Panel() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        [[nodiscard]] juce::String getTitleText() const;
        [[nodiscard]] juce::String getMessageText() const;
        [[nodiscard]] juce::String getPromptText() const;

        /** The standard card's message as it is drawn: its font, and its
            lines (layoutMessage) in the message area. */
        [[nodiscard]] juce::Font getMessageFont() const;
        [[nodiscard]] juce::StringArray getMessageLines() const;
        [[nodiscard]] juce::Rectangle<int> getMessageArea() const;

        /** Shows the close button and the navigator unless the issue is urgent. */
        void updateControlsFromIssue();

        const std::shared_ptr<TVKIssues::IssueBase>& getIssue() const noexcept { return issue; }
        [[nodiscard]] bool isBusy() const noexcept { return busy; }

        juce::Path shape;
        TVKSVGIcon icon;
        juce::OwnedArray<TVKButton> actionButtons;
        std::unique_ptr<TVKButton> closeButton;
        std::unique_ptr<IssueNavigator> navigator;
        std::unique_ptr<TVKChangelogViewport> changelog;

    private:
        void paintChangelogLayout (juce::Graphics& g);
        void paintStandardLayout (juce::Graphics& g);
        TVKActionableIssueView* getView() const;

        std::shared_ptr<TVKIssues::IssueBase> issue;
        const char* iconData = nullptr;
        bool busy = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
    };

    explicit TVKActionableIssueView (TVKProcessorInterface* processorToUse);
    ~TVKActionableIssueView() override;

    void handleMessage (const TVKMessage* message) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Follows the queue: new cards, deleted cards, the current one shown. */
    void updatePanels();

    /** The card shown now (the default card when no issue is current). */
    [[nodiscard]] Panel* getShownPanel() const;
    const juce::OwnedArray<Panel>& getIssuePanels() const noexcept { return issuePanels; }
    Panel& getDefaultPanel() noexcept { return *defaultPanel; }

    /** Inter 12, 10 or 8: the first in which the text fits the width on one line. */
    [[nodiscard]] static juce::Font chooseFittingFont (const juce::String& text, float maximumWidth);

    /** A message's lines at the font's full width, never squashed: wrapped
        at blanks and after path separators (a word that still does not fit
        breaks where the line ends), and at every "\n"; at most as many as the
        height holds and maximumMessageLines. A text that needs more ends its
        last line with an ellipsis. */
    [[nodiscard]] static juce::StringArray layoutMessage (const juce::String& text, const juce::Font& font, float width,
                                                          float height);

    static constexpr int maximumMessageLines = 4;

    static constexpr int cardWidth = 332;
    static constexpr int cardHeight = 340;
    static constexpr int changelogCardWidth = 420;
    static constexpr int changelogCardShortHeight = 376;
    static constexpr int changelogCardTallHeight = 440;
    /** Views lower than this get the short changelog card. */
    static constexpr int tallViewHeight = 433;

private:
    void focusCurrentPanel();

    juce::OwnedArray<Panel> issuePanels;
    std::unique_ptr<Panel> defaultPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKActionableIssueView)
};
