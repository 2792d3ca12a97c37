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

} // namespace hgs
