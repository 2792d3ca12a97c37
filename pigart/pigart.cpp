#include "pigart.h"

#include <QColor>
#include <QPointF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

namespace hgs::pigart {

namespace {

// A shape as a test on a point in picture coordinates (pixel (x, y) covers x..x+1, y..y+1).
// A pixel belongs to a shape when its centre does, so every pixel is in or out: no blending.
using Region = std::function<bool(double x, double y)>;

Region ellipse(double cx, double cy, double rx, double ry)
{
    return [=](double x, double y) {
        const double dx = (x - cx) / rx;
        const double dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
}

Region triangle(QPointF a, QPointF b, QPointF c)
{
    return [=](double x, double y) {
        const auto side = [x, y](QPointF p, QPointF q) {
            return (q.x() - p.x()) * (y - p.y()) - (q.y() - p.y()) * (x - p.x());
        };
        const double ab = side(a, b);
        const double bc = side(b, c);
        const double ca = side(c, a);
        return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
    };
}

Region box(double left, double top, double right, double bottom)
{
    return [=](double x, double y) { return x >= left && x <= right && y >= top && y <= bottom; };
}

// The one pixel (x, y) of a 58-pixel picture, and the same spot at any other size.
Region pixel(int x, int y)
{
    return [=](double px, double py) { return px >= x && px < x + 1 && py >= y && py < y + 1; };
}

Region unite(Region a, Region b)
{
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) || b(x, y); };
}

Region intersect(Region a, Region b)
{
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && b(x, y); };
}

Region subtract(Region a, Region b)
{
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && !b(x, y); };
}

// The shape reflected in the vertical line x = axis; used to make the face symmetric.
Region reflected(Region a, double axis)
{
    return [a = std::move(a), axis](double x, double y) { return a(2 * axis - x, y); };
}

// A picture being drawn: shapes are painted one over the other, later ones in front. Shapes are
// given in the coordinates of a 58-pixel picture; a sketch of another size samples them at its
// own pixels, moved by `shift`, with outlines `outlineWidth` of its pixels thick.
class Sketch {
public:
    explicit Sketch(int size = kPictureSize, QPointF shift = {}, int outlineWidth = 1)
        : m_image(size, size, QImage::Format_RGB888), m_scale(double(kPictureSize) / size),
          m_shift(shift), m_outlineWidth(outlineWidth)
    {
        m_image.fill(QColor(kWhite));
    }

    // Paints every pixel of the shape.
    void fill(const Region& shape, QRgb colour)
    {
        forEachPixel([&](int x, int y) {
            if (contains(shape, x, y))
                m_image.setPixel(x, y, colour);
        });
    }

    // Paints the shape with a one-pixel outline along its edge, inside the shape.
    void fillOutlined(const Region& shape, QRgb colour)
    {
        fill(shape, colour);
        stroke(shape, kOutline);
    }

    // Paints only the edge of the shape, one pixel wide, where `where` allows it.
    void stroke(const Region& shape, QRgb colour, const Region& where = nullptr)
    {
        forEachPixel([&](int x, int y) {
            if (isEdge(shape, x, y) && (!where || contains(where, x, y)))
                m_image.setPixel(x, y, colour);
        });
    }

    QImage image() const { return m_image; }

private:
    bool contains(const Region& shape, int x, int y) const
    {
        return shape((x + 0.5) * m_scale - m_shift.x(), (y + 0.5) * m_scale - m_shift.y());
    }

    // An edge pixel has a pixel outside the shape within the outline's width straight to a side;
    // this keeps outlines that thin on slopes and curves too.
    bool isEdge(const Region& shape, int x, int y) const
    {
        if (!contains(shape, x, y))
            return false;
        for (int step = 1; step <= m_outlineWidth; ++step)
            if (!contains(shape, x - step, y) || !contains(shape, x + step, y) ||
                !contains(shape, x, y - step) || !contains(shape, x, y + step))
                return true;
        return false;
    }

    template <typename Visit> void forEachPixel(Visit visit) const
    {
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                visit(x, y);
    }

