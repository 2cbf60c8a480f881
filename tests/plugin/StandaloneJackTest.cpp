#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

#include "support/TestEnvironment.h"

// The standalone app's audio device types as a Linux musician meets them: ALSA
// first (the default), JACK beside it. The JACK cases run against a dummy JACK
// server of their own (`jackd -d dummy`) when jackd is installed.
namespace
{
constexpr int serverTimeoutMs = 10000;
constexpr int callbackTimeoutMs = 20000;
constexpr double serverRate = 44100.0;

juce::File findOnPath (const juce::String& program)
{
    for (const auto& folder :
         juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (const auto candidate = juce::File (folder).getChildFile (program); candidate.existsAsFile())
            return candidate;

    return {};
}

// A dummy JACK server under a name of its own, which this process's JACK
// clients (and the processes it starts) reach through JACK_DEFAULT_SERVER.
// It is ended with SIGTERM, on which jackd clears its entry in the system's
// server registry. A jackd that was killed outright (a test run cut short)
// leaves its entry, and the registry holds eight: such an entry is reclaimed
// only by a server of the same name, so the names come from a small fixed set,
// tried in turn until one is free.
class DummyJackServer
{
public:
    // Its "system" client stands for a device with this many inputs (capture ports).
    explicit DummyJackServer (int numCapturePorts = 2) : capturePorts (numCapturePorts)
    {
        const auto jackd = findOnPath ("jackd");
        if (! jackd.existsAsFile())
            return;

        installed = true;
        ::setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);

        for (int slot = 0; slot < 6 && ! started; ++slot)
            start (jackd, "orvia-test-" + juce::String (slot));

        if (started)
            ::setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
    }

    ~DummyJackServer()
    {
        if (started)
        {
            ::kill (pid, SIGTERM);

            for (int waited = 0; waited < serverTimeoutMs && ::waitpid (pid, nullptr, WNOHANG) == 0; waited += 10)
                juce::Thread::sleep (10);

            if (::waitpid (pid, nullptr, WNOHANG) == 0)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
            }
        }

        ::unsetenv ("JACK_DEFAULT_SERVER");
    }

    [[nodiscard]] bool isInstalled() const { return installed; }
    [[nodiscard]] bool isRunning() const { return started && ::waitpid (pid, nullptr, WNOHANG) == 0; }

    // The clients the server lists by their ports, after a fresh scan (JUCE's
    // scan leaves out clients named as this program's own).
    juce::StringArray scanClients (juce::AudioIODeviceType& jack) const
    {
        jack.scanForDevices();
        return jack.getDeviceNames (false);
    }

    // Every port of the server, as jack_lsp lists them ("client:port").
    juce::String listPorts() const
    {
        const auto lsp = findOnPath ("jack_lsp");
        juce::ChildProcess process;
        if (! lsp.existsAsFile() || ! process.start (lsp.getFullPathName()))
            return {};

        return process.readAllProcessOutput();
    }

