#pragma once

#include <juce_core/juce_core.h>

#include "interface/TVKProcessorInterface.h"

/** Which web addresses the plug-in may contact, and where the maker's web
    service is.

    An address is allowed when it is https, or plain http to a loopback host
    (127.0.0.0/8, "localhost", "[::1]"), with a host of letters, digits, dots
    and dashes, an optional port and no user part. Anything else (a text that a
    URL library might read differently, spaces, backslashes, control
    characters) is refused. Pure functions; any thread. */
namespace TVKWebAddress
{
/** "https://host[:port]", or "http://" the same for a loopback host: nothing after. */
[[nodiscard]] bool isAllowedOrigin (const juce::String& text);

/** An allowed origin, then optionally a path, a query and a fragment. */
[[nodiscard]] bool isAllowedUrl (const juce::String& text);

[[nodiscard]] bool isLoopbackHost (const juce::String& host);

/** Where a redirect from base leads: location taken as an absolute URL, or
    resolved against base (a path from the origin, or beside base's path);
    empty when base has no scheme and host. The result still has to pass
    isAllowedUrl. */
[[nodiscard]] juce::String resolveRedirect (const juce::String& base, const juce::String& location);

/** The API host (staging when POINT_TO_STAGING is set) from the machine-wide
    settings; empty when none is configured. */
[[nodiscard]] juce::String getApiHost (TVKProcessorInterface* processor);

/** The events host, chosen like the API host. */
[[nodiscard]] juce::String getEventsHost (TVKProcessorInterface* processor);

/** Whether the query parameter or header of that name carries a secret: its
    name contains, ignoring case, "password", "passw", "secret", "token",
    "_key", "crypt", "salt", "certificate", "otp" or "ssn". */
[[nodiscard]] bool isSecretName (const juce::String& name);

inline constexpr const char* filteredValue = "[FILTERED]";

/** The URL with the value of every secret query parameter replaced by
    "[FILTERED]", for log lines. */
[[nodiscard]] juce::String redactUrl (const juce::String& url);
} // namespace TVKWebAddress