    QImage m_image;
    double m_scale;
    QPointF m_shift;
    int m_outlineWidth;
};

// A pig picture `size` pixels square, its outlines as thick as one pixel of the 58-pixel picture.
Sketch pictureSketch(int size)
{
    return Sketch(size, {}, std::max(1, int(std::lround(double(size) / kPictureSize))));
}

// The face spans x 0..52 and is symmetric about this line.
constexpr double kFaceAxis = 26.0;

Region symmetric(const Region& leftHalf)
{
    return unite(leftHalf, reflected(leftHalf, kFaceAxis));
}

void paintFace(Sketch& sketch);

} // namespace

QImage drawFace(int size)
{
    Sketch sketch = pictureSketch(size);
    paintFace(sketch);
    return sketch.image();
}

QImage icon(int size)
{
    if (size <= 0)
        return {};
    // The face spans x 0..52 and y 5..58 of its picture; moved to the middle of the icon.
    Sketch sketch(size, {3.0, -2.5});
    paintFace(sketch);
    QImage image = sketch.image().convertToFormat(QImage::Format_ARGB32);
    // No colour of the figure is pure white, so white is the background alone.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == kWhite)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

namespace {

void paintFace(Sketch& sketch)
{
    // Ears first: the head covers their roots.
    const Region ear = triangle({3.0, 5.0}, {4.0, 30.0}, {24.0, 14.0});
    const Region earInside = triangle({6.0, 10.0}, {7.5, 25.0}, {18.5, 16.0});
    const Region earDeep = triangle({7.5, 14.0}, {8.5, 23.0}, {14.5, 17.5});
    sketch.fillOutlined(symmetric(ear), kPink);
    sketch.fill(symmetric(earInside), kRose);
    sketch.fill(symmetric(earDeep), kRoseDeep);

    // A round head over broad jowls that reach the left edge and the bottom.
    const Region crown = ellipse(kFaceAxis, 29.0, 19.5, 18.5);
    const Region jowls = ellipse(kFaceAxis, 43.0, 26.0, 15.0);
    const Region head = unite(crown, jowls);
    sketch.fillOutlined(head, kPink);
    sketch.fill(intersect(head, subtract(jowls, ellipse(kFaceAxis, 40.5, 26.0, 15.0))), kPinkShade);
    sketch.fill(ellipse(17.0, 18.0, 5.0, 3.0), kPinkLight);
    sketch.stroke(head, kOutline); // the shading above painted over parts of the outline

    // Eyes with a glint in their upper inner corners, which makes the pig look at the viewer.
    const Region eye = ellipse(17.0, 27.5, 3.0, 4.0);
    sketch.fill(symmetric(eye), kOutline);
    sketch.fill(symmetric(box(17.0, 25.0, 18.9, 26.9)), kEyeShine);

    // Blushing cheeks beside the snout.
    sketch.fill(symmetric(ellipse(9.5, 38.0, 3.5, 2.0)), kPinkDeep);

    // The disc of the snout with its two nostrils.
    const Region snout = ellipse(kFaceAxis, 39.5, 9.5, 6.5);
    sketch.fillOutlined(snout, kPinkShade);
    sketch.fill(ellipse(kFaceAxis, 37.5, 7.0, 3.0), kPink);
    sketch.fill(symmetric(ellipse(22.5, 40.0, 1.6, 2.6)), kDarkRed);

    // A wide smile under the snout.
    sketch.stroke(ellipse(kFaceAxis, 43.5, 14.0, 8.0), kDarkRed, box(0.0, 47.5, 52.0, 58.0));
}

} // namespace

QImage drawSideView(int size)
{
    Sketch sketch = pictureSketch(size);

    // The rounded body, lit from above.
    const Region body = ellipse(24.0, 36.0, 24.0, 22.0);
    sketch.fillOutlined(body, kPink);
    sketch.fill(subtract(body, ellipse(24.0, 33.0, 24.0, 22.0)), kPinkShade);
    sketch.fill(ellipse(32.0, 22.0, 7.0, 3.5), kPinkLight);
    sketch.stroke(body, kOutline); // the shading above painted over parts of the outline

    // A short snout standing straight up at the upper left, widening into the body, with its
    // flat end seen almost edge on.
    const Region snout = unite(box(3.5, 6.0, 19.5, 22.0), ellipse(11.5, 22.0, 8.0, 3.0));
    const Region snoutEnd = ellipse(11.5, 6.0, 8.0, 3.0);
    sketch.fill(snout, kPink);
    sketch.fill(intersect(snout, box(3.5, 6.0, 6.0, 22.0)), kPinkShade);
    sketch.stroke(unite(snout, body), kOutline);
    sketch.fillOutlined(snoutEnd, kPinkShade);
    sketch.fill(ellipse(9.0, 6.0, 1.5, 1.0), kDarkRed);
    sketch.fill(ellipse(14.0, 6.0, 1.5, 1.0), kDarkRed);

    // The mouth: a dark red line from the snout's tip down into the body.
    for (int y = 9; y <= 22; ++y)
        sketch.fill(pixel(8, y), kDarkRed);
    sketch.fill(pixel(9, 23), kDarkRed);
    sketch.fill(pixel(10, 24), kDarkRed);
    sketch.fill(pixel(11, 24), kDarkRed);

    // The eye just to the right of the snout.
    sketch.fill(ellipse(22.0, 19.0, 2.5, 3.0), kOutline);
    sketch.fill(pixel(22, 17), kEyeShine);

    // One pointed ear stretched out to the right near the bottom.
    const Region ear = triangle({32.0, 41.0}, {34.0, 55.0}, {57.5, 50.0});
    const Region earInside = triangle({35.0, 44.5}, {36.5, 52.5}, {51.5, 49.8});
    sketch.fillOutlined(ear, kPink);
    sketch.fill(earInside, kRose);
    sketch.fill(triangle({36.5, 47.0}, {37.5, 51.5}, {46.0, 49.6}), kRoseDeep);

    return sketch.image();
}

QImage turnedAnticlockwise(const QImage& image)
{
    // Qt's y axis points down, so a negative angle turns the picture anticlockwise on screen.
    return image.transformed(QTransform().rotate(-90));
}

QImage turnedHalfway(const QImage& image)
{
    return image.transformed(QTransform().rotate(180));
}

QImage mirroredLeftRight(const QImage& image)
{
    return image.mirrored(true, false);
}

QImage mirroredTopBottom(const QImage& image)
{
    return image.mirrored(false, true);
}

QImage droppedToBottom(const QImage& image)
{
    const auto isBlankRow = [&image](int y) {
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite)
                return false;
        return true;
    };
    int lowest = image.height() - 1;
    while (lowest >= 0 && isBlankRow(lowest))
        --lowest;
    if (lowest < 0)
        return image;

    const int drop = image.height() - 1 - lowest;
    QImage dropped(image.size(), image.format());
    dropped.fill(QColor(kWhite));
    for (int y = 0; y + drop < image.height(); ++y)
        std::memcpy(dropped.scanLine(y + drop), image.constScanLine(y),
                    static_cast<size_t>(image.bytesPerLine()));
    return dropped;
}

QImage picture(int index, int size)
{
    if (index < 0 || index >= kPictureCount || size <= 0)
        return {};
    return pictures(size)[static_cast<std::size_t>(index)];
}

std::array<QImage, kPictureCount> pictures(int size)
{
    if (size <= 0)
        return {};
    // Each drawing once: the other poses are made from it.
    const QImage face = drawFace(size);
    const QImage side = drawSideView(size);
    const QImage lying = turnedAnticlockwise(face);
    QImage blank(size, size, QImage::Format_RGB888);
    blank.fill(QColor(kWhite));
    return {lying,
            side,
            face,
            droppedToBottom(turnedHalfway(side)),
            droppedToBottom(mirroredTopBottom(face)),
            mirroredLeftRight(lying),
            blank};
}

} // namespace hgs::pigart
