/*
 * Runs a small HTTP server on the loopback interface, so that tests can answer real requests with
 * scripted replies and look at what was sent. A background thread accepts one connection at a
 * time, reads the request, records it, asks the handler for a reply and writes that back, with a
 * delay, a slow rate or no answer at all if the reply says so. The test's thread swaps the handler
 * and copies the records under the same lock. Destroying the server stops the thread.
 */
#include "support/LoopbackHttpServer.h"

#include <cerrno>
#include <cstdlib>

#include <sys/socket.h>

namespace orvia::test
{
namespace
{
constexpr const char* loopbackAddress = "127.0.0.1";
// Limits each single wait, not the whole transfer: a client that keeps sending something is never
// cut off.
constexpr int readWaitMs = 2000;
constexpr int maxHeaderBytes = 64 * 1024;
// Waits are split into pieces this long so that the thread notices a stop request quickly.
constexpr int waitSliceMs = 10;

// HTTP clients such as libcurl take their proxy from these variables, and a proxy would keep
// requests from reaching the loopback server. The change covers the whole process and is not
// undone.
void connectDirectly()
{
    for (const auto* name : { "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        ::unsetenv (name);

    ::setenv ("no_proxy", "127.0.0.1,localhost,::1", 1);
    ::setenv ("NO_PROXY", "127.0.0.1,localhost,::1", 1);
}

juce::String reasonFor (int status)
{
    switch (status)
    {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Returns true only once all `count` bytes have arrived, since one read may deliver fewer. A
// timeout, an error or a connection closed early gives false.
bool readBytes (juce::StreamingSocket& socket, void* destination, int count)
{
    auto* bytes = static_cast<char*> (destination);

    while (count > 0)
    {
        if (socket.waitUntilReady (true, readWaitMs) != 1)
            return false;

        const auto read = socket.read (bytes, count, false);

        if (read <= 0)
            return false;

        bytes += read;
        count -= read;
    }

    return true;
}

// Without MSG_NOSIGNAL a client that has hung up would end the test process.
bool writeBytes (juce::StreamingSocket& socket, const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto sent = ::send (socket.getRawSocketHandle(), bytes, numBytes, MSG_NOSIGNAL);

        // The accepted socket does not block: a full send buffer waits for the client.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        {
            if (socket.waitUntilReady (false, readWaitMs) != 1)
                return false;

            continue;
        }

        if (sent <= 0)
            return false;

        // send() may take only part of the data, so the loop goes on from the first byte not yet
        // sent.
        bytes += sent;
        numBytes -= static_cast<size_t> (sent);
    }

    return true;
}

void writeText (juce::StreamingSocket& socket, const juce::String& text)
{
    // sizeInBytes() includes the terminating null, which must not go out on the wire.
    const auto utf8 = text.toUTF8();
    (void) writeBytes (socket, utf8.getAddress(), utf8.sizeInBytes() - 1);
}
} // namespace

// The first pair with a matching name wins. A missing parameter and one without a value both give
// an empty string.
juce::String HttpRequestRecord::getQueryParameter (const juce::String& name) const
{
    juce::StringArray pairs;
    pairs.addTokens (query, "&", "");

    for (const auto& pair : pairs)
        if (juce::URL::removeEscapeChars (pair.upToFirstOccurrenceOf ("=", false, false)) == name)
            return juce::URL::removeEscapeChars (pair.fromFirstOccurrenceOf ("=", false, false).replace ("+", " "));

    return {};
}

HttpReply HttpReply::text (int status, const juce::String& body)
{
    HttpReply reply;
    reply.status = status;
    // The size is taken in UTF-8 bytes, because Content-Length is later computed from this block
    // and not from the number of characters.
    reply.body.append (body.toRawUTF8(), body.getNumBytesAsUTF8());
    return reply;
}

HttpReply HttpReply::redirect (int status, const juce::String& location)
{
    HttpReply reply;
    reply.status = status;
    reply.headers.set ("Location", location);
    return reply;
}

//==============================================================================
class LoopbackHttpServer::ServerThread final : public juce::Thread
{
public:
    explicit ServerThread (Handler handlerToUse) : juce::Thread ("Loopback HTTP"), handler (std::move (handlerToUse)) {}

    // The order matters: the exit flag is set first, then closing the listener wakes the thread
    // from its wait for a connection, and the loop finds the flag set. stopThread() then gives it
    // up to five seconds to finish.
    ~ServerThread() override
    {
        signalThreadShouldExit();
        listener.close();
        stopThread (5000);
    }

    // Port 0 lets the system pick a free one, which getBoundPort() then reports. The thread starts
    // only if the listener could be opened.
    bool listen()
    {
        if (! listener.createListener (0, loopbackAddress))
            return false;

        startThread();
        return true;
    }

    int getBoundPort() const { return listener.getBoundPort(); }

    void setHandler (Handler handlerToUse)
    {
        const juce::ScopedLock lock (recordLock);
        handler = std::move (handlerToUse);
    }

    // Returns a copy, so that the caller can go through it while the server adds more.
    std::vector<HttpRequestRecord> getRequests() const
    {
        const juce::ScopedLock lock (recordLock);
        return requests;
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            // The caller owns the accepted socket, hence the unique_ptr.
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

            // No connection came, for instance because the listener was closed; the loop condition
            // decides whether to go on.
            if (client == nullptr)
                continue;

            serve (*client);
            client->close();
        }
    }

    // Fills the record from the socket; false means that the request was incomplete and should be
    // forgotten.
    bool readRequest (juce::StreamingSocket& socket, HttpRequestRecord& record)
    {
        juce::MemoryBlock head;

        // Reads byte by byte up to the blank line, so that no part of the body is swallowed with
        // the head.
        while (head.toString().indexOf ("\r\n\r\n") < 0)
        {
            char byte = 0;

            if (head.getSize() > static_cast<size_t> (maxHeaderBytes) || ! readBytes (socket, &byte, 1))
                return false;

            head.append (&byte, 1);
        }

        juce::StringArray lines;
        lines.addLines (head.toString().upToFirstOccurrenceOf ("\r\n\r\n", false, false));

        if (lines.isEmpty())
            return false;

        const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", "");
        record.method = requestLine[0];
        record.path = requestLine[1].upToFirstOccurrenceOf ("?", false, false);
        record.query = requestLine[1].fromFirstOccurrenceOf ("?", false, false);

        for (int i = 1; i < lines.size(); ++i)
            record.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                lines[i].fromFirstOccurrenceOf (":", false, false).trim());

        // Such a client holds its body back until it gets this line, so it has to be sent before
        // the body is read.
        if (record.headers["Expect"].equalsIgnoreCase ("100-continue"))
            writeText (socket, "HTTP/1.1 100 Continue\r\n\r\n");

        // A missing or non-numeric length reads as 0 and leaves the body empty.
        const auto length = record.headers["Content-Length"].getIntValue();

        if (length > 0)
        {
            record.body.setSize (static_cast<size_t> (length));
            return readBytes (socket, record.body.getData(), length);
        }

        return true;
    }

