/*
 * Loads a state file into memory and sorts its bytes by layout, so that malformed content is
 * turned down with a reason before it goes further. loadFile fills a block from a regular file
 * within the size limit; read then picks a route from the leading bytes, then from the XML root's
 * tag. Plug-in state from a plain block, a VST2 chunk or a VST3 component part ends in
 * checkPluginBlock, while VST2 parameter lists are checked value by value. Failures travel as
 * text, and some results carry a kind or data beside an error, so test the error first.
 */
#include "TVKStateFile.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TVKHostedPlugin.h"
#include "interface/TVKPluginIdentity.h"
#include "presets/TVKPresetActions.h"
#include "processor/TVKStateBlock.h"

namespace TVKStateFile
{
namespace
{
constexpr const char* appStateTag = "App_State";

// The VST2 bank and program layouts (fxBank / fxProgram), every field a
// big-endian 32-bit word.
constexpr const char* vst2ChunkMagic = "CcnK";
constexpr const char* vst2ProgramMagic = "FxCk";
constexpr const char* vst2BankMagic = "FxBk";
constexpr const char* vst2ChunkBankMagic = "FBCh";
constexpr const char* vst2ChunkProgramMagic = "FPCh";
constexpr size_t vst2FxMagicOffset = 8;
constexpr size_t vst2VersionOffset = 12;
constexpr size_t vst2CountOffset = 24; // parameters of a program, programs of a bank
constexpr size_t vst2NameOffset = 28;
// Offset 28 plus these 28 bytes ends at 56, where a program's parameters or its chunk size begin.
constexpr size_t vst2NameSize = 28;
constexpr size_t vst2ProgramHeaderSize = 56; // the parameters follow
constexpr size_t vst2BankHeaderSize = 156;   // the programs, or the chunk's size, follow
constexpr size_t vst2ProgramChunkSizeOffset = 56;
constexpr size_t wordSize = 4;
// JUCE's VST2 host passes over a file of a later version without a word.
constexpr int vst2LatestVersion = 1;

// Ten digits are enough for the largest int, 2147483647, and keep the claimed size times eight far
// inside 64 bits in decodePart.
constexpr size_t maxBase64SizeDigits = 10;
constexpr int bitsPerByte = 8;
constexpr int bitsPerBase64Character = 6;
// JUCE's own alphabet, not the standard one: the dot is a digit here, so only the first dot of a
// part separates size from data.
constexpr const char* base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// A view that owns nothing: the block it points into must outlive it.
struct Bytes
{
    const char* data;
    size_t size;

    // Subtracts rather than adds, so a huge offset or length cannot wrap round. With 60 bytes,
    // four at offset 56 fit (4 <= 4) and four at 57 do not (4 <= 3).
    [[nodiscard]] bool holds (size_t offset, size_t length) const { return offset <= size && length <= size - offset; }

    // Checks no bounds: callers first establish that four bytes lie at offset. The result is
    // signed, so FFFFFFFF reads as -1 and counts have to be tested for negative values before a
    // cast to size_t.
    [[nodiscard]] juce::int32 word (size_t offset) const
    {
        return static_cast<juce::int32> (juce::ByteOrder::bigEndianInt (data + offset));
    }

