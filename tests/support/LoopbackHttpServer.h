#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

namespace orvia::test
{
// One request as the server received it.
struct HttpRequestRecord
{
    juce::String method;
    juce::String path;  // without the query
    juce::String query; // the text after "?", undecoded
    juce::StringPairArray headers;
    juce::MemoryBlock body;

    [[nodiscard]] juce::String getBodyText() const { return body.toString(); }
    [[nodiscard]] juce::String getQueryParameter (const juce::String& name) const;
};

// What the server answers; by default 200 with an empty body.
struct HttpReply
{
    int status = 200;
    juce::MemoryBlock body;
    // Waits this long before answering (cut short when the server stops).
    int delayMs = 0;
    // Closes the connection without any answer.
    bool closeWithoutAnswer = false;
    // Header lines added to the answer ("Location" for a redirect).
    juce::StringPairArray headers;
    // Sends the body at this rate, in small pieces (0: all at once); stops
    // when the client hangs up or the server stops.
    int bytesPerSecond = 0;
    // Leaves out Content-Length: the body ends when the connection closes.
    bool withoutLength = false;

    static HttpReply text (int status, const juce::String& body);
    static HttpReply redirect (int status, const juce::String& location);
};

// A small HTTP/1.1 server on 127.0.0.1 at a free port, started by the test
// that owns it; it answers every request through the handler (called on the
// server's own thread, one connection after the other) and closes each
// connection after its answer. Loopback only: nothing here reaches another
// address, and the proxy variables are cleared so that libcurl connects
// directly.
class LoopbackHttpServer
{
public:
    using Handler = std::function<HttpReply (const HttpRequestRecord&)>;

    explicit LoopbackHttpServer (Handler handler = {});
    ~LoopbackHttpServer();

    void setHandler (Handler handler);

    [[nodiscard]] int getPort() const noexcept { return port; }
    // "http://127.0.0.1:<port>".
    [[nodiscard]] juce::String getOrigin() const;

    [[nodiscard]] std::vector<HttpRequestRecord> getRequests() const;
    [[nodiscard]] int getNumRequests() const;
    // Requests whose path is the given one.
    [[nodiscard]] std::vector<HttpRequestRecord> getRequestsTo (const juce::String& path) const;

    // A loopback port that nothing listens on: connections to it are refused.
    [[nodiscard]] static int findClosedPort();

private:
    class ServerThread;

    int port = 0;
    std::unique_ptr<ServerThread> thread;
};
} // namespace orvia::test
