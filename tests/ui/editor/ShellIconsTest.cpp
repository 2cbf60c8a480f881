#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "ui/editor/ShellTestSupport.h"
#include "ui/editor/TVKShellIcons.h"
#include "ui/editor/panels/TVKActionableIssueView.h"
#include "ui/editor/panels/TVKOnboardingView.h"
#include "ui/editor/panels/TVKWalkthroughFlow.h"
#include "ui/kit/KitImageProbes.h"
#include "ui/modulation/matrix/TVKModMatrixPanel.h"

// The shell's icons as the cards draw them: the close crosses two stroked
// diagonals with nothing filled between them, the product logo whole inside
// the welcome and notice cards. The cards are kept as review pictures.
namespace
{
void keepForReview (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("review")
                            .getChildFile ("shell-icons");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// The columns that hold ink of the logo's colour in the band of rows.
juce::Range<int> inkColumns (const juce::Image& image, juce::Range<int> rows, juce::Colour colour)
{
    juce::Range<int> columns;
    bool any = false;

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (pixel.getAlpha() > 128 && orvia::test::coloursMatch (pixel, colour, 40))
            {
                columns = any ? columns.getUnionWith (juce::Range<int> (x, x + 1)) : juce::Range<int> (x, x + 1);
                any = true;
            }
        }

    return columns;
}

class CloseCross : public orvia::test::ShellSuite
{
};

// Alpha of the most covered pixel of the 2 x 2 block at the image's centre.
int centreAlpha (const juce::Image& image)
{
    const auto cx = image.getWidth() / 2;
    const auto cy = image.getHeight() / 2;
    int most = 0;

    for (int y = cy - 1; y <= cy; ++y)
        for (int x = cx - 1; x <= cx; ++x)
            most = juce::jmax (most, orvia::test::alphaAt (image, x, y));

    return most;
}

TEST_F (CloseCross, TheCardsCrossesAreStrokedDiagonals)
{
    struct Card
    {
        const char* name;
        std::function<TVKButton&()> closeButton;
    };

    TVKWalkthroughFlow tour (shell());
    TVKActionableIssueView notices (shell());
    notices.setBounds (0, 0, 1010, 720);
    TVKModMatrixPanel matrix (shell());
    matrix.setBounds (0, 0, 1000, 420);

    const Card cards[] = {
        { "tour", [&]() -> TVKButton& { return *tour.closeButton; } },
        { "notice", [&]() -> TVKButton& { return *notices.getDefaultPanel().closeButton; } },
        { "matrix", [&]() -> TVKButton& { return matrix.closeButton; } },
    };

    for (const auto& card : cards)
    {
        auto& button = card.closeButton();
        button.setBounds (0, 0, 20, 20);
        const auto image = orvia::test::freshSnapshot (button);
        const auto cx = image.getWidth() / 2;
        const auto cy = image.getHeight() / 2;

        EXPECT_GT (centreAlpha (image), 200) << card.name << ": the diagonals cross at the centre";

        // The four triangles between the arms, 4 px out from the crossing.
        const juce::Point<int> between[] = { { -4, 0 }, { 4, 0 }, { 0, -4 }, { 0, 4 } };

        for (const auto offset : between)
            EXPECT_LT (orvia::test::alphaAt (image, cx + offset.x - (offset.x < 0 ? 1 : 0),
                                             cy + offset.y - (offset.y < 0 ? 1 : 0)),
                       24)
                << card.name << ": ink between the arms at " << offset.toString();

        // Along a diagonal the stroke is there.
        EXPECT_GT (orvia::test::alphaAt (image, cx + 2, cy + 2), 200) << card.name;
    }
}

class CardLogo : public orvia::test::ShellSuite
{
protected:
    void TearDown() override
    {
        settings().setProperty (TVKServiceKeys::ONBOARDING_FLOW_COMPLETED, true);
        ShellSuite::TearDown();
    }

    // The logo's ink width drawn on its own, at its natural size.
    static int naturalInkWidth()
    {
        const auto data = TVKShellIcons::productLogo();
        TVKSVGIcon logo (data.data, data.size);
        logo.setColour (juce::Colour (TVKWalkthroughFlow::logoColour));
        const auto image = orvia::test::renderImage (400, 100,
                                                     [&] (juce::Graphics& g) {
                                                         logo.drawAtScale (g, { 0.0f, 0.0f, 400.0f, 100.0f }, 36, 1.0f);
                                                     });
        return inkColumns (image, { 0, 100 }, juce::Colour (TVKWalkthroughFlow::logoColour)).getLength();
    }
};

// Both cards are about as wide as the logo: it must fit, whole and centred,
// clear of the card's edge.
TEST_F (CardLogo, TheWholeLogoShowsInsideTheWelcomeAndNoticeCards)
{
    constexpr int clearance = 8;
    const auto whole = naturalInkWidth();
    ASSERT_GT (whole, 200) << "the logo draws";
    const juce::Colour logoColour (TVKWalkthroughFlow::logoColour);

    TVKActionableIssueView notices (shell());
    notices.setBounds (0, 0, 1010, 720);
    auto& card = notices.getDefaultPanel();
    card.setBounds (0, 0, TVKActionableIssueView::cardWidth, 340);
    const auto cardImage = orvia::test::freshSnapshot (card);
    keepForReview (cardImage, "notice-default-card");

    TVKOrviaOnboardingView onboarding (shell());
    onboarding.setBounds (0, 0, 1010, 720);
    onboarding.beginOnboarding (0);
    orvia::test::dispatchPendingMessages();
    auto& flow = onboarding.getFlow();
    ASSERT_TRUE (flow.isVisible());
    const auto flowImage = orvia::test::freshSnapshot (flow);
    keepForReview (flowImage, "welcome-step");
    // The box is as wide as its button row, its cross 10 px below its top;
    // the logo's 70 rows are centred 76 px below that top.
    const auto box = flow.primaryButton->getBounds().getHorizontalRange();
    const auto boxTop = flow.closeButton->getY() - 10;

    struct Case
    {
        const char* name;
        const juce::Image& image;
        juce::Range<int> cardColumns;
        juce::Range<int> logoRows;
    };
    const Case cases[] = {
        { "notice card", cardImage, { 0, card.getWidth() }, { 89 - 30, 89 + 30 } },
        { "welcome card", flowImage, box, { boxTop + 76 - 30, boxTop + 76 + 30 } },
    };

    for (const auto& c : cases)
    {
        const auto ink = inkColumns (c.image, c.logoRows, logoColour);
        EXPECT_EQ (ink.getLength(), whole) << c.name << ": the logo is cut";
        EXPECT_GE (ink.getStart() - c.cardColumns.getStart(), clearance) << c.name << ": left edge";
        EXPECT_GE (c.cardColumns.getEnd() - ink.getEnd(), clearance) << c.name << ": right edge";
        EXPECT_NEAR (ink.getStart() - c.cardColumns.getStart(), c.cardColumns.getEnd() - ink.getEnd(), 2)
            << c.name << ": centred";
    }
}
} // namespace