    [[nodiscard]] bool hasMagic (size_t offset, const char* magic) const
    {
        // The bounds test comes first, so a file too short for the magic simply does not match.
        return holds (offset, wordSize) && std::memcmp (data + offset, magic, wordSize) == 0;
    }
};

Reading refuse (const juce::String& reason)
{
    // Everything but the error keeps its default, so no half-read block leaves with a refusal.
    Reading reading;
    reading.error = reason;
    return reading;
}

// JUCE's host makes a string of the name field up to its first zero byte.
bool isNameField (const Bytes& bytes, size_t offset)
{
    // The caller must have made sure that all 28 bytes are there. Bytes after the first zero are
    // not looked at; 28 bytes without a zero fail, since the string would run on into the next
    // field.
    for (size_t i = 0; i < vst2NameSize; ++i)
    {
        const auto c = static_cast<unsigned char> (bytes.data[offset + i]);
        if (c == 0)
            return true;
        if (c >= 0x80)
            return false;
    }

    return false;
}

// One program of parameter values at offset, of count parameters.
juce::String checkVst2Program (const Bytes& bytes, size_t offset, juce::int32 count, const juce::String& which)
{
    // The header and count parameter words must lie within bytes; both callers bound count by the
    // room left before they come here.
    if (! bytes.hasMagic (offset, vst2ChunkMagic) || ! bytes.hasMagic (offset + vst2FxMagicOffset, vst2ProgramMagic))
        return which + " is not a VST2 program";

    // Within a bank, count is the first program's. A program with another count would have another
    // size, and the fixed step to the following ones would land in the wrong place.
    if (bytes.word (offset + vst2CountOffset) != count)
        return which + " claims " + juce::String (bytes.word (offset + vst2CountOffset)) + " parameters where " +
               juce::String (count) + " were given";

    if (! isNameField (bytes, offset + vst2NameOffset))
        return which + "'s name is not ASCII text ending within its " + juce::String (vst2NameSize) + " bytes";

    for (juce::int32 i = 0; i < count; ++i)
    {
        const auto position = offset + vst2ProgramHeaderSize + static_cast<size_t> (i) * wordSize;
        const auto value = juce::ByteOrder::bigEndianInt (bytes.data + position);
        float parameter = 0.0f;
        // The word is put in host order as an integer and its bits are then copied, which avoids
        // an aliasing cast: 3F800000 becomes 1.0.
        std::memcpy (&parameter, &value, sizeof (parameter));

        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (! (parameter >= 0.0f && parameter <= 1.0f))
            return which + "'s parameter " + juce::String (i) + " is " + juce::String (parameter) + ", outside 0 to 1";
    }

    return {};
}

juce::String describeClaim (const char* subject, juce::int64 claimed, size_t available, const char* what)
{
    return juce::String (subject) + " claims " + juce::String (claimed) + " " + what + " but holds room for " +
           juce::String (static_cast<juce::int64> (available));
}

Reading readVst2Parameters (const Bytes& bytes, bool isBank)
{
    Reading reading;
    reading.kind = Kind::vst2Parameters;

    if (! isBank)
    {
        if (! bytes.holds (0, vst2ProgramHeaderSize))
            return refuse ("a VST2 program shorter than its " + juce::String (vst2ProgramHeaderSize) + "-byte header");

        const auto count = bytes.word (vst2CountOffset);
        // Whole words after the header: a 100-byte file has room for (100 - 56) / 4 = 11
        // parameters. The header test above keeps the subtraction from wrapping.
        const auto room = (bytes.size - vst2ProgramHeaderSize) / wordSize;
        if (count < 0 || static_cast<size_t> (count) > room)
            return refuse (describeClaim ("the VST2 program", count, room, "parameters"));

        reading.error = checkVst2Program (bytes, 0, count, "the program");
        reading.numPrograms = 1;
        return reading;
    }

    const auto programs = bytes.word (vst2CountOffset);
    if (programs < 1)
        return refuse ("a VST2 bank of " + juce::String (programs) + " programs");

    // Needed before the first program's count is read, and it keeps the subtraction for the
    // available bytes from wrapping.
    if (! bytes.holds (vst2BankHeaderSize, vst2ProgramHeaderSize))
        return refuse ("a VST2 bank shorter than its first program's header");

    // JUCE's host steps through the bank by the first program's size.
    const auto count = bytes.word (vst2BankHeaderSize + vst2CountOffset);
    const auto available = bytes.size - vst2BankHeaderSize;
    // The order matters: count is bounded first, so the program size computed from it cannot
    // overflow. Dividing avoids multiplying two numbers from the file. With 300 bytes and 10
    // parameters a program takes 56 + 40 = 96, so 3 programs pass and 4 are refused.
    if (count < 0 || static_cast<size_t> (count) > available / wordSize ||
        static_cast<size_t> (programs) > available / (vst2ProgramHeaderSize + static_cast<size_t> (count) * wordSize))
        return refuse ("the VST2 bank claims " + juce::String (programs) + " programs of " + juce::String (count) +
                       " parameters but holds " + juce::String (static_cast<juce::int64> (available)) +
                       " bytes of programs");

    const auto programSize = vst2ProgramHeaderSize + static_cast<size_t> (count) * wordSize;
    // Stops at the first bad program, so the error names the earliest one, counted from 0.
    for (juce::int32 program = 0; program < programs && reading.error.isEmpty(); ++program)
        reading.error = checkVst2Program (bytes, vst2BankHeaderSize + static_cast<size_t> (program) * programSize,
                                          count, "program " + juce::String (program));

    reading.numPrograms = programs;
    return reading;
}

Reading readVst2Chunk (const Bytes& bytes, bool isProgram)
{
    // The size word sits at 56 for a program and at 156 for a bank, so the chunk itself starts at
    // 60 or 160.
    const auto sizeOffset = isProgram ? vst2ProgramChunkSizeOffset : vst2BankHeaderSize;
    const auto chunkOffset = sizeOffset + wordSize;

    if (! bytes.holds (0, chunkOffset))
        return refuse ("a VST2 chunk file shorter than its " + juce::String (static_cast<juce::int64> (chunkOffset)) +
                       "-byte header");

    if (isProgram && ! isNameField (bytes, vst2NameOffset))
        return refuse ("the program's name is not ASCII text ending within its " + juce::String (vst2NameSize) +
                       " bytes");

    const auto chunkSize = bytes.word (sizeOffset);
    const auto room = bytes.size - chunkOffset;
    if (chunkSize <= 0 || static_cast<size_t> (chunkSize) > room)
        return refuse (describeClaim ("the VST2 chunk file", chunkSize, room, "chunk bytes"));

    Reading reading;
    reading.kind = Kind::vst2Chunk;
    // Copies just the claimed bytes; anything after the chunk in the file is left out.
    reading.pluginBlock.replaceAll (bytes.data + chunkOffset, static_cast<size_t> (chunkSize));
    if (const auto refusal = checkPluginBlock (reading.pluginBlock); refusal.isNotEmpty())
        return refuse ("its chunk: " + refusal);

    return reading;
}

Reading readVst2 (const Bytes& bytes)
{
    // These 28 bytes cover the version, the kind and the count, so the unchecked reads of those
    // words stay inside the file.
    if (! bytes.holds (0, vst2CountOffset + wordSize))
        return refuse ("a VST2 file shorter than its header");

    if (const auto version = bytes.word (vst2VersionOffset); version > vst2LatestVersion)
        return refuse ("a VST2 file of version " + juce::String (version) + ", later than " +
                       juce::String (vst2LatestVersion));

    if (bytes.hasMagic (vst2FxMagicOffset, vst2ProgramMagic))
        return readVst2Parameters (bytes, false);
    if (bytes.hasMagic (vst2FxMagicOffset, vst2BankMagic))
        return readVst2Parameters (bytes, true);
    if (bytes.hasMagic (vst2FxMagicOffset, vst2ChunkBankMagic))
        return readVst2Chunk (bytes, false);
    if (bytes.hasMagic (vst2FxMagicOffset, vst2ChunkProgramMagic))
        return readVst2Chunk (bytes, true);

    return refuse ("a VST2 file of an unknown kind");
}

// One part of the VST3 host layout: "<size>.<base64>", exactly as
// MemoryBlock::toBase64Encoding writes it, so that the size it names is the
// size it holds.
juce::String decodePart (const juce::XmlElement& part, juce::MemoryBlock& destination)
{
    const auto name = part.getTagName();

    if (part.getFirstChildElement() == nullptr)
        return "its " + name + " part is empty";

    // The text getter below also gathers text from nested elements, so a part with child elements
    // has to be turned away here.
    for (const auto* child : part.getChildIterator())
        if (! child->isTextElement())
            return "its " + name + " part holds elements, not base64 text";

    const auto text = part.getAllSubText().trim();
    const auto dot = text.indexOfChar ('.');
    // Without a dot the index is -1: the size text becomes empty, characters takes the whole text,
    // and the next test refuses the part.
    const auto sizeText = text.substring (0, juce::jmax (0, dot));
    const auto characters = text.substring (dot + 1);

    if (dot < 0 || ! characters.containsOnly (base64Alphabet))
        return "its " + name + " part is not base64 text";

    // Gives a negative size its own message; otherwise it would be reported as no size at all.
    if (sizeText.startsWithChar ('-') && sizeText.length() > 1 && sizeText.substring (1).containsOnly ("0123456789"))
        return "its " + name + " part claims a negative size (" + sizeText + " bytes)";

    if (sizeText.isEmpty() || ! sizeText.containsOnly ("0123456789") ||
        static_cast<size_t> (sizeText.length()) > maxBase64SizeDigits)
        return "its " + name + " part names no size in bytes";

    const auto claimed = sizeText.getLargeIntValue();
    const auto held = static_cast<juce::int64> (characters.length()) * bitsPerBase64Character / bitsPerByte;
    // Rounds up to whole characters: 4 bytes are 32 bits, (32 + 5) / 6 = 6 characters, so 5 or 7
    // are refused. A claim of 0 matches no characters. The held size rounds down and serves the
    // message.
    const auto expected = (claimed * bitsPerByte + bitsPerBase64Character - 1) / bitsPerBase64Character;

    // Ten digits can exceed an int, and checkPluginBlock later casts the block's size to int.
    if (claimed > std::numeric_limits<int>::max() || expected != characters.length())
        return "its " + name + " part claims " + juce::String (claimed) + " bytes but holds " + juce::String (held);

    if (! destination.fromBase64Encoding (text))
        return "its " + name + " part is not base64 text";

    return {};
}

Reading readVst3HostLayout (const juce::XmlElement& root)
{
    Reading reading;
    reading.kind = Kind::vst3HostLayout;
    auto seenComponent = false, seenController = false;

    // The parts may come in either order. The component part is required, the controller part is
    // not, and stray text between them is refused.
    for (const auto* part : root.getChildIterator())
    {
        const auto isComponent = part->hasTagName (TVKHostedPlugin::vst3ComponentStateTag);
        const auto isController = part->hasTagName (TVKHostedPlugin::vst3ControllerStateTag);

        if (! isComponent && ! isController)
            return refuse ("a VST3 host layout with an unknown part " +
                           (part->isTextElement() ? juce::String ("of text") : part->getTagName()));

        // A reference, so the flag set below belongs to this part's kind. A repeat is refused
        // before decoding and cannot overwrite the first part's block.
        auto& seen = isComponent ? seenComponent : seenController;
        if (seen)
            return refuse ("a VST3 host layout with its " + part->getTagName() + " part twice");
        seen = true;

        if (const auto error = decodePart (*part, isComponent ? reading.pluginBlock : reading.controllerBlock);
            error.isNotEmpty())
            return refuse (error);
    }

    if (! seenComponent)
        return refuse ("a VST3 host layout without its " + juce::String (TVKHostedPlugin::vst3ComponentStateTag) +
                       " part");

    if (const auto refusal = checkPluginBlock (reading.pluginBlock); refusal.isNotEmpty())
        return refuse ("its " + juce::String (TVKHostedPlugin::vst3ComponentStateTag) + " part: " + refusal);

    return reading;
}
} // namespace

// Pass error in empty: it is not cleared here, and text left in it would turn a good load into a
// failure. When the open fails, bytes stays as it was; after later failures it is emptied.
bool loadFile (const juce::File& file, juce::MemoryBlock& bytes, juce::String& error)
{
    // Opened without waiting, so that a FIFO is seen for what it is.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        error = file.exists() ? "the file cannot be opened" : "no such file";
        return false;
    }

