#pragma once
// Where every visible control of the card sits, in twips from the top-left corner of the client
// area, and the one conversion to logical pixels of 1/96 inch, which each front end scales to its
// screen so that the card keeps the same physical size on any screen.

#include <string_view>

namespace hgs {

inline constexpr int kTwipsPerPixel = 15;

constexpr int pixelsFromTwips(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

// A box in logical pixels.
struct PixelRect {
    int left;
    int top;
    int width;
    int height;

    bool operator==(const PixelRect&) const = default;
};

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;

    constexpr PixelRect toPixels() const
    {
        return {pixelsFromTwips(left), pixelsFromTwips(top), pixelsFromTwips(width),
                pixelsFromTwips(height)};
    }
};

// A control's name (its objectName, by which tests and tools find it) and its place.
struct ControlPlace {
    std::u16string_view name;
    TwipsRect place;

    constexpr PixelRect rect() const { return place.toPixels(); }
};

inline constexpr TwipsRect kClientArea{0, 0, 4200, 3615};

// Every visible control, in drawing order.
struct CardLayout {
    ControlPlace regcard;
    ControlPlace hostCaption;
    ControlPlace hostname;
    ControlPlace upperRule;
    ControlPlace totalCaption;
    ControlPlace playerpoints;
    ControlPlace currentCaption;
    ControlPlace current;
    ControlPlace rollPigs;
    ControlPlace hogsnort;
    ControlPlace firstSquare;
    ControlPlace firstpig;
    ControlPlace secondSquare;
    ControlPlace secondpig;
    ControlPlace getanydata;
    ControlPlace lowerRule;
    ControlPlace about;
};

// A rule is a line one pixel thick, so its box is one pixel high.
inline constexpr CardLayout kCardLayout{
    .regcard = {u"regcard", {120, 120, 1095, 495}},
    .hostCaption = {u"Label2", {1320, 240, 615, 255}},
    .hostname = {u"Hostname", {2040, 240, 1695, 255}},
    .upperRule = {u"Line1", {0, 720, 4200, kTwipsPerPixel}},
    .totalCaption = {u"Label1", {240, 840, 975, 255}},
    .playerpoints = {u"playerpoints", {1320, 840, 2655, 255}},
    .currentCaption = {u"Label3", {240, 1200, 975, 255}},
    .current = {u"current", {1320, 1200, 2655, 255}},
    .rollPigs = {u"RollPigs", {120, 1560, 1935, 495}},
    .hogsnort = {u"Hogsnort", {2160, 1560, 1935, 495}},
    .firstSquare = {u"Shape1", {480, 2160, 1095, 1095}},
    .firstpig = {u"firstpig", {600, 2280, 855, 855}},
    .secondSquare = {u"Shape2", {2640, 2160, 1095, 1095}},
    .secondpig = {u"secondpig", {2760, 2280, 855, 855}},
    .getanydata = {u"getanydata", {1680, 2760, 855, 495}},
    .lowerRule = {u"Line2", {0, 3360, 4200, kTwipsPerPixel}},
    .about = {u"about", {0, 3360, 4215, 615}},
};

// What the card's window shows besides the card state, the same on every system.
namespace look {

// The window's title; "1.1" is the card's version on every system.
inline constexpr std::u16string_view kTitle = u"Hogsnort - Player Card 1.1";

// The captions, each in the control of the layout's member of the same name.
inline constexpr std::u16string_view kRegcard = u"Register";
inline constexpr std::u16string_view kHostCaption = u"Host:";
inline constexpr std::u16string_view kTotalCaption = u"Total Points:";
inline constexpr std::u16string_view kCurrentCaption = u"Current Roll:";
inline constexpr std::u16string_view kRollPigs = u"Roll The Pigs";
inline constexpr std::u16string_view kHogsnort = u"Hogsnort";
inline constexpr std::u16string_view kGetanydata = u"Update";
// One line: only its first line lies inside the window, in the band under the lower rule.
inline constexpr std::u16string_view kAbout = u"Card and pigs by the HGS_Player team";
// What a screen reader calls each pig picture, before the pose it shows.
inline constexpr std::u16string_view kFirstpig = u"First pig";
inline constexpr std::u16string_view kSecondpig = u"Second pig";
// What follows it while the picture shows nothing.
inline constexpr std::u16string_view kNotRolledYet = u"not rolled yet";

// A short description of the pose in picture `index` of the store, for screen readers; empty
// outside 0..6.
constexpr std::u16string_view pigPoseName(int index)
{
    switch (index) {
    case 0:
        return u"pig lying on its right side, ears to the left";
    case 1:
        return u"pig seen from the side, snout up";
    case 2:
        return u"pig upright, facing you";
    case 3:
        return u"pig seen from the side, upside down, snout down";
    case 4:
        return u"pig upside down, ears down";
    case 5:
        return u"pig lying on its left side, ears to the right";
    case 6:
        return u"no pig";
    default:
        return {};
    }
}

struct Colour {
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

// The card is white; its rules and frames are black whatever the desktop's colour scheme, since
// they stand on that fixed white, where a dark scheme's light text colour would not show.
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kBlack{0, 0, 0};
// The background of the captions, and of the values beside them; their text is black.
inline constexpr Colour kCaptionGrey{192, 192, 192};
inline constexpr Colour kValueGrey{224, 224, 224};

} // namespace look

} // namespace hgs
