#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The code that draws the seven pig pictures. Only the front view of the face and the side view
// are drawn; the other poses are those two drawings turned, mirrored and dropped, so that every
// pose of one drawing matches the others pixel for pixel. The pictures that the card embeds are
// written by the pigart tool from here; each front end shows the same pixels.
namespace hgs::pigart {

// A pixel as 0xAARRGGBB: the value of a Qt QRgb, and in memory on a little-endian machine the
// blue, green, red, alpha bytes of a 32-bit Windows bitmap.
using Pixel = std::uint32_t;

// A picture as plain pixels: `width` x `height`, row by row from the top, each row from the left.
// An empty buffer (0 x 0) is no picture.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height, Pixel fill)
        : m_width(width), m_height(height),
          m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill)
    {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isEmpty() const { return m_pixels.empty(); }

    Pixel pixel(int x, int y) const { return m_pixels[index(x, y)]; }
    void setPixel(int x, int y, Pixel colour) { m_pixels[index(x, y)] = colour; }
    const Pixel* row(int y) const { return m_pixels.data() + index(0, y); }
    Pixel* row(int y) { return m_pixels.data() + index(0, y); }
    const Pixel* data() const { return m_pixels.data(); }

    bool operator==(const PixelBuffer&) const = default;

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<Pixel> m_pixels;
};

inline constexpr int kPictureSize = 58;
inline constexpr int kPictureCount = 7;

// Every pixel of every picture is one of these colours: flat cartoon colours, no anti-aliasing.
inline constexpr Pixel kWhite = 0xffffffff;
inline constexpr Pixel kOutline = 0xff1f1f1f;   // (31, 31, 31), also the eyes
inline constexpr Pixel kPinkLight = 0xffffc7c7; // (255, 199, 199)
inline constexpr Pixel kPink = 0xffffa3a3;      // (255, 163, 163), the skin
inline constexpr Pixel kPinkShade = 0xffff7f7f; // (255, 127, 127)
inline constexpr Pixel kPinkDeep = 0xffff5b5b;  // (255, 91, 91)
inline constexpr Pixel kRoseDeep = 0xffcf2757;  // (207, 39, 87), ear insides
inline constexpr Pixel kRose = 0xffef7387;      // (239, 115, 135), ear insides
inline constexpr Pixel kDarkRed = 0xff7b0000;   // (123, 0, 0), nostrils and mouth
inline constexpr Pixel kEyeShine = 0xfff7f7f7;  // (247, 247, 247), kept apart from the background
// Where the icon shows the desktop behind it.
inline constexpr Pixel kClear = 0x00000000;

inline constexpr std::array<Pixel, 10> kPalette = {kWhite,     kOutline,  kPinkLight, kPink,
                                                   kPinkShade, kPinkDeep, kRoseDeep,  kRose,
                                                   kDarkRed,   kEyeShine};

// The drawings are made at any size in pixels: the shapes are the same, sampled more finely,
// and the outlines are as thick as one pixel of the 58-pixel picture, so that a picture for a
// screen of two device pixels to the pixel is the 58-pixel one with finer curves. Every picture
// is opaque but the icon.

// The face from the front, upright, in the lower left corner (picture 2).
PixelBuffer drawFace(int size = kPictureSize);
// The pig from the side, snout up, in the lower left corner (picture 1).
PixelBuffer drawSideView(int size = kPictureSize);

// Picture `index` (0..6) as `size` x `size` pixels; empty for any other index or a size below 1.
PixelBuffer picture(int index, int size = kPictureSize);
// All seven pictures at `size`, each drawing made once; empty buffers for a size below 1.
std::array<PixelBuffer, kPictureCount> pictures(int size = kPictureSize);

// The program's icon: the face from the front, drawn afresh at `size` x `size` pixels in the
// middle of a clear square; empty for a size below 1.
PixelBuffer icon(int size);
inline constexpr std::array<int, 5> kIconSizes = {16, 32, 48, 64, 128};

// The transforms that derive the other poses.
PixelBuffer turnedAnticlockwise(const PixelBuffer& picture);
PixelBuffer turnedHalfway(const PixelBuffer& picture);
PixelBuffer mirroredLeftRight(const PixelBuffer& picture);
PixelBuffer mirroredTopBottom(const PixelBuffer& picture);
// Moves the figure straight down until its lowest non-white pixel sits in the bottom row.
PixelBuffer droppedToBottom(const PixelBuffer& picture);

} // namespace hgs::pigart