    // The ports connected to a port, as jack_lsp -c lists them (each indented
    // under the port it is connected to).
    juce::StringArray connectionsOf (const juce::String& port) const
    {
        const auto lsp = findOnPath ("jack_lsp");
        juce::ChildProcess process;
        if (! lsp.existsAsFile() || ! process.start (juce::StringArray { lsp.getFullPathName(), "-c" }))
            return {};

        juce::StringArray connected;
        auto under = false;

        for (const auto& line : juce::StringArray::fromLines (process.readAllProcessOutput()))
        {
            if (! line.startsWithChar (' ') && ! line.startsWithChar ('\t'))
                under = line == port;
            else if (under)
                connected.add (line.trim());
        }

        return connected;
    }

private:
    // Starts jackd under the name; false (and nothing left running) when the
    // name is taken by a live server or jackd gives up at once.
    void start (const juce::File& jackd, const juce::String& serverName)
    {
        // A loaded machine must not time its clients out (the default allows them 500 ms).
        const juce::StringArray arguments { jackd.getFullPathName(),
                                            "--no-realtime",
                                            "--timeout",
                                            "10000",
                                            "-n",
                                            serverName,
                                            "-d",
                                            "dummy",
                                            "-C",
                                            juce::String (capturePorts),
                                            "-r",
                                            juce::String (static_cast<int> (serverRate)),
                                            "-p",
                                            "256" };
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.toRawUTF8()));
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const auto spawned = ::posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);

        if (! spawned)
            return;

        // Up when it has made its socket; refused when it exits first. A
        // socket that was there before it started is another binary's live
        // server (test binaries run side by side) or a killed one's: the name
        // is ours only once our server has made it anew.
        const auto socket = "/dev/shm/jack_" + serverName + "_" + juce::String ((int) ::getuid()) + "_0";
        const auto inodeOfSocket = [&socket]
        {
            struct stat info
            {
            };
            return ::stat (socket.toRawUTF8(), &info) == 0 ? info.st_ino : ino_t {};
        };
        const auto earlier = inodeOfSocket();

        for (int waited = 0;; waited += 10)
        {
            if (::waitpid (pid, nullptr, WNOHANG) != 0)
                return;

            if (const auto now = inodeOfSocket(); now != ino_t {} && now != earlier)
                break;

            if (waited >= serverTimeoutMs)
            {
                ::kill (pid, SIGTERM);
                ::waitpid (pid, nullptr, 0);
                return;
            }

            juce::Thread::sleep (10);
        }

        name = serverName;
        started = true;
    }

    juce::String name;
    int capturePorts = 2;
    pid_t pid = 0;
    bool installed = false, started = false;
};

std::unique_ptr<juce::AudioIODeviceType> takeType (juce::OwnedArray<juce::AudioIODeviceType>& types,
                                                   const juce::String& typeName)
{
    for (int i = 0; i < types.size(); ++i)
        if (types[i]->getTypeName() == typeName)
            return std::unique_ptr<juce::AudioIODeviceType> (types.removeAndReturn (i));

    return {};
}

class CountingCallback final : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int channel = 0; channel < numOutputs; ++channel)
            if (outputs[channel] != nullptr)
                juce::FloatVectorOperations::clear (outputs[channel], numSamples);

        ++callbacks;
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::atomic<int> callbacks { 0 };
};

TEST (StandaloneAudioDevices, OffersAlsaFirstAndJackBesideIt)
{
    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes (types);

    juce::StringArray names;
    for (auto* type : types)
        names.add (type->getTypeName());

    ASSERT_GE (names.size(), 2) << names.joinIntoString (", ");
    EXPECT_EQ (names[0], "ALSA") << "the default type";
    EXPECT_TRUE (names.contains ("JACK")) << names.joinIntoString (", ");
}

TEST (StandaloneAudioDevices, JackPlaysThroughADummyServer)
{
    DummyJackServer server;
    if (! server.isInstalled())
        GTEST_SKIP() << "jackd is not installed";

    ASSERT_TRUE (server.isRunning());

    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes (types);
    auto jack = takeType (types, "JACK");
    ASSERT_NE (jack, nullptr);

    // The server's own ports stand for its hardware, as a client named "system".
    juce::StringArray clients;
    EXPECT_TRUE (orvia::test::pumpUntil (
        [&]
        {
            clients = server.scanClients (*jack);
            return clients.contains ("system");
        },
        serverTimeoutMs))
        << clients.joinIntoString (", ");

    std::unique_ptr<juce::AudioIODevice> device (jack->createDevice ("system", "system"));
    ASSERT_NE (device, nullptr);

    juce::BigInteger stereo;
    stereo.setRange (0, 2, true);
    const auto error = device->open (stereo, stereo, serverRate, 256);
    ASSERT_TRUE (error.isEmpty()) << error;
    EXPECT_EQ (device->getCurrentSampleRate(), serverRate);

    CountingCallback callback;
    device->start (&callback);
    EXPECT_TRUE (orvia::test::pumpUntil ([&] { return callback.callbacks.load() >= 8; }, callbackTimeoutMs));
    device->stop();
    device->close();
}

