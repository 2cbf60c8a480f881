/*
 * Plays a looped mono voice through a JACK client with two output ports. The constructor joins the
 * server, registers the ports and activates the client; from then on JACK's process thread calls
 * processCallback, which hands each period to play. connectTo is a separate step for the owner
 * once the target ports exist. When joining or starting fails, the client stays null with the
 * reason in error, and the queries and connectTo answer false.
 */
#include "BenchJackLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include <jack/jack.h>

namespace orvia::bench
{
namespace
{
constexpr int retryMs = 100;
constexpr const char* clientName = "orvia-bench-voice";

// The library reports every failed attempt to join a server that is still
// coming up; the bench says what failed itself.
void quiet (const char*) {}
} // namespace

JackLoop::JackLoop (const std::string& serverName, std::vector<float> voiceToPlay, int timeoutMs)
    : voice (std::move (voiceToPlay))
{
    jack_set_error_function (quiet);
    jack_set_info_function (quiet);
    // JackNoStartServer keeps the library from launching a server itself; JackServerName makes it
    // read the extra name argument of jack_client_open.
    const auto options = static_cast<jack_options_t> (JackNoStartServer | JackServerName);

    // The first attempt is made even with a timeout of 0; 250 gives three, at 0, 100 and 200. Only
    // the pauses are counted, not the time spent in the calls.
    for (int waited = 0; client == nullptr && waited <= timeoutMs; waited += retryMs)
    {
        jack_status_t status {};
        client = jack_client_open (clientName, options, &status, serverName.c_str());

        if (client == nullptr)
            std::this_thread::sleep_for (std::chrono::milliseconds (retryMs));
    }

    if (client == nullptr)
    {
        error = "the voice's JACK client could not join the server " + serverName;
        return;
    }

    outputs[0] = jack_port_register (client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    outputs[1] = jack_port_register (client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);

    // The order matters: the callback can run as soon as the client is active, and play needs both
    // ports by then.
    if (outputs[0] == nullptr || outputs[1] == nullptr ||
        jack_set_process_callback (client, processCallback, this) != 0 || jack_activate (client) != 0)
    {
        error = "the voice's JACK client could not start";
        jack_client_close (client);
        // Null again, so the destructor does not close the client a second time.
        client = nullptr;
    }
}

JackLoop::~JackLoop()
{
    if (client != nullptr)
    {
        // Takes the client out of the process graph first, so no callback is using the voice while
        // the members are destroyed.
        jack_deactivate (client);
        jack_client_close (client);
    }
}

bool JackLoop::hasPort (const std::string& portName) const
{
    return client != nullptr && jack_port_by_name (client, portName.c_str()) != nullptr;
}

bool JackLoop::connectTo (const std::string& left, const std::string& right, int timeoutMs)
{
    if (client == nullptr)
        return false;

    const std::pair<jack_port_t*, std::string> wanted[] { { outputs[0], left }, { outputs[1], right } };

    // A connection shows in this client's view of the graph a little after
    // the server made it; a port of a client that is not active yet refuses.
    for (int waited = 0; waited <= timeoutMs; waited += retryMs)
    {
        auto connected = true;

        // Only missing connections are requested, and the result is ignored because the next pass
        // looks again. Success therefore takes a later pass; a timeout of 0 succeeds only if both
        // were connected already.
        for (const auto& [port, target] : wanted)
            if (jack_port_connected_to (port, target.c_str()) == 0)
            {
                connected = false;
                (void) jack_connect (client, jack_port_name (port), target.c_str());
            }

        if (connected)
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (retryMs));
    }

    return false;
}

bool JackLoop::isConnected() const
{
    return client != nullptr && jack_port_connected (outputs[0]) > 0 && jack_port_connected (outputs[1]) > 0;
}

int JackLoop::processCallback (unsigned int numFrames, void* self)
{
    static_cast<JackLoop*> (self)->play (numFrames);
    return 0;
}

void JackLoop::play (unsigned int numFrames)
{
    auto* left = static_cast<float*> (jack_port_get_buffer (outputs[0], numFrames));
    auto* right = static_cast<float*> (jack_port_get_buffer (outputs[1], numFrames));

    if (voice.empty())
    {
        std::fill_n (left, numFrames, 0.0f);
    }
    else
    {
        for (unsigned int done = 0; done < numFrames;)
        {
            // Copies up to the end of the period or of the voice, whichever is nearer. With 1000
            // samples, position 900 and a period of 256, it copies 100, wraps to 0, then copies
            // 156 and stops at position 156.
            const auto run = std::min<size_t> (numFrames - done, voice.size() - position);
            std::copy_n (voice.data() + position, run, left + done);
            done += static_cast<unsigned int> (run);
            position = (position + run) % voice.size();
        }
    }

    std::copy_n (left, numFrames, right);
    framesPlayed += numFrames;
}
} // namespace orvia::bench
