// The pig drawings as plain pixels: the poses derive from the two drawings, the figures sit where
// the card expects them, and every size is drawn in the palette with outlines one picture pixel
// thick.

#include "pigart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using hgs::pigart::Pixel;
using hgs::pigart::PixelBuffer;

constexpr int kSize = hgs::pigart::kPictureSize;
constexpr Pixel kWhite = 0xffffffff;

Pixel rgb(int r, int g, int b)
{
    return 0xff000000u | Pixel(r) << 16 | Pixel(g) << 8 | Pixel(b);
}

std::string describe(Pixel c)
{
    char text[32];
    std::snprintf(text, sizeof text, "(%u, %u, %u, alpha %u)", c >> 16 & 0xff, c >> 8 & 0xff,
                  c & 0xff, c >> 24);
    return text;
}

// The transforms written out pixel by pixel, independent of the ones that draw the pictures.
namespace byHand {

PixelBuffer turnedAnticlockwise(const PixelBuffer& in)
{
    PixelBuffer out(in.height(), in.width(), 0);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, in.pixel(in.width() - 1 - y, x));
    return out;
}

PixelBuffer turnedHalfway(const PixelBuffer& in)
{
    PixelBuffer out(in.width(), in.height(), 0);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, in.pixel(in.width() - 1 - x, in.height() - 1 - y));
    return out;
}

PixelBuffer mirroredLeftRight(const PixelBuffer& in)
{
    PixelBuffer out(in.width(), in.height(), 0);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, in.pixel(in.width() - 1 - x, y));
    return out;
}

PixelBuffer mirroredTopBottom(const PixelBuffer& in)
{
    PixelBuffer out(in.width(), in.height(), 0);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, in.pixel(x, in.height() - 1 - y));
    return out;
}

} // namespace byHand

// The smallest rectangle holding every non-white pixel, edges included.
struct Bounds {
    int left = INT_MAX;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;
    bool isEmpty() const { return right < 0; }
};

Bounds figureBounds(const PixelBuffer& image)
{
    Bounds bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite) {
                bounds.left = std::min(bounds.left, x);
                bounds.top = std::min(bounds.top, y);
                bounds.right = std::max(bounds.right, x);
                bounds.bottom = std::max(bounds.bottom, y);
            }
    return bounds;
}

namespace byHand {

PixelBuffer droppedToBottom(const PixelBuffer& in)
{
    const int drop = in.height() - 1 - figureBounds(in).bottom;
    PixelBuffer out(in.width(), in.height(), 0);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, y < drop ? kWhite : in.pixel(x, y - drop));
    return out;
}

} // namespace byHand

// The colour families that the pictures may use.
bool isAllowedColour(Pixel c)
{
    const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
    if (c >> 24 != 0xff)
        return false;
    const bool white = c == kWhite;
    const bool outline = c == rgb(31, 31, 31);
    const bool darkRed = c == rgb(123, 0, 0);
    const bool pink = r == 255 && g == b && g >= 91 && g <= 199;
    const bool rose = r >= 207 && r <= 239 && g >= 39 && g <= 115 && b >= 87 && b <= 135;
    const bool eyeShine = r == g && g == b && r >= 224 && r < 255;
    return white || outline || darkRed || pink || rose || eyeShine;
}

// The first pixel of `image` in no colour of the palette, described with its place; empty when
// every pixel has a palette colour.
std::string firstColourOutsidePalette(const PixelBuffer& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (std::ranges::count(hgs::pigart::kPalette, image.pixel(x, y)) != 1)
                return describe(image.pixel(x, y)) + " at " + std::to_string(x) + "," +
                       std::to_string(y) + " is no palette colour";
    return {};
}

class IndexOutsideStore : public testing::TestWithParam<int> {};

