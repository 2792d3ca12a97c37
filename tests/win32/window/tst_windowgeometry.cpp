// The card's places at a screen's DPI and the choices that follow from them: the layout's pixels
// at 96 DPI, pictures inside their frames and rules one logical pixel at every scale, the font
// size that fits, a box kept on the screen, the commands that a box keeps whole.

#include "cardgeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hgs;
using namespace hgs::win32;

namespace {

// 100 % to 300 %, the steps that Windows offers.
const std::vector<int> kDpis{96, 120, 144, 168, 192, 216, 240, 288};

std::vector<const ControlPlace*> everyControl()
{
    const CardLayout& layout = kCardLayout;
    return {&layout.regcard,      &layout.hostCaption,  &layout.hostname,       &layout.upperRule,
            &layout.totalCaption, &layout.playerpoints, &layout.currentCaption, &layout.current,
            &layout.rollPigs,     &layout.hogsnort,     &layout.firstSquare,    &layout.firstpig,
            &layout.secondSquare, &layout.secondpig,    &layout.getanydata,     &layout.lowerRule,
            &layout.about};
}

TEST(WindowGeometry, AtTheStandardDpiThePlacesAreTheLayoutsPixels)
{
    for (const ControlPlace* control : everyControl()) {
        const PixelRect pixels = control->rect();
        EXPECT_EQ(deviceRect(control->place, kStandardDpi),
                  (DeviceRect{pixels.left, pixels.top, pixels.width, pixels.height}))
            << std::string(control->name.begin(), control->name.end());
    }
    EXPECT_EQ(deviceRect(kClientArea, kStandardDpi), (DeviceRect{0, 0, 280, 241}));
}

TEST(WindowGeometry, AtDoubleDpiEveryPlaceIsDoubled)
{
    for (const ControlPlace* control : everyControl()) {
        const DeviceRect single = deviceRect(control->place, kStandardDpi);
        EXPECT_EQ(
            deviceRect(control->place, 2 * kStandardDpi),
            (DeviceRect{2 * single.left, 2 * single.top, 2 * single.width, 2 * single.height}))
            << std::string(control->name.begin(), control->name.end());
    }
}

// A picture drawn at its own scaled size from the image's corner stays inside the white of its
// frame, off the frame's line, at every scale; the rules are as thick as the frames' lines.
TEST(WindowGeometry, PicturesInsideTheirFramesAndRulesOneLogicalPixel)
{
    const CardLayout& layout = kCardLayout;
    for (const int dpi : kDpis) {
        SCOPED_TRACE(dpi);
        const int line = lineThickness(dpi);
        EXPECT_GE(line, dpi / kStandardDpi);
        EXPECT_EQ(deviceRect(layout.upperRule.place, dpi).height, line);
        EXPECT_EQ(deviceRect(layout.lowerRule.place, dpi).height, line);
        const int picture = scaledPixels(58, dpi);
        for (const auto& [square, image] : {std::pair{&layout.firstSquare, &layout.firstpig},
                                            std::pair{&layout.secondSquare, &layout.secondpig}}) {
            const DeviceRect frame = deviceRect(square->place, dpi);
            const DeviceRect place = deviceRect(image->place, dpi);
            EXPECT_GE(place.left, frame.left + line);
            EXPECT_GE(place.top, frame.top + line);
            EXPECT_LE(place.left + picture, frame.right() - line);
            EXPECT_LE(place.top + picture, frame.bottom() - line);
        }
    }
}

TEST(WindowGeometry, FittingPointSize)
{
    struct Row {
        const char* name;
        double desktop;
        // The largest size that fits; 0 for none.
        double fitsUpTo;
        double chosen;
    };
    const std::vector<Row> rows{
        {"the desktop's size where it fits", 9.0, 12.0, 9.0},
        {"taken down to half points", 9.3, 12.0, 9.0},
        {"the largest half point that fits", 9.0, 8.2, 8.0},
        {"the smallest card size where nothing fits", 9.0, 0.0, kSmallestCardPointSize},
        {"a desktop font smaller than that keeps its size", 6.4, 0.0, 6.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<double> tried;
        const double chosen = fittingPointSize(row.desktop, [&](double points) {
            tried.push_back(points);
            return row.fitsUpTo > 0 && points <= row.fitsUpTo;
        });
        EXPECT_DOUBLE_EQ(chosen, row.chosen);
        // Largest first, in half points, never below the smallest.
        for (std::size_t at = 1; at < tried.size(); ++at)
            EXPECT_DOUBLE_EQ(tried[at - 1] - tried[at], 0.5);
    }
}

TEST(WindowGeometry, FontHeightAndPointSizeAtTheDpi)
{
    EXPECT_EQ(fontHeight(9.0, 96), -12);
    EXPECT_EQ(fontHeight(9.0, 144), -18);
    EXPECT_EQ(fontHeight(8.5, 96), -11);
    EXPECT_DOUBLE_EQ(pointSize(12, 96), 9.0);
    EXPECT_DOUBLE_EQ(pointSize(18, 144), 9.0);
}

TEST(WindowGeometry, BoxCentredOverTheCardOnTheScreen)
{
    struct Row {
        const char* name;
        DeviceRect card;
        int width;
        int height;
        DevicePoint corner;
    };
    const DeviceRect screen{0, 0, 1000, 700};
    const std::vector<Row> rows{
        {"centred", {400, 300, 200, 100}, 100, 50, {450, 325}},
        {"kept off the right and bottom edges", {900, 650, 200, 100}, 300, 200, {700, 500}},
        {"kept off the left and top edges", {-150, -80, 200, 100}, 300, 200, {0, 0}},
        {"larger than the screen: at its top-left", {400, 300, 200, 100}, 1200, 800, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(centredOver(row.card, row.width, row.height, screen), row.corner);
    }
}

} // namespace
