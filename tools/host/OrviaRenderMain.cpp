/*
 * Turns the process arguments into checked UTF-8 strings, hands them to the option parser and then
 * runs the render, returning its exit code to the shell. Both steps report through small adapters
 * over the standard streams, which let JUCE code write to the console.
 */
#include <iostream>

#include "TVKOfflineRender.h"
#include "parameters/TVKTextInput.h"

namespace
{
// Writes to a standard stream without buffering surprises.
class StdStream final : public juce::OutputStream
{
public:
    explicit StdStream (std::ostream& target) : stream (target) {}
    void flush() override { stream.flush(); }
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return 0; }
    bool write (const void* data, size_t numBytes) override
    {
        stream.write (static_cast<const char*> (data), static_cast<std::streamsize> (numBytes));
        return true;
    }

private:
    std::ostream& stream;
};
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    StdStream out (std::cout), err (std::cerr);

    // JUCE's string constructor cannot take bytes that are not UTF-8.
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
    {
        if (! TVKTextInput::isValidUtf8 (argv[i]))
        {
            err << "error: argument " << juce::String (i) << " is not UTF-8 text\n";
            return TVKOfflineRender::exitUsage;
        }

        arguments.add (juce::String::fromUTF8 (argv[i]));
    }

    TVKOfflineRender::Options options;
    options.showProgress = true;

    if (const auto error = TVKOfflineRender::parseArguments (arguments, options); error.isNotEmpty())
    {
        // The parser returns the usage text through the same string as its errors, so the
        // arguments are searched again to tell a request for help, printed to standard output with
        // exit code 0, from a mistake.
        const auto isHelp = arguments.contains ("--help") || arguments.contains ("-h");
        (isHelp ? out : err) << error;
        return isHelp ? 0 : TVKOfflineRender::exitUsage;
    }

    return TVKOfflineRender::run (options, out, err).exitCode;
}
