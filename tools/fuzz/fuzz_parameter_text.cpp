// Typed parameter texts and the effects bank's routing text, as hosts and
// preset files hand them over: any bytes. The bytes up to the first zero go,
// as a string holding exactly them, to every converter kind of the catalogue
// (directly and through its parameter, as a VST2 host's text arrives) and to
// the routing reader; read as UTF-16 units they go to the parameters again, as
// a VST3 host's text arrives. Beyond not crashing: every reading is finite, a
// parameter's answer lies in 0..1, text that is not UTF-8 leaves its value
// alone, and an accepted routing order writes back as text that reads again
// the same.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <strings.h>

#include "graph/TVKEffectsBank.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKTextInput.h"

namespace
{
[[noreturn]] void fail (const char* what, const juce::String& detail)
{
    std::fprintf (stderr, "%s: %s\n", what, detail.toRawUTF8());
    std::abort();
}

// One parameter for each converter kind and each range shape its code tells
// apart (a unit interval, a start below, at or above zero, the 0..1 switch):
// the catalogue's parameters share far fewer, and each run reads through all.
const std::vector<std::unique_ptr<TVKParameter>>& getReaders()
{
    static const auto readers = []
    {
        std::vector<std::unique_ptr<TVKParameter>> result;
        std::set<juce::String> seen;

        for (int index = 0; index < numCatalogueParameters; ++index)
        {
            const auto numMappings = getParameterSpec (index).mappings.size();

            for (int mapping = 0; mapping < numMappings; ++mapping)
            {
                auto parameter = std::make_unique<TVKParameter> (index, nullptr);
                parameter->setCurrentMappingSkipModel (mapping);
                const auto& current = parameter->getCurrentMapping();
                const auto& range = current.range;
                const auto key = current.kind.toString() + " " + juce::String (range.interval == 1.0 ? 1 : 0) +
                                 juce::String (range.start < 0.0 ? -1 : (range.start > 0.0 ? 1 : 0)) +
                                 juce::String (range.start == 0.0 && range.end == 1.0 ? 1 : 0);

                if (seen.insert (key).second)
                    result.push_back (std::move (parameter));
            }
        }

        return result;
    }();

    return readers;
}

void readThroughParameters (const juce::String& text, bool isValid)
{
    for (const auto& parameter : getReaders())
    {
        const auto plain = parameter->getCurrentMapping().textToValue (text);

        if (! std::isfinite (plain))
            fail ("a converter read a value that is not finite", parameter->getParameterID());

        const auto normalised = parameter->getValueForText (text);

        if (! (normalised >= 0.0f && normalised <= 1.0f))
            fail ("a parameter read a value outside 0..1", parameter->getParameterID());

        if (! isValid && normalised != parameter->getValue())
            fail ("text that is not UTF-8 changed a value", parameter->getParameterID());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    const auto* text = bytes.c_str();
    const juce::String string (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + std::strlen (text)));

    // Only the words "nan" and "inf" read as no finite number.
    const auto* number = text;
    while (*number == ' ' || (*number >= '\t' && *number <= '\r'))
        ++number;
    if (*number == '+' || *number == '-')
        ++number;
    const auto isWord = ::strncasecmp (number, "nan", 3) == 0 || ::strncasecmp (number, "inf", 3) == 0;

    if (! isWord && ! std::isfinite (TVKTextInput::readLeadingNumber (text)))
        fail ("a number read as no finite value", juce::String::toHexString (text, static_cast<int> (bytes.size())));

    readThroughParameters (string, TVKTextInput::isValidUtf8 (string));

    // UTF-16 units, zero-terminated: JUCE makes a string of them that any
    // function may walk, so only the UTF-8 check refuses anything.
    std::vector<juce::CharPointer_UTF16::CharType> units (size / 2 + 1, 0);
    std::memcpy (units.data(), data, size / 2 * 2);
    const juce::String fromUnits (juce::CharPointer_UTF16 (units.data()));
    readThroughParameters (fromUnits, TVKTextInput::isValidUtf8 (fromUnits));

    const auto order = TVKEffectsBank::fromRoutingText (string);

    if (! order.isEmpty() && TVKEffectsBank::fromRoutingText (TVKEffectsBank::toRoutingText (order)) != order)
        fail ("a routing order does not read back", string);

    return 0;
}
