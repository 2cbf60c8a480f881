#include "services/TVKIssues.h"

#include <cstring>

#include "base/TVKServiceKeys.h"
#include "platform/TVKPlatformLauncher.h"

namespace
{
// A white warning triangle with the exclamation mark cut out, 330 x 70.
constexpr const char warningIconSvg[] =
    "<svg width=\"330\" height=\"70\" viewBox=\"0 0 330 70\" fill=\"none\" xmlns=\"http://www.w3.org/2000/svg\">\n"
    "<path id=\"warning-icon\" opacity=\"1\" fill-rule=\"evenodd\" clip-rule=\"evenodd\" d=\"M161.536 14.0001C163.076 "
    "11.3334 166.925 11.3334 168.465 14.0001L193.713 57.7311C195.253 60.3978 193.329 63.7311 190.249 "
    "63.7311H139.752C136.672 63.7311 134.748 60.3978 136.288 57.7311L161.536 14.0001ZM165 27.0001C163.343 27.0001 162 "
    "28.3432 162 30.0001V43.0001C162 44.6569 163.343 46.0001 165 46.0001C166.657 46.0001 168 44.6569 168 "
    "43.0001V30.0001C168 28.3432 166.657 27.0001 165 27.0001ZM165 57.0001C166.933 57.0001 168.5 55.4331 168.5 "
    "53.5001C168.5 51.5671 166.933 50.0001 165 50.0001C163.067 50.0001 161.5 51.5671 161.5 53.5001C161.5 55.4331 "
    "163.067 57.0001 165 57.0001Z\" fill=\"white\"/>\n"
    "</svg>\n"
    "\n";
} // namespace

namespace TVKIssues
{
Icon getWarningIcon() noexcept
{
    return { warningIconSvg, sizeof (warningIconSvg) - 1 };
}

juce::String IssueBase::getMessage() const
{
    return {};
}

juce::String IssueBase::getPrompt() const
{
    return "What would you like to do?";
}

std::string IssueBase::getIdentifier() const
{
    return getTitle().toStdString() + getMessage().toStdString();
}

Icon IssueBase::getIcon() const
{
    return getWarningIcon();
}

bool IssueBase::isUrgent() const
{
    return false;
}

bool IssueBase::isActive() const
{
    return true;
}

bool IssueBase::hasChangelog() const
{
    return false;
}

std::uint64_t IssueBase::hashIdentifier (const std::string& identifier) noexcept
{
    constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ull;
    constexpr std::uint64_t fnvPrime = 1099511628211ull;
    auto hash = fnvOffsetBasis;

    for (const auto byte : identifier)
    {
        hash ^= static_cast<std::uint64_t> (static_cast<unsigned char> (byte));
        hash *= fnvPrime;
    }

    return hash;
}

//==============================================================================
std::vector<IssueBase::ButtonDescription> NoDiskAccess::getButtonDescriptions()
{
    return { { "Download installer", []
               {
                   (void) TVKPlatformLauncher::openWebPage (TVKWebPages::accountProducts);
                   return false;
               } } };
}

juce::String NoDiskAccess::getTitle() const
{
    return "Missing support directory";
}
juce::String NoDiskAccess::getMessage() const
{
    return "The required support directory is unavailable.";
}
juce::String NoDiskAccess::getPrompt() const
{
    return "Please quit and re-install the plugin.";
}
std::string NoDiskAccess::getIdentifier() const
{
    return "NO_DISK_ACCESS";
}
bool NoDiskAccess::isUrgent() const
{
    return true;
}

//==============================================================================
Notification::Notification (TVKProcessorInterface* processorInterface, juce::String titleToUse,
                            juce::String messageToUse, juce::String promptToUse, Icon iconToUse)
    : IssueBase (processorInterface), icon (iconToUse), title (std::move (titleToUse)),
      message (std::move (messageToUse)), prompt (std::move (promptToUse))
{
}

std::vector<IssueBase::ButtonDescription> Notification::getButtonDescriptions()
{
    return { { "Dismiss", [] { return true; } } };
}

juce::String Notification::getTitle() const
{
    return title;
}
juce::String Notification::getMessage() const
{
    return message;
}
juce::String Notification::getPrompt() const
{
    return prompt;
}
Icon Notification::getIcon() const
{
    return icon;
}
bool Notification::isUrgent() const
{
    return true;
}

//==============================================================================
YesNo::YesNo (TVKProcessorInterface* processorInterface, juce::String titleToUse, juce::String messageToUse,
              juce::String promptToUse, std::function<void()> yesActionToUse, std::function<void()> noActionToUse,
              juce::String yesTextToUse, juce::String noTextToUse)
    : IssueBase (processorInterface), title (std::move (titleToUse)), message (std::move (messageToUse)),
      prompt (std::move (promptToUse)), yesAction (std::move (yesActionToUse)), noAction (std::move (noActionToUse)),
      yesText (std::move (yesTextToUse)), noText (std::move (noTextToUse)), icon (getWarningIcon())
{
}

std::vector<IssueBase::ButtonDescription> YesNo::getButtonDescriptions()
{
    return { { yesText,
               [this]
               {
                   if (yesAction)
                       yesAction();

                   return true;
               } },
             { noText, [this]
               {
                   if (noAction)
                       noAction();

                   return true;
               } } };
}

juce::String YesNo::getTitle() const
{
    return title;
}
juce::String YesNo::getMessage() const
{
    return message;
}
juce::String YesNo::getPrompt() const
{
    return prompt;
}
Icon YesNo::getIcon() const
{
    return icon;
}
bool YesNo::isUrgent() const
{
    return true;
}
} // namespace TVKIssues
