/*
 * Carries out one HTTP exchange or one file download on the calling thread. perform() refuses
 * addresses that are not allowed, picks a path by kind and hands the result to complete(), which
 * stores it, runs the callbacks, logs a failure and reports to the request manager. The web and
 * the download path share openFollowingRedirects() for connecting and retryAfter() for a single
 * second attempt. While a stream is open, TransferCanceller ties it to the pool job of the current
 * thread, so a stop request from another thread can break off a blocking transfer. For that reason
 * a stream is unwatched before it is destroyed.
 */
#include "services/TVKRequestBase.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "base/TVKAppFolders.h"
#include "interface/TVKPluginIdentity.h"
#include "platform/TVKPlatformFiles.h"
#include "services/TVKLogger.h"
#include "services/TVKRequestManager.h"
#include "services/TVKWebAddress.h"

namespace
{
constexpr int jsonIndent = 2;
constexpr double millisecondsPerSecond = 1000.0;
constexpr const char* ruleLine = "=============================================================";

// Spares the call sites a null test: the request classes may be built without a processor and
// still write their log lines.
TVKLogStream logFor (TVKProcessorInterface* processor)
{
    return processor != nullptr ? processor->log() : TVKLogStream (nullptr);
}

juce::String toJuceString (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

// Never throws: a text that is not valid UTF-8 is printed with replacements.
std::string dumpJson (const nlohmann::json& value, int indent)
{
    return value.dump (indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "Name: value" with the value filtered when the name marks a secret, or is
// one of the two standard credential headers.
juce::String redactHeaderLine (const juce::String& line)
{
    // A line without a colon is taken whole as the name. "Authorization: abc" comes out as the
    // name, a colon and the filtered value; the three names below match in any case.
    const auto headerName = line.upToFirstOccurrenceOf (":", false, false).trim();
    const bool secret = TVKWebAddress::isSecretName (headerName) || headerName.equalsIgnoreCase ("Authorization") ||
                        headerName.equalsIgnoreCase ("Proxy-Authorization") || headerName.equalsIgnoreCase ("Cookie");

    return secret ? headerName + ": " + TVKWebAddress::filteredValue : line;
}

// Other 3xx codes, 304 for one, are not in the list and go back to the caller as a final status.
bool isRedirectStatus (int statusCode) noexcept
{
    return statusCode == 301 || statusCode == 302 || statusCode == 303 || statusCode == 307 || statusCode == 308;
}

juce::String readResponseText (juce::InputStream& stream)
{
    juce::MemoryOutputStream body;
    juce::HeapBlock<char> block (TVKRequestBase::downloadBlockBytes);

    while (! stream.isExhausted() && body.getDataSize() < static_cast<size_t> (TVKRequestBase::maxResponseBytes))
    {
        // The last read is shortened so that the body cannot pass the limit: with 1,040,000 bytes
        // held, 8,576 are asked for, which makes exactly 1,048,576.
        const auto wanted = juce::jmin (TVKRequestBase::downloadBlockBytes,
                                        TVKRequestBase::maxResponseBytes - static_cast<int> (body.getDataSize()));
        const auto read = stream.read (block.get(), wanted);

        // A broken or cancelled transfer ends here too; the bytes received so far are kept and
        // become the text.
        if (read <= 0)
            break;

        body.write (block.get(), static_cast<size_t> (read));
    }

    return juce::String::createStringFromData (body.getData(), static_cast<int> (body.getDataSize()));
}
} // namespace

juce::String getRequestStatusName (TVKRequestStatus status)
{
    // Indexed by the status's number, so the order must match the enum, and a new status needs its
    // name at the same position.
    static constexpr const char* names[] = { "Success",          "BadStatus",
                                             "NetworkFailure",   "PermissionsFailure",
                                             "FileFailure",      "EarlyTermination",
                                             "JSONParseFailure", "Unknown" };
    const auto index = static_cast<int> (status);

    // Zero counts as valid here. With eight names, 7 is the last index accepted and 8 gives the
    // fallback text.
    return juce::isPositiveAndBelow (index, static_cast<int> (std::size (names))) ? names[index] : "UNKNOWN REASON";
}

TVKLogStream& operator<< (TVKLogStream& stream, TVKRequestStatus status)
{
    return stream << getRequestStatusName (status);
}

TVKRequestResponse::TVKRequestResponse (TVKRequestStatus statusToUse, std::optional<int> codeToUse,
                                        std::optional<juce::String> textToUse)
    : status (statusToUse), code (codeToUse), text (std::move (textToUse))
{
    constexpr int ok = 200;

    // The order matters: 200 is tested before the general case, which would otherwise pair it with
    // BadStatus. (Success, 404) becomes Success with 200, (NetworkFailure, 200) loses its code,
    // and (NetworkFailure, 503) becomes BadStatus with 503. Without a code, a status other than
    // Success stays as given.
    if (status == TVKRequestStatus::Success)
        code = ok;
    else if (hasCode (ok))
        code.reset();
    else if (code.has_value())
        status = TVKRequestStatus::BadStatus;
}

//==============================================================================
/** Cancels the stream it watches when the job on whose thread the request
    runs is asked to stop, and at once when it already was. The job's listener
    list holds its lock while it calls, and the watched stream is swapped under
    this object's lock, so a stream is never touched from the other thread
    once it is no longer watched. */
class TVKRequestBase::TransferCanceller final : private juce::Thread::Listener
{
public:
    // Must be built on the thread that performs the request, because the job is looked up from the
    // current thread. Outside a pool thread job is null, and watch() then just stores the pointer.
    TransferCanceller() : job (juce::ThreadPoolJob::getCurrentThreadPoolJob())
    {
        if (job != nullptr)
            job->addListener (this);
    }

    ~TransferCanceller() override
    {
        // Unregisters while the lock and the pointer still exist, so exitSignalSent() cannot run
        // on destroyed members.
        if (job != nullptr)
            job->removeListener (this);
    }

    void watch (juce::WebInputStream* streamToCancel)
    {
        const juce::ScopedLock lock (streamLock);
        stream = streamToCancel;

        // Covers a stop request that came before this stream was set: its signal found nothing to
        // cancel and is not sent again for this stream. A later one reaches exitSignalSent().
        if (stream != nullptr && job != nullptr && job->shouldExit())
            stream->cancel();
    }

private:
    // Runs on the thread that asks the job to stop, while the performing thread may be blocked in
    // connect or read. The pointer is null between two hops and after the transfer.
    void exitSignalSent() override
    {
        const juce::ScopedLock lock (streamLock);

        if (stream != nullptr)
            stream->cancel();
    }

    juce::ThreadPoolJob* job;
    juce::CriticalSection streamLock;
    juce::WebInputStream* stream = nullptr;

    JUCE_DECLARE_NON_COPYABLE (TransferCanceller)
};

//==============================================================================
TVKRequestBase::TVKRequestBase (const juce::String& nameOfRequest, TVKProcessorInterface* processorInterface)
    : TVKProcessorAccess (processorInterface), TVKThreadPoolJobBase (nameOfRequest), name (nameOfRequest),
      requestID (juce::Uuid().toDashedString())
{
    // Both lines are added once, at construction, so a retried web request carries the same
    // X-Request-ID as its first attempt.
    headers.add (juce::String ("User-Agent: Tolvane Audio Client/") + TVKPluginIdentity::productName + "/" +
                 TVKPluginIdentity::versionNumber);
    headers.add ("X-Request-ID: " + requestID);
}

TVKRequestBase::~TVKRequestBase() = default;

// The outcome can be dropped because complete() has stored it in response and run the callbacks. A
// retry happens inside perform(), so the pool has no reason to run the job again.
juce::ThreadPoolJob::JobStatus TVKRequestBase::runJob()
{
    (void) perform();
    return jobHasFinished;
}

void TVKRequestBase::prepareHeaders() {}

// Without an override a request gets one attempt.
bool TVKRequestBase::shouldRetry (const TVKRequestResponse&)
{
    return false;
}

void TVKRequestBase::requestQueued() {}

bool TVKRequestBase::isBackgroundRequest() const
{
    return false;
}

// The key contains the fresh UUID, so two requests differ even when they ask for the same thing.
// An override that returns the same text for both makes addRequest() keep the one already queued.
std::string TVKRequestBase::getJobDescription() const
{
    return ("RequestID=" + requestID + "_ThreadPoolType=" + juce::String (static_cast<int> (threadPoolType)))
        .toStdString();
}

TVKRequestResponse TVKRequestBase::getDefaultResponse()
{
    // Unknown without a code: a class of kind 2 that does not override this ends as a failure.
    return {};
}

juce::String TVKRequestBase::getLogPrefix() const
{
    // "Ping Test" has 9 characters and gets 13 dashes, followed directly by the ID's first 8
    // characters. A longer name is not cut, so its prefix is wider.
    return "[" + name.paddedRight ('-', prefixNameWidth) + requestID.substring (0, prefixIdLength) + "] ";
}

bool TVKRequestBase::isStopRequested() const
{
    // Asks the job of the current thread, not this object, since another job may perform this
    // request inline. Outside a pool job the answer is false.
    const auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
    return job != nullptr && job->shouldExit();
}

juce::URL TVKRequestBase::makeUrl() const
{
    juce::URL url (endpoint);

    if (postBody.isNotEmpty())
    {
        const auto utf8 = postBody.toUTF8();
        // sizeInBytes() counts the terminating zero, which must not be sent. The length is in
        // bytes, not characters: "é" is sent as 2.
        url = url.withPOSTData (juce::MemoryBlock (utf8.getAddress(), utf8.sizeInBytes() - 1));
    }

    // The parameters are attached to the URL here; whether they travel in the query or in the body
    // is decided where the stream is created.
    for (int i = 0; i < queryParameters.size(); ++i)
        url = url.withParameter (queryParameters.getAllKeys()[i], queryParameters.getAllValues()[i]);

    return url;
}

bool TVKRequestBase::refuseUnsentRequest()
{
    // Kind 2 runs the class's own step, so its endpoint is not checked. An unset kind is checked
    // like a web request.
    const auto k = kind.value_or (0);

    if ((k != 0 && k != 1) || TVKWebAddress::isAllowedUrl (endpoint))
        return false;

    // A configured host always starts the endpoint with a scheme.
    if (! endpoint.containsIgnoreCase ("://"))
        logFor (processor) << TVKLogLevel::debug << getLogPrefix() << "not sent: no web service address is configured";
    else
        logFor (processor) << TVKLogLevel::warn << getLogPrefix()
                           << "not sent: the address is not allowed: " << TVKWebAddress::redactUrl (endpoint);

    // complete() is skipped for a refused request, so response and state are set here; whoever
    // reads them still finds a finished request.
    response = TVKRequestResponse();
    state = 2;
    return true;
}

TVKRequestResponse TVKRequestBase::perform()
{
    // A true result means response has just been filled, so it can be dereferenced.
    if (refuseUnsentRequest())
        return *response;

    logFor (processor) << TVKLogLevel::debug << getLogPrefix() << "starting";
    state = 1;

    // Starts as Unknown and stays so for a kind outside 0 to 2, which complete() then treats as a
    // failure.
    TVKRequestResponse result;
    const auto k = kind.value_or (0);
    const auto startTicks = juce::Time::getHighResolutionTicks();

    if (k == 2)
        result = getDefaultResponse();
    else if (k == 1)
        result = performDownload();
    else if (k == 0)
        result = performWebRequest();

    // Covers redirects and a retry, but not the callbacks, which run in complete().
    const auto elapsedMs =
        juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks) *
        millisecondsPerSecond;
    logFor (processor) << TVKLogLevel::debug << getLogPrefix() << "processed in " << juce::String (elapsedMs, 1)
                       << "ms";

    complete (result);

    logFor (processor) << TVKLogLevel::debug << getLogPrefix() << "finished";
    return result;
}

bool TVKRequestBase::retryAfter (const TVKRequestResponse& outcome)
{
    // shouldRetry() is asked after the cheap exclusions and before hasRetried, so an override is
    // also called for the outcome of the second attempt. Nothing here resets hasRetried: the
    // object gets one retry, even if perform() is called again.
    if (outcome.hasCode (200) || isStopRequested() || ! shouldRetry (outcome) || hasRetried)
        return false;

    auto stream = logFor (processor);
    stream << TVKLogLevel::warn << getLogPrefix() << "retrying after response status " << outcome.status;

    if (outcome.code.has_value())
        stream << " code=" << *outcome.code;

    hasRetried = true;
    return true;
}

int TVKRequestBase::openFollowingRedirects (std::unique_ptr<juce::WebInputStream>& stream, TransferCanceller& canceller,
                                            bool cancelWhileConnecting, bool parametersInBody, int redirectsAllowed,
                                            const std::function<void (juce::WebInputStream&, bool post)>& configure)
{
    auto url = makeUrl();
    // Can turn false at a redirect but not true again: a POST answered with 302 and then 307 is a
    // GET on both later hops.
    auto post = isPost;
    // The text form of the current hop, kept as the base for a relative Location. It leaves out
    // the parameters when they are sent in a POST body.
    auto address = url.toString (! (post && parametersInBody));

    // libcurl would follow redirects wherever they lead; each one is checked here.
    for (int redirects = 0;; ++redirects)
    {
        // The assignment below destroys the previous hop's stream, so the canceller must let go of
        // it first.
        canceller.watch (nullptr);
        stream = std::make_unique<juce::WebInputStream> (url, post && parametersInBody);
        configure (*stream, post);
        // Comes after configure, so that no setting made there can bring back the library's own
        // redirects, which would bypass the address check below.
        stream->withNumRedirectsToFollow (0);

        if (cancelWhileConnecting)
            canceller.watch (stream.get());

        // A failed connect gives 0, which both callers treat as no answer. Watching afterwards
        // also catches a stop that came while connecting unwatched, and cancels the reading of the
        // answer.
        const auto statusCode = stream->connect (nullptr) ? stream->getStatusCode() : 0;
        canceller.watch (stream.get());

        if (! isRedirectStatus (statusCode))
            return statusCode;

        const auto location = stream->getResponseHeaders()["Location"];

        // redirects counts the hops already followed. With 3 allowed, up to four requests are
        // sent, and a redirect in the fourth answer is returned as it is. The caller then reports
        // BadStatus with that code.
        if (location.isEmpty() || redirects >= redirectsAllowed)
            return statusCode;

        const auto next = TVKWebAddress::resolveRedirect (address, location);

        if (! TVKWebAddress::isAllowedUrl (next))
        {
            logFor (processor) << TVKLogLevel::warn << getLogPrefix()
                               << "redirect not followed: the address is not allowed: "
                               << TVKWebAddress::redactUrl (next.isNotEmpty() ? next : location);
            return statusCode;
        }

        // A redirect other than 307 and 308 turns a POST into a GET without a body.
        const bool keepsMethod = statusCode == 307 || statusCode == 308;
        // Built from the resolved address alone; the query parameters are not attached a second
        // time.
        juce::URL nextUrl (next);

        // The body is read from url before the move below empties it.
        if (keepsMethod && ! url.getPostDataAsMemoryBlock().isEmpty())
            nextUrl = nextUrl.withPOSTData (url.getPostDataAsMemoryBlock());

        // Moved, not copied: JUCE copies an empty body with memcpy from null.
        post = post && keepsMethod;
        url = std::move (nextUrl);
        // Must advance together with url, or the next relative Location would be resolved against
        // an earlier hop.
        address = next;
    }
}

TVKRequestResponse TVKRequestBase::performWebRequest()
{
    for (;;)
    {
        // headers is a member and keeps its lines between attempts, so an override that appends
        // without looking adds its line twice on a retry.
        prepareHeaders();

        // A copy per attempt, so the Content-Type line does not pile up in headers; for the same
        // reason it is missing from the failure report's header list.
        auto headerLines = headers;

        if (contentType.isNotEmpty())
            headerLines.add ("Content-Type: " + contentType);

        // Declared after the stream, so it stops watching before the stream goes.
        std::unique_ptr<juce::WebInputStream> stream;
        TransferCanceller canceller;

        // Parameters travel in the query string, also for POST. The request
        // itself is sent whether or not the job is asked to stop (a usage event
        // queued at shutdown still goes out), unless the request stops with its
        // job; the answer is not waited for once the job is asked to stop.
        const auto statusCode = openFollowingRedirects (stream, canceller, stopsWithJob, false, maxRedirects,
                                                        [&] (juce::WebInputStream& s, bool post)
                                                        {
                                                            // Runs for each hop, so an allowed redirect target
                                                            // receives the same headers. The command is set by
                                                            // name because the stream is created without the
                                                            // POST flag here, even for a POST.
                                                            s.withExtraHeaders (headerLines.joinIntoString ("\r\n"))
                                                                .withConnectionTimeout (timeoutMs)
                                                                .withCustomRequestCommand (post ? "POST" : "GET");
                                                        });

        TVKRequestResponse outcome (TVKRequestStatus::NetworkFailure, std::nullopt, std::nullopt);

        // libcurl reports a refused or broken connection as status 0.
        if (statusCode > 0)
        {
            // The body is read for error statuses as well, so the callbacks and the failure report
            // can show what the server said.
            auto text = readResponseText (*stream);
            outcome = TVKRequestResponse (statusCode == 200 ? TVKRequestStatus::Success : TVKRequestStatus::BadStatus,
                                          statusCode, std::move (text));
        }

        // The connection is closed before retryAfter() may start a second attempt.
        canceller.watch (nullptr);
        stream.reset();

        // With stopsWithJob a stop wins over an answer that has already arrived. Otherwise the
        // outcome stands, with as much of the text as was read.
        if (stopsWithJob && isStopRequested())
            return { TVKRequestStatus::EarlyTermination, std::nullopt, std::nullopt };

        if (! retryAfter (outcome))
            return outcome;
    }
}

TVKRequestResponse TVKRequestBase::performDownload()
{
    for (;;)
    {
        auto outcome = downloadOnce();

        // Just BadStatus is offered for a retry; unlike in performWebRequest(), a network failure
        // is returned at once.
        if (outcome.status != TVKRequestStatus::BadStatus || ! retryAfter (outcome))
            return outcome;
    }
}

TVKRequestResponse TVKRequestBase::downloadOnce()
{
    using Status = TVKRequestStatus;
    const TVKRequestResponse earlyTermination (Status::EarlyTermination, std::nullopt, std::nullopt);
    const TVKRequestResponse fileFailure (Status::FileFailure, std::nullopt, std::nullopt);

    // Tested before the disk is touched, so a job that is already stopping leaves an existing
    // target in place.
    if (isStopRequested())
        return earlyTermination;

    const auto folder = targetFile.getParentDirectory();

    // The result is not needed, because checkFolderAccess() decides next whether the folder can be
    // used.
    if (! folder.isDirectory())
        (void) folder.createDirectory();

    if (! checkFolderAccess (targetFile))
        return { Status::PermissionsFailure, std::nullopt, std::nullopt };

    // An earlier file goes first, so that it cannot be mistaken for the new one when the download
    // fails. A link whose destination is gone does not count as an existing file, hence the second
    // test.
    if (targetFile.existsAsFile() || targetFile.isSymbolicLink())
        (void) targetFile.deleteFile();

    // The body goes into a temporary file beside the target, which replaces the
    // target only once every byte is on the disk; the temporary file goes with
    // this scope otherwise.
    auto output = std::make_unique<TVKPlatformFiles::AtomicFileOutput> (targetFile);

    // Checked before connecting, so nothing is requested that could not be stored.
    if (! output->isOk())
    {
        logFor (processor) << TVKLogLevel::error << getLogPrefix() << "cannot write " << targetFile.getFullPathName()
                           << " (" << output->getError() << ")";
        return fileFailure;
    }

    // Declared after the stream, so it stops watching before the stream goes.
    std::unique_ptr<juce::WebInputStream> stream;
    TransferCanceller canceller;
    // The two flags let a stop cancel the transfer from connecting on, and put a POST's parameters
    // in its body. The empty function leaves headers, contentType and timeoutMs out of a download.
    const auto statusCode = openFollowingRedirects (stream, canceller, true, true, maxDownloadRedirects,
                                                    [] (juce::WebInputStream&, bool) {});

    // Nothing of the stream is touched from the other thread past this point.
    const auto finish = [&canceller, &stream] (TVKRequestResponse outcome)
    {
        canceller.watch (nullptr);
        stream.reset();
        return outcome;
    };

    // Comes before the status test: a cancelled connect also gives 0 and would otherwise be
    // reported as NetworkFailure.
    if (isStopRequested())
        return finish (earlyTermination);

    if (statusCode <= 0)
        return finish ({ Status::NetworkFailure, std::nullopt, std::nullopt });

    if (statusCode != 200)
        return finish ({ Status::BadStatus, statusCode, std::nullopt });

    // JUCE returns -1 when the server gives no length, so the tests below must cope with a length
    // that is not known.
    const auto expectedLength = stream->getTotalLength();
    const auto tooLarge = [this]
    {
        logFor (processor) << TVKLogLevel::warn << getLogPrefix() << "download stopped: the answer is longer than "
                           << juce::String (maxDownloadBytes) << " bytes";
        return TVKRequestResponse (TVKRequestStatus::FileFailure, std::nullopt, std::nullopt);
    };

    // Refuses by the announced length before any byte is read; the loop below catches a length
    // that is missing or too low.
    if (expectedLength > maxDownloadBytes)
        return finish (tooLarge());

    juce::HeapBlock<char> block (downloadBlockBytes);
    juce::int64 written = 0;

    while (! stream->isExhausted())
    {
        const auto read = stream->read (block.get(), downloadBlockBytes);

        // Tested before the read result, because a cancelled read can look like the end of the
        // data.
        if (isStopRequested())
            return finish (earlyTermination);

        if (read <= 0)
            break;

        // Tested before writing; reaching the limit exactly is allowed. With a limit of 100,000
        // and three full blocks (98,304 bytes) written, 1,696 more are kept and 1,697 stop the
        // download.
        if (written + read > maxDownloadBytes)
            return finish (tooLarge());

        if (! output->write (block.get(), static_cast<size_t> (read)))
            return finish (fileFailure);

        written += read;
    }

    // A connection that breaks off can end the loop like a complete one. If 50,000 bytes were
    // announced and 32,768 arrived, the outcome is NetworkFailure; without an announced length,
    // isError() alone decides.
    if (stream->isError() || (expectedLength > 0 && written < expectedLength))
        return finish ({ Status::NetworkFailure, std::nullopt, std::nullopt });

    (void) finish ({});

    // Runs before complete() calls onSuccess, so the file is in place when the callback looks for
    // it.
    if (! output->commit())
    {
        logFor (processor) << TVKLogLevel::error << getLogPrefix() << "cannot write " << targetFile.getFullPathName()
                           << " (" << output->getError() << "); nothing was kept";
        return fileFailure;
    }

    return { Status::Success, 200, std::nullopt };
}

void TVKRequestBase::complete (const TVKRequestResponse& result)
{
    // Stored first: the callbacks, the failure log and the connection report below all read
    // response.
    response = result;
    logFor (processor) << TVKLogLevel::trace << getLogPrefix() << "completed with status " << result.status
                       << "; dispatching callbacks";

    // Both must be set; with just one of them, neither runs.
    if (onSuccess && onFailure)
    {
        if (response->hasCode (200))
            onSuccess (*response);
        else
            onFailure (*response);
    }

    // Set after the callbacks return, so another thread that sees 2 can rely on response and on
    // the callbacks being done. The failure log and the connection report may still follow.
    state = 2;

    // Logged before the connection state changes, so the failure that loses the connection is
    // still a warning and the ones after it are quiet.
    if (! response->hasCode (200))
        writeFailureLog();

    // A stopped job does not report, because an exchange broken off on purpose says nothing about
    // the network.
    if (! isStopRequested() && processor != nullptr)
        if (auto* requestManager = processor->getRequestManager())
            requestManager->updateConnectionState (*this, *response);
}

void TVKRequestBase::writeFailureLog()
{
    auto* requestManager = processor != nullptr ? processor->getRequestManager() : nullptr;
    // Quiet needs a known, lost connection and a failure that fits it. A 404 during an outage is
    // still logged as a warning.
    const bool quiet = requestManager != nullptr && requestManager->hasConnectionState() &&
                       ! requestManager->isConnected() &&
                       (response->status == TVKRequestStatus::NetworkFailure || response->hasCode (503));
    const auto level = quiet ? TVKLogLevel::debug : TVKLogLevel::warn;

    const auto filterLevel =
        processor != nullptr ? processor->getLogger()->getLogLevel() : static_cast<int> (TVKLogLevel::info);

    // A filter value at or above info gets the one-line form, as does a request without a
    // processor; a lower value gets the full report.
    if (filterLevel >= static_cast<int> (TVKLogLevel::info))
    {
        auto stream = logFor (processor);
        stream << level << getLogPrefix() << "request failed. status=" << response->status;

        if (response->code.has_value())
            stream << " code=" << *response->code;

        return;
    }

    logFor (processor) << level << makeFailureReport();
}

juce::String TVKRequestBase::makeQueryText (const juce::StringPairArray& parameters)
{
    auto object = nlohmann::json::object();

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto key = parameters.getAllKeys()[i];
        // Replaced before the JSON is built, so the secret does not enter the text at all.
        const auto value = TVKWebAddress::isSecretName (key) ? juce::String (TVKWebAddress::filteredValue)
                                                             : parameters.getAllValues()[i];
        object[key.toStdString()] = value.toStdString();
    }

    // A value with a line feed is printed over two lines. That makes the text easier to read, but
    // it is then no longer valid JSON.
    return toJuceString (dumpJson (object, jsonIndent)).replace ("\\n", "\n");
}

juce::String TVKRequestBase::makeFailureReport() const
{
    // Allows a report before the request has run; it then shows Unknown without a code.
    const auto outcome = response.value_or (TVKRequestResponse());
    juce::String block;
    block << ruleLine << "\n"
          << "==================  BEGIN REQUEST FAILURE  ==================\n"
          << "RID: " << requestID << "\n"
          << "Name: " << name << "\n"
          << "Status: \"" << getRequestStatusName (outcome.status) << "\"";

    if (outcome.code.has_value())
        block << " Code: " << *outcome.code;

    block << "\n"
          << "Endpoint: " << TVKWebAddress::redactUrl (endpoint) << "\n";

    if (! headers.isEmpty())
    {
        auto lines = nlohmann::json::array();

        for (const auto& line : headers)
            lines.push_back (redactHeaderLine (line).toStdString());

        block << "Extra Headers: " << toJuceString (dumpJson (lines, jsonIndent)) << "\n";
    }

    const auto queryText = makeQueryText (queryParameters);

    if (queryText.isNotEmpty())
        block << "Query Parameters:\n" << queryText << "\n";

    if (postBody.isNotEmpty())
        block << "Post Body Data:\n" << postBody << "\n";

    // Downloads and unanswered requests have no text and get the fixed sentence.
    block << "Response Text: " << (outcome.text.has_value() ? *outcome.text : juce::String ("No response text."))
          << "\n"
          << "==================   END REQUEST FAILURE   ==================\n"
          << ruleLine << "\n";
    return block;
}

//==============================================================================
TVKPingTestRequest::TVKPingTestRequest (TVKProcessorInterface* processorInterface)
    : TVKRequestBase ("Ping Test", processorInterface)
{
    // When the host is empty, the endpoint is the bare path. It contains no "://", so the ping
    // ends as not sent with a debug line.
    endpoint = TVKWebAddress::getApiHost (processorInterface) + "/api/v1/health";
    kind = 0;
    // Suppresses the issue shown to the user; the state change and its message still go out.
    suppressesConnectionNotices = true;
    onSuccess = [] (const TVKRequestResponse&) {};
    onFailure = [] (const TVKRequestResponse&) {};
}