    void serve (juce::StreamingSocket& socket)
    {
        HttpRequestRecord record;

        if (! readRequest (socket, record))
            return;

        Handler current;
        {
            const juce::ScopedLock lock (recordLock);
            // Recorded before the handler runs, so a client that has its reply will also find its
            // request in the list.
            requests.push_back (record);
            current = handler;
        }

        // Called outside the lock, so a slow handler does not block getRequests() or setHandler()
        // on other threads. Without a handler the default reply is sent.
        const auto reply = current ? current (record) : HttpReply();

        // Rounds up to whole slices: a delay of 25 ms takes three waits of 10 ms.
        for (int waited = 0; waited < reply.delayMs && ! threadShouldExit(); waited += waitSliceMs)
            wait (waitSliceMs);

        // The caller closes the socket next, so the client sees the connection end without even a
        // status line.
        if (reply.closeWithoutAnswer || threadShouldExit())
            return;

        juce::String head = "HTTP/1.1 " + juce::String (reply.status) + " " + reasonFor (reply.status) +
                            "\r\nContent-Type: application/json\r\n";

        // Without this header the client can tell the end of the body only by the connection
        // closing.
        if (! reply.withoutLength)
            head << "Content-Length: " << juce::String (static_cast<juce::int64> (reply.body.getSize())) << "\r\n";

        for (int i = 0; i < reply.headers.size(); ++i)
            head << reply.headers.getAllKeys()[i] << ": " << reply.headers.getAllValues()[i] << "\r\n";

        writeText (socket, head + "Connection: close\r\n\r\n");

        if (reply.bytesPerSecond <= 0)
        {
            (void) writeBytes (socket, reply.body.getData(), reply.body.getSize());
            return;
        }

        // A piece every slice, at the rate asked for.
        const auto pieceBytes = static_cast<size_t> (juce::jmax (1, reply.bytesPerSecond * waitSliceMs / 1000));
        const auto* bytes = static_cast<const char*> (reply.body.getData());

        // At 50000 bytes per second a piece is 50000 * 10 / 1000 = 500 bytes. At 50 the division
        // gives 0, which is raised to 1; otherwise `sent` would never grow and the loop would not
        // end.
        for (size_t sent = 0; sent < reply.body.getSize() && ! threadShouldExit(); sent += pieceBytes)
        {
            // The last piece is cut to what is left: with 1200 bytes in pieces of 500 it is 200.
            if (! writeBytes (socket, bytes + sent, juce::jmin (pieceBytes, reply.body.getSize() - sent)))
                return;

            wait (waitSliceMs);
        }
    }