    struct stat info
    {
    };
    // Asks about the open descriptor, not the path, so the file examined is the one read even if
    // the path is replaced meanwhile.
    auto ok = ::fstat (descriptor, &info) == 0;

    if (! ok || ! S_ISREG (info.st_mode))
        error = "not a regular file";
    else if (info.st_size > maxFileBytes)
        error = "larger than " + juce::String (maxFileBytes) + " bytes";
    else
    {
        // Read to the limit and one byte more: the file may have grown.
        bytes.setSize (static_cast<size_t> (info.st_size) + 1);
        size_t filled = 0;

        // A read may return less than asked, so it repeats until end of file. An unchanged
        // 100-byte file gets a 101-byte buffer: the first read can fill 100, and the spare byte
        // lets the next return 0 without growing the buffer.
        for (;;)
        {
            if (filled == bytes.getSize())
            {
                // A full buffer above the limit already proves the file too large; the size test
                // after the loop reports it.
                if (static_cast<juce::int64> (bytes.getSize()) > maxFileBytes)
                    break;
                bytes.setSize (juce::jmin (bytes.getSize() * 2, static_cast<size_t> (maxFileBytes) + 1));
            }

            const auto got =
                ::read (descriptor, static_cast<char*> (bytes.getData()) + filled, bytes.getSize() - filled);
            if (got <= 0)
            {
                ok = got == 0;
                break;
            }
            filled += static_cast<size_t> (got);
        }

        // Cuts off the spare bytes, which would otherwise count as file content.
        bytes.setSize (filled);
        if (! ok)
            error = "the file cannot be read";
        else if (static_cast<juce::int64> (filled) > maxFileBytes)
            error = "larger than " + juce::String (maxFileBytes) + " bytes";
    }

