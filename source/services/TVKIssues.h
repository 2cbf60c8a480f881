#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "interface/TVKProcessorInterface.h"

/** User-facing notices. A notice is held by shared pointers (queue, editor,
    button actions) and never changes after it is queued, so its getters may be
    called from any thread. Button actions run on the message thread. */
namespace TVKIssues
{
/** SVG text and its length in bytes; constant data that nothing owns. */
using Icon = std::pair<const char*, size_t>;

/** The warning triangle, the default icon of every notice. */
Icon getWarningIcon() noexcept;

class IssueBase : public TVKProcessorAccess
{
public:
    /** A button: its label and an action that returns true when the notice is
        finished and is to leave the queue. */
    struct ButtonDescription
    {
        juce::String text;
        std::function<bool()> action;
    };

    explicit IssueBase (TVKProcessorInterface* processorInterface) : TVKProcessorAccess (processorInterface) {}
    virtual ~IssueBase() = default;

    virtual std::vector<ButtonDescription> getButtonDescriptions() = 0;
    virtual juce::String getTitle() const = 0;
    virtual juce::String getMessage() const;
    virtual juce::String getPrompt() const;
    /** The bytes whose hash tells equal notices apart: title then message. */
    virtual std::string getIdentifier() const;
    virtual Icon getIcon() const;
    virtual bool isUrgent() const;
    virtual bool isActive() const;
    virtual bool hasChangelog() const;

    /** 64-bit FNV-1a of the identifier's bytes. */
    [[nodiscard]] static std::uint64_t hashIdentifier (const std::string& identifier) noexcept;

    /** Written by the queue when the notice is added; 0 until then. */
    std::uint64_t identifierHash = 0;
};

/** The product data folder cannot be used; the queue shows it first. */
class NoDiskAccess final : public IssueBase
{
public:
    using IssueBase::IssueBase;

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    juce::String getPrompt() const override;
    std::string getIdentifier() const override;
    bool isUrgent() const override;
};

/** A notice with one "Dismiss" button. */
class Notification : public IssueBase
{
public:
    Notification (TVKProcessorInterface* processorInterface, juce::String title, juce::String message,
                  juce::String prompt, Icon icon = getWarningIcon());

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    juce::String getPrompt() const override;
    Icon getIcon() const override;
    bool isUrgent() const override;

protected:
    Icon icon;
    juce::String title, message, prompt;
};

/** A question with two buttons running the caller's actions; both buttons
    finish the notice. Every question is of this class, so the editor can drop
    them all when it closes. */
class YesNo final : public IssueBase
{
public:
    YesNo (TVKProcessorInterface* processorInterface, juce::String title, juce::String message, juce::String prompt,
           std::function<void()> yesAction, std::function<void()> noAction, juce::String yesText, juce::String noText);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    juce::String getPrompt() const override;
    Icon getIcon() const override;
    bool isUrgent() const override;

    juce::String title, message, prompt;
    std::function<void()> yesAction, noAction;
    juce::String yesText, noText;
    /** A creator may replace it before posting. */
    Icon icon;
};
} // namespace TVKIssues