    juce::StreamingSocket listener;
    Handler handler;
    std::vector<HttpRequestRecord> requests;
    juce::CriticalSection recordLock;
};

//==============================================================================
LoopbackHttpServer::LoopbackHttpServer (Handler handler) : thread (std::make_unique<ServerThread> (std::move (handler)))
{
    // Done before listen() starts the thread, because changing the environment while another
    // thread may read it is not thread-safe.
    connectDirectly();

    if (thread->listen())
        port = thread->getBoundPort();
}

// Defined here because destroying the unique_ptr needs the complete ServerThread, which only this
// source file defines.
LoopbackHttpServer::~LoopbackHttpServer() = default;

void LoopbackHttpServer::setHandler (Handler handler)
{
    thread->setHandler (std::move (handler));
}

juce::String LoopbackHttpServer::getOrigin() const
{
    return juce::String ("http://") + loopbackAddress + ":" + juce::String (port);
}

std::vector<HttpRequestRecord> LoopbackHttpServer::getRequests() const
{
    return thread->getRequests();
}

int LoopbackHttpServer::getNumRequests() const
{
    return static_cast<int> (getRequests().size());
}

std::vector<HttpRequestRecord> LoopbackHttpServer::getRequestsTo (const juce::String& path) const
{
    std::vector<HttpRequestRecord> matching;

    // Compares the path without its query, so "/a?x=1" is found under "/a".
    for (const auto& record : getRequests())
        if (record.path == path)
            matching.push_back (record);

    return matching;
}

// Lets the system assign a port and gives it up at once, so that a connection to it is refused.
// Nothing reserves the port afterwards, so it should be used soon. Returns 0 if no listener could
// be opened.
int LoopbackHttpServer::findClosedPort()
{
    juce::StreamingSocket probe;

    if (! probe.createListener (0, loopbackAddress))
        return 0;

    const auto closedPort = probe.getBoundPort();
    probe.close();
    return closedPort;
}
} // namespace orvia::test
