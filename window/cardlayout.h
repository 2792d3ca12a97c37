#pragma once
// Where every visible control of the card sits, in twips from the top-left corner of the client
// area, and the one conversion to Qt's logical pixels. Logical pixels are 1/96 inch, so Qt's
// high-DPI scaling keeps the card at the same physical size on any screen.

#include <QRect>
#include <QSize>
#include <QStringView>
#include <array>
#include <optional>

namespace hgs {

inline constexpr int kTwipsPerPixel = 15;

constexpr int pixelsFromTwips(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;

    QRect toPixels() const
    {
        return {pixelsFromTwips(left), pixelsFromTwips(top), pixelsFromTwips(width),
                pixelsFromTwips(height)};
    }
};

struct ControlPlace {
    QStringView name;
    TwipsRect place;
};

inline constexpr TwipsRect kClientArea{0, 0, 4200, 3615};

// A rule is a line one pixel thick, so its box is one pixel high.
inline constexpr std::array kControlPlaces{
    ControlPlace{u"regcard", {120, 120, 1095, 495}},
    ControlPlace{u"Label2", {1320, 240, 615, 255}},
    ControlPlace{u"Hostname", {2040, 240, 1695, 255}},
    ControlPlace{u"Line1", {0, 720, 4200, kTwipsPerPixel}},
    ControlPlace{u"Label1", {240, 840, 975, 255}},
    ControlPlace{u"playerpoints", {1320, 840, 2655, 255}},
    ControlPlace{u"Label3", {240, 1200, 975, 255}},
    ControlPlace{u"current", {1320, 1200, 2655, 255}},
    ControlPlace{u"RollPigs", {120, 1560, 1935, 495}},
    ControlPlace{u"Hogsnort", {2160, 1560, 1935, 495}},
    ControlPlace{u"Shape1", {480, 2160, 1095, 1095}},
    ControlPlace{u"firstpig", {600, 2280, 855, 855}},
    ControlPlace{u"Shape2", {2640, 2160, 1095, 1095}},
    ControlPlace{u"secondpig", {2760, 2280, 855, 855}},
    ControlPlace{u"getanydata", {1680, 2760, 855, 495}},
    ControlPlace{u"Line2", {0, 3360, 4200, kTwipsPerPixel}},
    ControlPlace{u"about", {0, 3360, 4215, 615}},
};

// The place of the control named `name`, in logical pixels; nothing for an unknown name.
std::optional<QRect> controlRect(QStringView name);

inline QSize clientSize()
{
    return kClientArea.toPixels().size();
}

} // namespace hgs