    ::close (descriptor);
    // The refusals for file type and size set just the error text, so both signals are joined
    // here.
    ok = ok && error.isEmpty();

    if (! ok)
        bytes.reset();

    return ok;
}

// An empty result means accepted. The tests build on each other: a valid tree, then its state
// child, then the version. The block must not exceed the largest int, because its size is cast;
// the callers here see to that.
juce::String checkPluginBlock (const juce::MemoryBlock& block)
{
    const auto parsed = TVKStateBlock::parseTree (block.getData(), static_cast<int> (block.getSize()));

    if (! parsed.tree.isValid())
        return parsed.error.isNotEmpty() ? "its XML is refused (" + parsed.error + ")"
                                         : juce::String ("not a plug-in state block");

    if (! parsed.tree.getChildWithName (appStateTag).isValid())
        return "it holds no " + juce::String (appStateTag) + " (root " + parsed.tree.getType().toString() + ")";

    if (TVKPresetActions::isRefusedByVersionGate (parsed.tree))
    {
        const auto version = TVKPresetActions::getPresetVersion (parsed.tree);
        // The message shortens the needed version to its first number: a VERSION of 2.3.1 asks for
        // v2 or later.
        return "it needs " + juce::String (TVKPluginIdentity::productName) + " v" +
               version.upToFirstOccurrenceOf (".", false, false) + " or later (its VERSION is " + version +
               ", this plug-in's " + TVKPluginIdentity::versionNumber + ")";
    }

    return {};
}

