#include "ui/kit/TVKOpaqueBackdrop.h"

#include "ui/kit/TVKSoftwareRenderer.h"

TVKOpaqueBackdrop::TVKOpaqueBackdrop (juce::Component& ownerToUse) : owner (ownerToUse)
{
    owner.addComponentListener (this);
}

TVKOpaqueBackdrop::~TVKOpaqueBackdrop()
{
    owner.removeComponentListener (this);
}

void TVKOpaqueBackdrop::repaint()
{
    asked = owner.getLocalBounds();
    owner.repaint();
}

void TVKOpaqueBackdrop::repaint (juce::Rectangle<int> area)
{
    asked = asked.isEmpty() ? area : asked.getUnion (area);
    owner.repaint (area);
}

void TVKOpaqueBackdrop::paint (juce::Graphics& g)
{
    const auto device = TVKDevicePixels::of (g);
    // Faded, the owner would lay a faded copy of what lies beneath over what
    // lies beneath, a level darker where the layers round.
    const auto faded = [this]
    {
        for (const auto* c = &owner; c != nullptr; c = c->getParentComponent())
            if (c->getAlpha() < 1.0f)
                return true;

        return false;
    };
    const auto keepable = device.has_value() && device->isWhole() && ! faded();
    const auto askedByOthers = ! asked.contains (g.getClipBounds());
    asked = {};

    if (! keepable || ! device->matches (pixels))
        current = false;

    if (! owner.isOpaque())
    {
        // The window painted what lies beneath; kept, the owner is opaque
        // from the next paint. That paint, which setOpaque asks for, counts
        // as asked for by others: something may change beneath before it.
        if (keepable && ! current)
            make (*device);

        if (keepable && keepsOpaque)
            owner.setOpaque (true);

        return;
    }

    // Opaque, the owner's area was left out of every paint beneath it; a
    // paint asked for by others may show a change there.
    if (askedByOthers)
        current = false;

    if (keepable && ! current)
        make (*device);

    if (! keepable || ! keepsOpaque)
    {
        paintWhatLiesBeneath (owner, g);
        owner.setOpaque (false);
        return;
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);

    if (auto* renderer = TVKSoftwareRenderer::of (g);
        renderer == nullptr || ! renderer->copyOpaqueImage (picture, device->fromCache()))
        drawImageWithinClip (g, picture, device->fromCache());
}

void TVKOpaqueBackdrop::make (const TVKDevicePixels& device)
{
    const auto size = device.cacheSize ((float) owner.getWidth(), (float) owner.getHeight());
    pixels = device;
    current = true;
    keepsOpaque = false;

    if (size.x <= 0 || size.y <= 0)
        return;

    if (picture.getWidth() != size.x || picture.getHeight() != size.y)
        picture = juce::Image (juce::Image::ARGB, size.x, size.y, true);
    else
        picture.clear (picture.getBounds());

    {
        juce::Graphics context (picture);
        context.addTransform (device.toCache());
        paintWhatLiesBeneath (owner, context);
    }

    // Kept only over an opaque page: a see-through pixel would be copied over
    // whatever the window held there.
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < data.height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));

        for (int x = 0; x < data.width; ++x)
            if (row[x].getAlpha() != 0xff)
                return;
    }

    keepsOpaque = true;
}
