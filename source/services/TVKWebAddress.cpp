#include "services/TVKWebAddress.h"

#include <cstring>

#include "base/TVKServiceKeys.h"
#include "services/TVKGlobalInfo.h"

namespace
{
constexpr const char* httpsScheme = "https://";
constexpr const char* httpScheme = "http://";
constexpr const char* ipv6Loopback = "[::1]";
constexpr int maxPortDigits = 5;
constexpr int maxPort = 65535;
constexpr int ipv4Parts = 4;
constexpr int maxIpv4Part = 255;
constexpr int loopbackFirstPart = 127;

// Printable ASCII a URL may carry as it is; everything else would have to be
// escaped, and a text that is not is refused rather than guessed at.
bool isUrlCharacter (juce::juce_wchar c) noexcept
{
    return c > 0x20 && c < 0x7f && juce::String ("\\\"<>`{}|^").indexOfChar (c) < 0;
}

bool isHostCharacter (juce::juce_wchar c) noexcept
{
    return (c < 0x80 && juce::CharacterFunctions::isLetterOrDigit (c)) || c == '.' || c == '-';
}

bool isDecimal (const juce::String& text, int maxDigits)
{
    return text.isNotEmpty() && text.length() <= maxDigits && text.containsOnly ("0123456789");
}

bool isLoopbackIpv4 (const juce::String& host)
{
    juce::StringArray parts;
    parts.addTokens (host, ".", "");

    if (parts.size() != ipv4Parts)
        return false;

    for (const auto& part : parts)
        if (! isDecimal (part, 3) || part.getIntValue() > maxIpv4Part)
            return false;

    return parts[0].getIntValue() == loopbackFirstPart;
}

bool isHostName (const juce::String& host)
{
    if (host.isEmpty() || host.startsWithChar ('.') || host.endsWithChar ('.') || host.contains (".."))
        return false;

    for (auto p = host.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isHostCharacter (*p))
            return false;

    return true;
}

struct SplitUrl
{
    bool valid = false;
    bool secure = false;
    juce::String host;
    juce::String rest; // from the first "/", "?" or "#" after the host on
};

SplitUrl split (const juce::String& text)
{
    SplitUrl result;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isUrlCharacter (*p))
            return result;

    juce::String afterScheme;

    if (text.startsWith (httpsScheme))
    {
        result.secure = true;
        afterScheme = text.substring (static_cast<int> (std::strlen (httpsScheme)));
    }
    else if (text.startsWith (httpScheme))
    {
        afterScheme = text.substring (static_cast<int> (std::strlen (httpScheme)));
    }
    else
    {
        return result;
    }

    const auto authorityEnd = afterScheme.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? afterScheme : afterScheme.substring (0, authorityEnd);
    result.rest = authorityEnd < 0 ? juce::String() : afterScheme.substring (authorityEnd);

    if (authority.containsChar ('@'))
        return result;

    juce::String host, port;
    bool hasPort = false;

    if (authority.startsWithChar ('['))
    {
        const auto close = authority.indexOfChar (']');

        if (close < 0)
            return result;

        host = authority.substring (0, close + 1);
        const auto afterHost = authority.substring (close + 1);

        if (afterHost.isNotEmpty())
        {
            if (! afterHost.startsWithChar (':'))
                return result;

            hasPort = true;
            port = afterHost.substring (1);
        }

        if (host != ipv6Loopback)
            return result;
    }
    else
    {
        const auto colon = authority.indexOfChar (':');
        host = colon < 0 ? authority : authority.substring (0, colon);

        if (colon >= 0)
        {
            hasPort = true;
            port = authority.substring (colon + 1);
        }

        if (! isHostName (host))
            return result;
    }

    if (hasPort && (! isDecimal (port, maxPortDigits) || port.getIntValue() < 1 || port.getIntValue() > maxPort))
        return result;

    result.host = host;
    result.valid = result.secure || TVKWebAddress::isLoopbackHost (host);
    return result;
}