#ifdef ORVIA_STANDALONE_EXECUTABLE
// The built app, started with JACK's "system" device chosen for its input and
// output in its audio settings (what its settings dialog stores); ended, and
// its settings file put back, when this goes.
class AppOnJack
{
public:
    AppOnJack()
    {
        previous = settingsFile.loadFileAsString();
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile settings (settingsFile, options);
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "JACK");
        setup.setAttribute ("audioOutputDeviceName", "system");
        setup.setAttribute ("audioInputDeviceName", "system");
        settings.setValue ("audioSetup", &setup);
        saved = settings.saveIfNeeded();
        started = saved && app.start (juce::StringArray (juce::String (ORVIA_STANDALONE_EXECUTABLE)), 0);
    }

    ~AppOnJack()
    {
        if (started)
        {
            app.kill();
            app.waitForProcessToFinish (serverTimeoutMs);
        }

        if (previous.isEmpty())
            settingsFile.deleteFile();
        else
            settingsFile.replaceWithText (previous);
    }

    [[nodiscard]] bool isRunning() const { return saved && started; }

private:
    const juce::File settingsFile { "~/.config/Orvia.settings" };
    juce::String previous;
    juce::ChildProcess app;
    bool saved = false, started = false;
};

// The app started with JACK chosen in its audio settings joins the server as
// a client of its own.
TEST (StandaloneAudioDevices, TheAppJoinsJackWhenItIsChosen)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the app opens its window on an X display (./orvia test starts a virtual one)";

    DummyJackServer server;
    if (! server.isInstalled())
        GTEST_SKIP() << "jackd is not installed";

    ASSERT_TRUE (server.isRunning());

    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes (types);
    auto jack = takeType (types, "JACK");
    ASSERT_NE (jack, nullptr);
    ASSERT_TRUE (
        orvia::test::pumpUntil ([&] { return server.scanClients (*jack).contains ("system"); }, serverTimeoutMs));

    AppOnJack app;
    ASSERT_TRUE (app.isRunning());

    juce::String ports;
    EXPECT_TRUE (orvia::test::pumpUntil (
        [&]
        {
            ports = server.listPorts();
            return ports.contains ("Orvia:");
        },
        serverTimeoutMs * 3))
        << ports;
}

// A device with four inputs: the app takes all four, its main input from the
// first two and its sidechain (External's carrier) from inputs 3 and 4.
TEST (StandaloneAudioDevices, TheAppTakesAFourInputDevicesInputsThreeAndFourForItsSidechain)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "the app opens its window on an X display (./orvia test starts a virtual one)";

    constexpr int fourInputs = 4;
    DummyJackServer server (fourInputs);
    if (! server.isInstalled())
        GTEST_SKIP() << "jackd is not installed";

    ASSERT_TRUE (server.isRunning());

    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes (types);
    auto jack = takeType (types, "JACK");
    ASSERT_NE (jack, nullptr);
    ASSERT_TRUE (
        orvia::test::pumpUntil ([&] { return server.scanClients (*jack).contains ("system"); }, serverTimeoutMs));

    AppOnJack app;
    ASSERT_TRUE (app.isRunning());

    for (int input = 1; input <= fourInputs; ++input)
    {
        const auto port = "Orvia:in_" + juce::String (input);
        const auto capture = "system:capture_" + juce::String (input);
        juce::StringArray connected;
        EXPECT_TRUE (orvia::test::pumpUntil (
            [&]
            {
                connected = server.connectionsOf (port);
                return connected.contains (capture);
            },
            serverTimeoutMs * 3))
            << port << ": " << connected.joinIntoString (", ");
    }
}
#endif
} // namespace
