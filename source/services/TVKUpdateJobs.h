#pragma once

#include <optional>
#include <string>

#include "interface/TVKProcessorInterface.h"
#include "services/TVKRequestBase.h"
#include "services/TVKThreadPoolJobBase.h"

/** The update check and the installer download.

    Both jobs ask the web service for the latest version
    (GET API host + "/api/v2/products/orvia/versions/latest?product_version=1.2.0").
    The answer is outside input: it must be a JSON object whose "version" is
    three numbers ("1.3.0") before that text names any folder or file, the
    version folder must be a real folder inside the Updates folder, with no
    link on the way leading out of the data folder, and the installer's
    address (and every redirect) must be allowed (TVKWebAddress: https, plain
    http only to a loopback host). When the answer gives "sha256", an installer
    is kept only when its SHA-256 matches (64 hexadecimal digits), also when it
    was already on disk; otherwise it is deleted and no install notice is
    queued. Without "sha256" the installer is taken as the server sends it. An
    installer on disk counts only as a regular file; the download stops at
    TVKFileBounds::installerBytes. An answer that is not as expected ends the
    job with one WARN line and no notice. The plug-in never runs the installer.

    Both jobs end soon once asked to stop (the instance closes): the requests
    are cancelled and a checksum in progress is dropped, leaving the files as
    they were.

    The remembered versions are written on the message thread (posted), and
    read under the settings lock. Threads: runJob on a type-0 pool thread. */
class TVKCheckForUpdateRequest final : public TVKRequestBase
{
public:
    explicit TVKCheckForUpdateRequest (TVKProcessorInterface* processorInterface);
};

class TVKDownloadRequest final : public TVKRequestBase
{
public:
    explicit TVKDownloadRequest (TVKProcessorInterface* processorInterface);

    /** A download answered with a status other than 200 is tried once more. */
    bool shouldRetry (const TVKRequestResponse& outcome) override;
};

/** What the update jobs read of the latest-version answer. */
struct TVKLatestVersionAnswer
{
    juce::String version;
    /** "0.0.0" when the answer names no forced version, or none of three numbers. */
    juce::String forcedVersion;
    std::optional<juce::String> changelog;
    std::optional<juce::String> downloadUrl;
    /** The answer's "sha256", lower-cased; nullopt when it has none, an
        empty text when it is not a string. */
    std::optional<juce::String> sha256;

    /** The answer, or nullopt when the body is not a JSON object with a
        "version" of three numbers; never throws. */
    [[nodiscard]] static std::optional<TVKLatestVersionAnswer> parse (const juce::String& body);
};

/** The text's UTF-8 bytes with every line end (CR LF, LF or a lone CR) as
    CR LF: the changelog file's form. */
[[nodiscard]] std::string withCrLfLineEnds (const juce::String& text);

/** Three decimal numbers of at most nine digits joined by dots: a text that
    may name a folder. */
[[nodiscard]] bool isPlainVersion (const juce::String& text);

/** Updates / version / ("Orvia v" + version + ".exe"). */
[[nodiscard]] juce::File getInstallerFile (const juce::String& version);

/** Whether the text is 64 hexadecimal digits. */
[[nodiscard]] bool isSha256Text (const juce::String& text);

/** Whether the file is a regular file whose SHA-256 is the expected
    hexadecimal text; false once the job it runs in is asked to stop. */
[[nodiscard]] bool hasSha256 (const juce::File& file, const juce::String& expected);

/** Asks for the latest version, remembers it, prepares its folder with the
    changelog and queues the download or install notice. */
class TVKCheckForUpdateJob final : public TVKThreadPoolJobBase, public TVKProcessorAccess
{
public:
    explicit TVKCheckForUpdateJob (TVKProcessorInterface* processorInterface);

    JobStatus runJob() override;
};

/** Asks for the latest version again, downloads its installer into its
    version folder and queues the install notice. */
class TVKDownloadUpdateJob final : public TVKThreadPoolJobBase, public TVKProcessorAccess
{
public:
    explicit TVKDownloadUpdateJob (TVKProcessorInterface* processorInterface);

    JobStatus runJob() override;

private:
    void finishDownload (const juce::File& installer, const juce::String& version, bool forced);
};