juce::String readSetting (TVKProcessorInterface* processor, const juce::Identifier& key)
{
    return processor != nullptr ? processor->getGlobalInfo()->readPropertyLocked (key, {}).toString() : juce::String();
}

juce::String getHost (TVKProcessorInterface* processor, const juce::Identifier& production,
                      const juce::Identifier& staging)
{
    if (processor == nullptr)
        return {};

    const auto staged =
        static_cast<bool> (processor->getGlobalInfo()->readPropertyLocked (TVKServiceKeys::POINT_TO_STAGING, false));
    const auto host = readSetting (processor, staged ? staging : production);

    // The settings reader already drops a wrong address; a value set since then
    // counts as no address too.
    return TVKWebAddress::isAllowedOrigin (host) ? host : juce::String();
}
} // namespace

namespace TVKWebAddress
{
bool isLoopbackHost (const juce::String& host)
{
    return host.equalsIgnoreCase ("localhost") || host == ipv6Loopback || isLoopbackIpv4 (host);
}

juce::String resolveRedirect (const juce::String& base, const juce::String& location)
{
    const auto target = location.trim();
    const auto schemeEnd = base.indexOf ("://");

    if (schemeEnd <= 0)
        return {};

    const auto scheme = base.substring (0, schemeEnd);
    const auto afterScheme = base.substring (schemeEnd + 3);
    const auto authorityEnd = afterScheme.indexOfAnyOf ("/?#");
    const auto origin = base.substring (0, schemeEnd + 3 + (authorityEnd < 0 ? afterScheme.length() : authorityEnd));
    const auto pathAndQuery = base.substring (origin.length());
    const auto path = pathAndQuery.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);

    // "scheme:" followed by "//": a whole address.
    if (const auto colon = target.indexOf ("://");
        colon > 0 &&
        target.substring (0, colon).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-."))
        return target;

    if (target.startsWith ("//"))
        return scheme + ":" + target;

    if (target.startsWithChar ('/'))
        return origin + target;

    if (target.startsWithChar ('?') || target.startsWithChar ('#') || target.isEmpty())
        return origin + path + target;

    return origin + path.upToLastOccurrenceOf ("/", true, false) + (path.isEmpty() ? "/" : "") + target;
}

bool isAllowedOrigin (const juce::String& text)
{
    const auto parts = split (text);
    return parts.valid && parts.rest.isEmpty();
}

bool isAllowedUrl (const juce::String& text)
{
    return split (text).valid;
}

juce::String getApiHost (TVKProcessorInterface* processor)
{
    return getHost (processor, TVKServiceKeys::API_HOST_PRODUCTION, TVKServiceKeys::API_HOST_STAGING);
}

juce::String getEventsHost (TVKProcessorInterface* processor)
{
    return getHost (processor, TVKServiceKeys::EVENTS_HOST_PRODUCTION, TVKServiceKeys::EVENTS_HOST_STAGING);
}

bool isSecretName (const juce::String& name)
{
    static const juce::StringArray secretWords { "password", "passw", "secret",      "token", "_key",
                                                 "crypt",    "salt",  "certificate", "otp",   "ssn" };

    for (const auto& word : secretWords)
        if (name.containsIgnoreCase (word))
            return true;

    return false;
}

juce::String redactUrl (const juce::String& url)
{
    const auto queryStart = url.indexOfChar ('?');

    if (queryStart < 0)
        return url;

    const auto fragmentStart = url.indexOfChar (queryStart, '#');
    const auto query = url.substring (queryStart + 1, fragmentStart < 0 ? url.length() : fragmentStart);
    juce::StringArray pairs;
    pairs.addTokens (query, "&", "");

    for (auto& pair : pairs)
    {
        const auto name = pair.upToFirstOccurrenceOf ("=", false, false);

        if (isSecretName (juce::URL::removeEscapeChars (name)))
            pair = name + "=" + filteredValue;
    }

    return url.substring (0, queryStart + 1) + pairs.joinIntoString ("&") +
           (fragmentStart < 0 ? juce::String() : url.substring (fragmentStart));
}
} // namespace TVKWebAddress
