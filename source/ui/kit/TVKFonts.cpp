#include "ui/kit/TVKFonts.h"

#include "ui/kit/TVKFontData.h"

namespace
{
// The first four bytes of a TrueType or OpenType file. The framework's font
// reader does not survive other data, so nothing else reaches it.
bool looksLikeFontFile (const TVKFontData::File& file) noexcept
{
    if (file.data == nullptr || file.size < 4)
        return false;

    const auto tag = juce::ByteOrder::bigEndianInt (file.data);
    return tag == 0x00010000u || tag == 0x4F54544Fu /* OTTO */ || tag == 0x74727565u /* true */;
}

juce::Typeface::Ptr makeTypeface (const TVKFontData::File& file)
{
    if (looksLikeFontFile (file))
        if (auto typeface = juce::Typeface::createSystemTypefaceFor (file.data, file.size);
            typeface != nullptr && typeface->getName().isNotEmpty())
            return typeface;

    // Cannot happen with the files the build embeds; the framework's own face
    // keeps the editor readable if it ever does.
    jassertfalse;
    return juce::Font::getDefaultTypefaceForFont (juce::Font());
}

// A face's height from its ascent to its descent over its em square, from the
// file's 'head' (units per em) and 'hhea' (ascender, descender) tables; 0 when
// the file does not give them.
float heightPerEm (const TVKFontData::File& file) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (file.data);
    const auto readU16 = [&] (size_t at)
    { return at + 2 <= file.size ? juce::ByteOrder::bigEndianShort (bytes + at) : 0; };
    const auto readU32 = [&] (size_t at)
    { return at + 4 <= file.size ? juce::ByteOrder::bigEndianInt (bytes + at) : 0u; };
    constexpr size_t directoryStart = 12, recordSize = 16;
    size_t head = 0, hhea = 0;

    for (size_t i = 0, count = readU16 (4); i < count; ++i)
    {
        const auto record = directoryStart + i * recordSize;
        const auto tag = readU32 (record);

        if (tag == 0x68656164u) // head
            head = readU32 (record + 8);
        else if (tag == 0x68686561u) // hhea
            hhea = readU32 (record + 8);
    }

    const auto unitsPerEm = head != 0 ? readU16 (head + 18) : 0;

    if (unitsPerEm == 0 || hhea == 0)
        return 0.0f;

    const auto ascender = static_cast<juce::int16> (readU16 (hhea + 4));
    const auto descender = static_cast<juce::int16> (readU16 (hhea + 6));
    return static_cast<float> (ascender - descender) / static_cast<float> (unitsPerEm);
}

// The design's point size is the em square, as in the framework's later
// releases; this one puts the point height on the ascent alone, which draws
// a face whose ascender is under its em (Inter's is 0.97 em) about 3 % larger,
// and cuts texts that fit their boxes in the design.
juce::Font makeFont (const juce::Typeface::Ptr& typeface, const TVKFontData::File& file, float pointHeight,
                     float kerning)
{
    const auto perEm = heightPerEm (file);
    const auto font = perEm > 0.0f ? juce::Font (typeface).withHeight (pointHeight * perEm)
                                   : juce::Font (typeface).withPointHeight (pointHeight);
    return font.withExtraKerningFactor (kerning);
}

// Members are built in this order and released in the reverse one.
struct KitFaces
{
    // One glyph loaded while these are built: the framework's debug count of
    // glyphs then starts before them and so ends after them (statics end in
    // reverse order), and a debug build reports no glyphs leaked at exit.
    KitFaces() { inter->getStringWidth ("0"); }

    juce::Typeface::Ptr inter = makeTypeface (TVKFontData::inter());
    juce::Font inter8 = makeFont (inter, TVKFontData::inter(), 8.0f, 0.025f);
    juce::Font inter10 = makeFont (inter, TVKFontData::inter(), 10.0f, 0.02f);
    juce::Font inter12 = makeFont (inter, TVKFontData::inter(), 12.0f, 0.0167f);
    juce::Font inter14 = makeFont (inter, TVKFontData::inter(), 14.0f, 0.0143f);
    juce::Font inter40 = makeFont (inter, TVKFontData::inter(), 40.0f, 0.005f);
    juce::Typeface::Ptr display = makeTypeface (TVKFontData::display());
    juce::Font display16 = makeFont (display, TVKFontData::display(), 16.0f, 0.0125f);
    juce::Typeface::Ptr symbol = makeTypeface (TVKFontData::symbol());
    juce::Typeface::Ptr mono = makeTypeface (TVKFontData::mono());
    juce::Font mono12 = makeFont (mono, TVKFontData::mono(), 12.0f, 0.0f);
};

const KitFaces& faces()
{
    static const KitFaces kitFaces;
    return kitFaces;
}
} // namespace

namespace TVKFonts
{
juce::Typeface::Ptr interTypeface()
{
    return faces().inter;
}
juce::Typeface::Ptr displayTypeface()
{
    return faces().display;
}
juce::Typeface::Ptr symbolTypeface()
{
    return faces().symbol;
}
juce::Typeface::Ptr monoTypeface()
{
    return faces().mono;
}

const juce::Font& inter8()
{
    return faces().inter8;
}
const juce::Font& inter10()
{
    return faces().inter10;
}
const juce::Font& inter12()
{
    return faces().inter12;
}
const juce::Font& inter14()
{
    return faces().inter14;
}
const juce::Font& inter40()
{
    return faces().inter40;
}
const juce::Font& display16()
{
    return faces().display16;
}
const juce::Font& mono12()
{
    return faces().mono12;
}

bool isKitInterFont (const juce::String& typefaceName, const juce::String& typefaceStyle)
{
    if (typefaceName != interFamily)
        return false;

    const auto style = typefaceStyle.removeCharacters (" ");
    return style == "SemiBold" || style == "Medium" || style == "Regular";
}
} // namespace TVKFonts
