#pragma once

// A JACK client of the bench's own that plays a voice over and over into
// another client's inputs, as a vocalist's microphone feeds an app.
#include <atomic>
#include <string>
#include <vector>

struct _jack_client;
struct _jack_port;

namespace orvia::bench
{
/** Two output ports ("out_1", "out_2") carrying the same mono voice in a
    loop from the start of the buffer, or silence when the buffer is empty.

    Threads: made, connected and closed on one thread; JACK's process thread
    only reads the buffer and moves the play position (no allocation, lock
    or system call there). */
class JackLoop
{
public:
    /** Joins the JACK server of that name, retrying while it comes up for
        up to `timeoutMs`. */
    JackLoop (const std::string& serverName, std::vector<float> voice, int timeoutMs);
    ~JackLoop();

    [[nodiscard]] bool isOpen() const noexcept { return client != nullptr; }
    [[nodiscard]] const std::string& getError() const noexcept { return error; }

    /** Whether the server has a port of that full name ("client:port"). */
    [[nodiscard]] bool hasPort (const std::string& portName) const;

    /** Connects out_1 and out_2 to the two ports; true once both show as
        connected, within `timeoutMs`. */
    [[nodiscard]] bool connectTo (const std::string& left, const std::string& right, int timeoutMs);

    /** Whether out_1 and out_2 are still connected to something. */
    [[nodiscard]] bool isConnected() const;

    /** Samples played since the client started. */
    [[nodiscard]] long long getFramesPlayed() const noexcept { return framesPlayed.load(); }

    JackLoop (const JackLoop&) = delete;
    JackLoop& operator= (const JackLoop&) = delete;

private:
    static int processCallback (unsigned int numFrames, void* self);
    void play (unsigned int numFrames);

    std::vector<float> voice;
    size_t position = 0;
    std::atomic<long long> framesPlayed { 0 };
    _jack_client* client = nullptr;
    _jack_port* outputs[2] {};
    std::string error;
};
} // namespace orvia::bench
