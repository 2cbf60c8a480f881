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

juce::Font makeFont (const juce::Typeface::Ptr& typeface, float pointHeight, float kerning)
{
    return juce::Font (typeface).withPointHeight (pointHeight).withExtraKerningFactor (kerning);
}

// Members are built in this order and released in the reverse one.
struct KitFaces
{
    // One glyph loaded while these are built: the framework's debug count of
    // glyphs then starts before them and so ends after them (statics end in
    // reverse order), and a debug build reports no glyphs leaked at exit.
    KitFaces() { inter->getStringWidth ("0"); }

    juce::Typeface::Ptr inter = makeTypeface (TVKFontData::inter());
    juce::Font inter8 = makeFont (inter, 8.0f, 0.025f);
    juce::Font inter10 = makeFont (inter, 10.0f, 0.02f);
    juce::Font inter12 = makeFont (inter, 12.0f, 0.0167f);
    juce::Font inter14 = makeFont (inter, 14.0f, 0.0143f);
    juce::Font inter40 = makeFont (inter, 40.0f, 0.005f);
    juce::Typeface::Ptr display = makeTypeface (TVKFontData::display());
    juce::Font display16 = makeFont (display, 16.0f, 0.0125f);
    juce::Typeface::Ptr symbol = makeTypeface (TVKFontData::symbol());
    juce::Typeface::Ptr mono = makeTypeface (TVKFontData::mono());
    juce::Font mono12 = juce::Font (mono).withPointHeight (12.0f);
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
