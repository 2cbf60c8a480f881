#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/TVKAppFolders.h"
#include "interface/TVKProcessorInterface.h"
#include "services/TVKThreadPoolJobBase.h"

class TVKLogStream;

/** How a request ended. The names are printed exactly as written here. */
enum class TVKRequestStatus : std::int32_t
{
    Success = 0,            // HTTP 200 (and, for a download, the file is in place)
    BadStatus = 1,          // the server answered with another status
    NetworkFailure = 2,     // no connection, or the transfer broke off
    PermissionsFailure = 3, // the download target's folder is not usable
    FileFailure = 4,        // writing the download target failed
    EarlyTermination = 5,   // the job was asked to stop
    JSONParseFailure = 6,   // produced by no request; counts as connected
    Unknown = 7             // no outcome, or the request was not sent
};

/** The status's name; "UNKNOWN REASON" for a value outside the table. */
[[nodiscard]] juce::String getRequestStatusName (TVKRequestStatus status);

TVKLogStream& operator<< (TVKLogStream& stream, TVKRequestStatus status);

/** A request's outcome. The three-value constructor keeps status and code
    consistent: Success always carries 200, 200 goes with Success only, and
    any other code means BadStatus. */
struct TVKRequestResponse
{
    TVKRequestResponse() = default;
    TVKRequestResponse (TVKRequestStatus status, std::optional<int> code, std::optional<juce::String> text);

    [[nodiscard]] bool hasCode (int value) const noexcept { return code.has_value() && *code == value; }

    TVKRequestStatus status = TVKRequestStatus::Unknown;
    std::optional<int> code;
    std::optional<juce::String> text;
};

/** One HTTP exchange with the maker's web service, or one file download, as
    a thread-pool job. A class sets the members in its constructor; the
    request manager queues it (addRequest), or another job performs it on its
    own thread (perform).

    Only allowed addresses are contacted (TVKWebAddress): an endpoint without
    a configured host ends as not sent (Unknown) with one DEBUG line, any
    other refused address with one WARN line; neither runs a callback,
    reports to the connection state or writes the failure report. Secrets in
    query parameters, header values and the endpoint's query are written to
    the log as "[FILTERED]".

    Threads: set-up on the creating thread before the request is queued;
    perform, the callbacks, the failure report and the connection-state report
    on the one thread that performs it (never the message thread in the
    product). A download whose job (its own, or the job that performs it
    inline) is asked to stop cancels its transfer; so does a web request that
    stops with its job; any other web request is still sent, but its answer
    is not waited for. Redirects are followed here, each one only to an
    address TVKWebAddress allows; a download stops at maxDownloadBytes. */
class TVKRequestBase : public TVKProcessorAccess, public TVKThreadPoolJobBase
{
public:
    using Callback = std::function<void (const TVKRequestResponse&)>;

    TVKRequestBase (const juce::String& nameOfRequest, TVKProcessorInterface* processorInterface);
    ~TVKRequestBase() override;

    JobStatus runJob() override;
    /** Called before every web attempt so that a class can add headers. */
    virtual void prepareHeaders();
    [[nodiscard]] virtual bool shouldRetry (const TVKRequestResponse& outcome);
    /** Called by the request manager once the request is queued. */
    virtual void requestQueued();
    [[nodiscard]] virtual bool isBackgroundRequest() const;
    /** The request manager's key: "RequestID=<id>_ThreadPoolType=<n>". */
    [[nodiscard]] virtual std::string getJobDescription() const;
    /** The outcome of kind 2, the class's own step. */
    [[nodiscard]] virtual TVKRequestResponse getDefaultResponse();

    /** Runs the request on the calling thread and returns its outcome. */
    TVKRequestResponse perform();

    /** "[" name padded with "-" to 22 + the first 8 characters of requestID "] ". */
    [[nodiscard]] juce::String getLogPrefix() const;

    /** The full failure report block, one line feed after every line. */
    [[nodiscard]] juce::String makeFailureReport() const;

    /** The parameters as an indented JSON object with sorted keys, secret
        values replaced, escaped line feeds turned into real ones. */
    [[nodiscard]] static juce::String makeQueryText (const juce::StringPairArray& parameters);

    static constexpr int defaultTimeoutMs = 5000;
    static constexpr int maxRedirects = 3;
    /** The framework's own limit, which downloads keep. */
    static constexpr int maxDownloadRedirects = 5;
    static constexpr int downloadBlockBytes = 32768;
    static constexpr int prefixNameWidth = 22;
    static constexpr int prefixIdLength = 8;
    /** A longer answer is cut here: no answer of the web service comes near
        it, and the text is held in memory. */
    static constexpr int maxResponseBytes = 1 << 20;

    juce::String name;
    Callback onSuccess;
    Callback onFailure;
    std::optional<TVKRequestResponse> response;
    bool isPost = false;
    juce::String endpoint;
    juce::StringPairArray queryParameters;
    juce::String postBody;
    juce::String contentType;
    juce::StringArray headers;
    juce::String downloadName;
    juce::File targetFile;
    juce::String requestID;
    /** 0 web request, 1 download, 2 getDefaultResponse; unset counts as 0. */
    std::optional<std::int32_t> kind;
    /** 0 made, 1 performing, 2 finished. */
    std::atomic<std::int32_t> state { 0 };
    bool hasRetried = false;
    bool updatesConnectionState = true;
    bool forcesConnectionUpdate = false;
    bool suppressesConnectionNotices = false;
    /** Connection time-out of a web request; tests shorten it. */
    int timeoutMs = defaultTimeoutMs;
    /** A download that passes this many bytes is stopped (FileFailure). */
    juce::int64 maxDownloadBytes = TVKFileBounds::installerBytes;
    /** The exchange is cancelled, from connecting on, when the job on whose
        thread it runs is asked to stop (EarlyTermination). */
    bool stopsWithJob = false;

private:
    class TransferCanceller;

    [[nodiscard]] bool isStopRequested() const;
    [[nodiscard]] juce::URL makeUrl() const;
    [[nodiscard]] bool refuseUnsentRequest();
    /** Opens the stream, following up to redirectsAllowed redirects to
        allowed addresses; the status of the last answer (0 without one), with
        the stream watched by the canceller. A POST sends the parameters in its
        body when parametersInBody is set; configure learns whether the hop is
        still a POST. */
    int openFollowingRedirects (std::unique_ptr<juce::WebInputStream>& stream, TransferCanceller& canceller,
                                bool cancelWhileConnecting, bool parametersInBody, int redirectsAllowed,
                                const std::function<void (juce::WebInputStream&, bool post)>& configure);
    [[nodiscard]] TVKRequestResponse performWebRequest();
    [[nodiscard]] TVKRequestResponse performDownload();
    [[nodiscard]] TVKRequestResponse downloadOnce();
    [[nodiscard]] bool retryAfter (const TVKRequestResponse& outcome);
    void complete (const TVKRequestResponse& result);
    void writeFailureLog();

    JUCE_DECLARE_NON_COPYABLE (TVKRequestBase)
};

/** The health ping made by every instance: GET on the API host's
    "/api/v1/health". Its outcome only updates the connection state; it never
    queues a connection notice. */
class TVKPingTestRequest final : public TVKRequestBase
{
public:
    explicit TVKPingTestRequest (TVKProcessorInterface* processorInterface);
};