Reading read (const juce::MemoryBlock& block)
{
    const Bytes bytes { static_cast<const char*> (block.getData()), block.getSize() };

    // Tested before any XML parsing. This route works in size_t throughout, so the int limit below
    // applies to the other layouts.
    if (bytes.hasMagic (0, vst2ChunkMagic))
        return readVst2 (bytes);

    if (block.getSize() > static_cast<size_t> (std::numeric_limits<int>::max()))
        return refuse ("too large");

    const auto parsed = TVKStateBlock::parse (block.getData(), static_cast<int> (block.getSize()));

    if (parsed.element == nullptr)
        return refuse (parsed.error.isNotEmpty()
                           ? "its XML is refused (" + parsed.error + ")"
                           : juce::String ("neither a plug-in state block (\"VC2!\") nor a VST2 file (\"CcnK\")"));

    // The host layout wraps the plug-in's state in parts, so it is unpacked first; checked
    // directly, its root would lack the state child.
    if (parsed.element->hasTagName (TVKHostedPlugin::vst3HostStateTag))
        return readVst3HostLayout (*parsed.element);

    // The plain block keeps the default kind. It is copied whole and stays in the result even when
    // the check reports an error.
    Reading reading;
    reading.pluginBlock = block;
    reading.error = checkPluginBlock (block);
    return reading;
}
} // namespace TVKStateFile