TEST_P(IndexOutsideStore, GivesNothing)
{
    EXPECT_TRUE(hgs::pigart::picture(GetParam()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(PigArt, IndexOutsideStore, testing::Values(-1, 7, INT_MIN, INT_MAX));

TEST(PigArt, SizeBelowOneGivesNothing)
{
    for (const int size : {0, -1, INT_MIN}) {
        EXPECT_TRUE(hgs::pigart::picture(0, size).isEmpty());
        EXPECT_TRUE(hgs::pigart::icon(size).isEmpty());
        for (const PixelBuffer& picture : hgs::pigart::pictures(size))
            EXPECT_TRUE(picture.isEmpty());
    }
}

struct Derivation {
    const char* name;
    int pose;
    int drawing;
    std::function<PixelBuffer(const PixelBuffer&)> derive;
};

void PrintTo(const Derivation& derivation, std::ostream* out)
{
    *out << derivation.name;
}

class Pose : public testing::TestWithParam<Derivation> {};

TEST_P(Pose, DerivesFromDrawing)
{
    const auto pictures = hgs::pigart::pictures();
    EXPECT_EQ(pictures[std::size_t(GetParam().pose)],
              GetParam().derive(pictures[std::size_t(GetParam().drawing)]));
    EXPECT_EQ(hgs::pigart::picture(GetParam().pose), pictures[std::size_t(GetParam().pose)]);
}

INSTANTIATE_TEST_SUITE_P(
    PigArt, Pose,
    testing::Values(Derivation{"0 is 2 turned anticlockwise", 0, 2, byHand::turnedAnticlockwise},
                    Derivation{"5 is 0 mirrored left to right", 5, 0, byHand::mirroredLeftRight},
                    Derivation{"4 is 2 mirrored top to bottom, dropped", 4, 2,
                               [](const PixelBuffer& i) {
                                   return byHand::droppedToBottom(byHand::mirroredTopBottom(i));
                               }},
                    Derivation{"3 is 1 turned halfway, dropped", 3, 1, [](const PixelBuffer& i) {
                                   return byHand::droppedToBottom(byHand::turnedHalfway(i));
                               }}));

TEST(PigArt, DrawingsArePicturesOneAndTwo)
{
    EXPECT_EQ(hgs::pigart::drawSideView(), hgs::pigart::picture(1));
    EXPECT_EQ(hgs::pigart::drawFace(), hgs::pigart::picture(2));
}

TEST(PigArt, BlankPictureIsAllWhite)
{
    const PixelBuffer blank = hgs::pigart::picture(6);
    EXPECT_EQ(blank.width(), kSize);
    EXPECT_EQ(blank.height(), kSize);
    EXPECT_TRUE(figureBounds(blank).isEmpty());
}

// Which side of the square the figure's middle lies on: -1 left, 0 middle, 1 right; and the
// edges it must reach. The face reaches the left edge so that turned it reaches the bottom.
struct Placement {
    int index;
    int side;
    bool left, right, bottom;
};

void PrintTo(const Placement& placement, std::ostream* out)
{
    *out << "picture " << placement.index;
}

class Figure : public testing::TestWithParam<Placement> {};

TEST_P(Figure, SitsWhereDescribed)
{
    const Placement& p = GetParam();
    const Bounds figure = figureBounds(hgs::pigart::picture(p.index));
    if (p.left) {
        EXPECT_EQ(figure.left, 0);
    }
    if (p.right) {
        EXPECT_EQ(figure.right, kSize - 1);
    }
    if (p.bottom) {
        EXPECT_EQ(figure.bottom, kSize - 1);
    }
    EXPECT_NE(figure.top, 0) << "the figure should leave a gap at the top";

    // Twice the figure's middle, to stay in whole numbers; the square's is kSize - 1.
    const int offset = figure.left + figure.right - (kSize - 1);
    if (p.side == 0) {
        EXPECT_LE(std::abs(offset), 8);
    } else {
        EXPECT_GT(offset * p.side, 0) << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(PigArt, Figure,
                         testing::Values(Placement{0, 1, false, true, true},    // lower right
                                         Placement{1, -1, true, false, true},   // lower left
                                         Placement{2, -1, true, false, true},   // lower left
                                         Placement{3, 1, false, true, true},    // lower right
                                         Placement{4, 0, false, false, true},   // bottom middle
                                         Placement{5, -1, true, false, true})); // lower left

// Each colour must appear in the picture, and only inside the given area.
struct ColourPlace {
    const char* name;
    int index;
    Pixel colour;
    int left, top, width, height;
};

void PrintTo(const ColourPlace& place, std::ostream* out)
{
    *out << place.name;
}

class Colour : public testing::TestWithParam<ColourPlace> {};

TEST_P(Colour, AppearsWhereExpected)
{
    const ColourPlace& p = GetParam();
    const PixelBuffer picture = hgs::pigart::picture(p.index);
    int found = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (picture.pixel(x, y) != p.colour)
                continue;
            ++found;
            EXPECT_TRUE(x >= p.left && x < p.left + p.width && y >= p.top && y < p.top + p.height)
                << "unexpected at " << x << "," << y;
        }
    EXPECT_GT(found, 0) << describe(p.colour) << " missing";
}

constexpr int kHalf = kSize / 2;

INSTANTIATE_TEST_SUITE_P(
    PigArt, Colour,
    testing::Values(
        ColourPlace{"face outline", 2, rgb(31, 31, 31), 0, 0, kSize, kSize},
        ColourPlace{"face pink", 2, rgb(255, 163, 163), 0, 0, kSize, kSize},
        ColourPlace{"face ears rose", 2, rgb(239, 115, 135), 0, 0, kSize, kHalf},
        ColourPlace{"face ears deep rose", 2, rgb(207, 39, 87), 0, 0, kSize, kHalf},
        ColourPlace{"face nostrils and mouth", 2, rgb(123, 0, 0), 0, kHalf, kSize, kHalf},
        ColourPlace{"face eye glints", 2, rgb(247, 247, 247), 0, 20, kSize, 16},
        ColourPlace{"side outline", 1, rgb(31, 31, 31), 0, 0, kSize, kSize},
        ColourPlace{"side pink", 1, rgb(255, 163, 163), 0, 0, kSize, kSize},
        ColourPlace{"side ear rose", 1, rgb(239, 115, 135), kHalf, kHalf, kHalf, kHalf},
        ColourPlace{"side ear deep rose", 1, rgb(207, 39, 87), kHalf, kHalf, kHalf, kHalf},
        ColourPlace{"side snout and mouth", 1, rgb(123, 0, 0), 0, 0, kHalf, kHalf},
        ColourPlace{"side eye glint", 1, rgb(247, 247, 247), 0, 0, kSize, kHalf}));

TEST(PigArt, PaletteHoldsOnlyDescribedColours)
{
    for (const Pixel c : hgs::pigart::kPalette)
        EXPECT_TRUE(isAllowedColour(c)) << describe(c);
}

class Icon : public testing::TestWithParam<int> {};

TEST_P(Icon, IsTheFaceOnAClearSquare)
{
    const int size = GetParam();
    const PixelBuffer drawn = hgs::pigart::icon(size);
    ASSERT_EQ(drawn.width(), size);
    ASSERT_EQ(drawn.height(), size);
    // The corners show the desktop behind the icon.
    EXPECT_EQ(drawn.pixel(0, 0), hgs::pigart::kClear);
    EXPECT_EQ(drawn.pixel(size - 1, 0), hgs::pigart::kClear);
    EXPECT_EQ(drawn.pixel(0, size - 1), hgs::pigart::kClear);
    EXPECT_EQ(drawn.pixel(size / 2, size / 2) >> 24, 0xffu);
    // Clear, or a colour of the face.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Pixel c = drawn.pixel(x, y);
            ASSERT_TRUE(c == hgs::pigart::kClear || std::ranges::count(hgs::pigart::kPalette, c))
                << describe(c) << " at " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(PigArt, Icon, testing::ValuesIn(hgs::pigart::kIconSizes));

// The sizes that screens of 1, 1.25, 1.5, 2, 3 and 8 device pixels to the pixel draw at.
class DrawnSize : public testing::TestWithParam<int> {};

TEST_P(DrawnSize, KeepsThePaletteThePlacesAndThePoses)
{
    const int size = GetParam();
    const auto store = hgs::pigart::pictures(size);
    for (int index = 0; index < hgs::pigart::kPictureCount; ++index) {
        const PixelBuffer& picture = store[std::size_t(index)];
        ASSERT_EQ(picture.width(), size);
        ASSERT_EQ(picture.height(), size);
        const std::string stranger = firstColourOutsidePalette(picture);
        EXPECT_TRUE(stranger.empty()) << "picture " << index << ": " << stranger;
        if (index < 6) {
            EXPECT_EQ(figureBounds(picture).bottom, size - 1) << "picture " << index;
        } else {
            EXPECT_TRUE(figureBounds(picture).isEmpty());
        }
    }
    // The poses come from the two drawings at this size as they do at 58 pixels.
    EXPECT_EQ(store[0], byHand::turnedAnticlockwise(store[2]));
    EXPECT_EQ(store[5], byHand::mirroredLeftRight(store[0]));
    EXPECT_EQ(store[4], byHand::droppedToBottom(byHand::mirroredTopBottom(store[2])));
    EXPECT_EQ(store[3], byHand::droppedToBottom(byHand::turnedHalfway(store[1])));

    // The outline as thick as a pixel of the 58-pixel picture: across the side view's body at
    // the left edge, where the outline runs straight down, white gives way to the outline and
    // the outline to the skin.
    const int row = int(36.5 * size / kSize);
    const int outlineWidth = std::max(1, int(std::lround(double(size) / kSize)));
    int x = 0;
    while (store[1].pixel(x, row) == kWhite)
        ++x;
    for (int step = 0; step < outlineWidth; ++step)
        EXPECT_EQ(describe(store[1].pixel(x + step, row)), describe(hgs::pigart::kOutline));
    EXPECT_EQ(describe(store[1].pixel(x + outlineWidth, row)), describe(hgs::pigart::kPink));
}

INSTANTIATE_TEST_SUITE_P(PigArt, DrawnSize, testing::Values(58, 73, 87, 116, 174, 464));

} // namespace
