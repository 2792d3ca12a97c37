#pragma once

#include <QImage>
#include <QRgb>

#include <array>

// The code that draws the seven pig pictures. Only the front view of the face and the side view
// are drawn; the other poses are those two drawings turned, mirrored and dropped, so that every
// pose of one drawing matches the others pixel for pixel. The pictures that the card embeds are
// written by the pigart tool from here.
namespace hgs::pigart {

inline constexpr int kPictureSize = 58;
inline constexpr int kPictureCount = 7;

// Every pixel of every picture is one of these colours: flat cartoon colours, no anti-aliasing.
inline constexpr QRgb kWhite = 0xffffffff;
inline constexpr QRgb kOutline = 0xff1f1f1f;   // (31, 31, 31), also the eyes
inline constexpr QRgb kPinkLight = 0xffffc7c7; // (255, 199, 199)
inline constexpr QRgb kPink = 0xffffa3a3;      // (255, 163, 163), the skin
inline constexpr QRgb kPinkShade = 0xffff7f7f; // (255, 127, 127)
inline constexpr QRgb kPinkDeep = 0xffff5b5b;  // (255, 91, 91)
inline constexpr QRgb kRoseDeep = 0xffcf2757;  // (207, 39, 87), ear insides
inline constexpr QRgb kRose = 0xffef7387;      // (239, 115, 135), ear insides
inline constexpr QRgb kDarkRed = 0xff7b0000;   // (123, 0, 0), nostrils and mouth
inline constexpr QRgb kEyeShine = 0xfff7f7f7;  // (247, 247, 247), kept apart from the background

inline constexpr std::array<QRgb, 10> kPalette = {kWhite,     kOutline,  kPinkLight, kPink,
                                                  kPinkShade, kPinkDeep, kRoseDeep,  kRose,
                                                  kDarkRed,   kEyeShine};

// The drawings are made at any size in pixels: the shapes are the same, sampled more finely,
// and the outlines are as thick as one pixel of the 58-pixel picture, so that a picture for a
// screen of two device pixels to the pixel is the 58-pixel one with finer curves.

// The face from the front, upright, in the lower left corner (picture 2).
QImage drawFace(int size = kPictureSize);
// The pig from the side, snout up, in the lower left corner (picture 1).
QImage drawSideView(int size = kPictureSize);

// Picture `index` (0..6) as `size` x `size` RGB888; a null image for any other index or a size
// below 1.
QImage picture(int index, int size = kPictureSize);
// All seven pictures at `size`, each drawing made once; null images for a size below 1.
std::array<QImage, kPictureCount> pictures(int size = kPictureSize);

// The program's icon: the face from the front, drawn afresh at `size` x `size` pixels in the
// middle of a transparent square, ARGB32; a null image for a size below 1.
QImage icon(int size);
inline constexpr std::array<int, 5> kIconSizes = {16, 32, 48, 64, 128};

// The transforms that derive the other poses; each keeps size and format.
QImage turnedAnticlockwise(const QImage& image);
QImage turnedHalfway(const QImage& image);
QImage mirroredLeftRight(const QImage& image);
QImage mirroredTopBottom(const QImage& image);
// Moves the figure straight down until its lowest non-white pixel sits in the bottom row.
QImage droppedToBottom(const QImage& image);

} // namespace hgs::pigart
