// The web service's latest-version answer, as the update jobs read it: the
// body made a string as the request makes it, then parsed. Beyond not
// crashing (nor throwing): an accepted answer has a version of three numbers
// whose installer file lies in the version's own folder inside the Updates
// folder, a forced version of three numbers or "0.0.0", a checksum of 64
// lower-case digits or none, and texts without a zero character; the
// installer address is then checked and redacted as the download job does.
#include <cstdint>
#include <limits>

#include "TVKFuzzHost.h"
#include "base/TVKAppFolders.h"
#include "services/TVKUpdateJobs.h"
#include "services/TVKVersions.h"
#include "services/TVKWebAddress.h"

namespace
{
using TVKFuzzHost::fail;

void checkText (const std::optional<juce::String>& text, const char* what)
{
    if (text.has_value() && text->containsChar (0))
        fail (what, *text);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    TVKFuzzHost::useOwnDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;

    // Through a memory stream as the request reads it: its data ends with a
    // zero, which createStringFromData needs after a lone byte-order mark.
    juce::MemoryOutputStream stream;
    stream.write (data, size);
    const auto body = juce::String::createStringFromData (stream.getData(), static_cast<int> (stream.getDataSize()));
    const auto answer = TVKLatestVersionAnswer::parse (body);

    if (! answer.has_value())
        return 0;

    if (! isPlainVersion (answer->version))
        fail ("a version that is not three numbers", answer->version);

    if (answer->forcedVersion != "0.0.0" && ! isPlainVersion (answer->forcedVersion))
        fail ("a forced version that is not three numbers", answer->forcedVersion);

    const auto updates = getUpdatesFolder();
    const auto folder = updates.getChildFile (answer->version);

    if (! folder.isAChildOf (updates) || ! getInstallerFile (answer->version).isAChildOf (folder))
        fail ("an installer outside its version's folder", getInstallerFile (answer->version).getFullPathName());

    // Any text is kept (the download refuses one that is not 64 digits), but lower-cased.
    if (answer->sha256.has_value() && *answer->sha256 != answer->sha256->toLowerCase())
        fail ("a checksum that is not lower-cased", *answer->sha256);

    checkText (answer->changelog, "a changelog with a zero character");
    checkText (answer->downloadUrl, "an installer address with a zero character");

    if (isVersionOlder (answer->version, answer->forcedVersion) &&
        isVersionOlder (answer->forcedVersion, answer->version))
        fail ("two versions each older than the other", answer->version + " " + answer->forcedVersion);

    if (answer->downloadUrl.has_value())
        juce::ignoreUnused (TVKWebAddress::isAllowedUrl (*answer->downloadUrl),
                            TVKWebAddress::redactUrl (*answer->downloadUrl));

    return 0;
}
