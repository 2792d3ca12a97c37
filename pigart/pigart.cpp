#include "pigart.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace hgs::pigart {

namespace {

// A shape as a test on a point in picture coordinates (pixel (x, y) covers x..x+1, y..y+1).
// A pixel belongs to a shape when its centre does, so every pixel is in or out: no blending.
using Region = std::function<bool(double x, double y)>;

struct Point {
    double x = 0;
    double y = 0;
};

Region ellipse(double cx, double cy, double rx, double ry)
{
    return [=](double x, double y) {
        const double dx = (x - cx) / rx;
        const double dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
}

Region triangle(Point a, Point b, Point c)
{
    return [=](double x, double y) {
        const auto side = [x, y](Point p, Point q) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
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
    explicit Sketch(int size = kPictureSize, Point shift = {}, int outlineWidth = 1)
        : m_image(size, size, kWhite), m_scale(double(kPictureSize) / size), m_shift(shift),
          m_outlineWidth(outlineWidth)
    {}

    // Paints every pixel of the shape.
    void fill(const Region& shape, Pixel colour)
    {
        forEachPixel([&](int x, int y) {
            if (contains(shape, x, y))
                m_image.setPixel(x, y, colour);
        });
    }

    // Paints the shape with a one-pixel outline along its edge, inside the shape.
    void fillOutlined(const Region& shape, Pixel colour)
    {
        fill(shape, colour);
        stroke(shape, kOutline);
    }

    // Paints only the edge of the shape, one pixel wide, where `where` allows it.
    void stroke(const Region& shape, Pixel colour, const Region& where = nullptr)
    {
        forEachPixel([&](int x, int y) {
            if (isEdge(shape, x, y) && (!where || contains(where, x, y)))
                m_image.setPixel(x, y, colour);
        });
    }

    PixelBuffer image() const { return m_image; }

private:
    bool contains(const Region& shape, int x, int y) const
    {
        return shape((x + 0.5) * m_scale - m_shift.x, (y + 0.5) * m_scale - m_shift.y);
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

    PixelBuffer m_image;
    double m_scale;
    Point m_shift;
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

PixelBuffer drawFace(int size)
{
    Sketch sketch = pictureSketch(size);
    paintFace(sketch);
    return sketch.image();
}

PixelBuffer icon(int size)
{
    if (size <= 0)
        return {};
    // The face spans x 0..52 and y 5..58 of its picture; moved to the middle of the icon.
    Sketch sketch(size, {3.0, -2.5});
    paintFace(sketch);
    PixelBuffer image = sketch.image();
    // No colour of the figure is pure white, so white is the background alone.
    for (int y = 0; y < image.height(); ++y)
        std::replace(image.row(y), image.row(y) + image.width(), kWhite, kClear);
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

PixelBuffer drawSideView(int size)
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

namespace {

// Each transform sets every pixel of the result from one pixel of the picture.
template <typename Source>
PixelBuffer transformed(const PixelBuffer& picture, int width, int height, Source source)
{
    PixelBuffer out(width, height, kWhite);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto [fromX, fromY] = source(x, y);
            out.setPixel(x, y, picture.pixel(fromX, fromY));
        }
    return out;
}

} // namespace

PixelBuffer turnedAnticlockwise(const PixelBuffer& picture)
{
    const int w = picture.width();
    return transformed(picture, picture.height(), w,
                       [w](int x, int y) { return std::pair(w - 1 - y, x); });
}

PixelBuffer turnedHalfway(const PixelBuffer& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    return transformed(picture, w, h,
                       [w, h](int x, int y) { return std::pair(w - 1 - x, h - 1 - y); });
}

PixelBuffer mirroredLeftRight(const PixelBuffer& picture)
{
    const int w = picture.width();
    return transformed(picture, w, picture.height(),
                       [w](int x, int y) { return std::pair(w - 1 - x, y); });
}

PixelBuffer mirroredTopBottom(const PixelBuffer& picture)
{
    const int h = picture.height();
    return transformed(picture, picture.width(), h,
                       [h](int x, int y) { return std::pair(x, h - 1 - y); });
}

PixelBuffer droppedToBottom(const PixelBuffer& picture)
{
    const auto isBlankRow = [&picture](int y) {
        return std::all_of(picture.row(y), picture.row(y) + picture.width(),
                           [](Pixel p) { return p == kWhite; });
    };
    int lowest = picture.height() - 1;
    while (lowest >= 0 && isBlankRow(lowest))
        --lowest;
    if (lowest < 0)
        return picture;

    const int drop = picture.height() - 1 - lowest;
    PixelBuffer dropped(picture.width(), picture.height(), kWhite);
    for (int y = 0; y + drop < picture.height(); ++y)
        std::copy(picture.row(y), picture.row(y) + picture.width(), dropped.row(y + drop));
    return dropped;
}

PixelBuffer picture(int index, int size)
{
    if (index < 0 || index >= kPictureCount || size <= 0)
        return {};
    return pictures(size)[static_cast<std::size_t>(index)];
}

std::array<PixelBuffer, kPictureCount> pictures(int size)
{
    if (size <= 0)
        return {};
    // Each drawing once: the other poses are made from it.
    const PixelBuffer face = drawFace(size);
    const PixelBuffer side = drawSideView(size);
    const PixelBuffer lying = turnedAnticlockwise(face);
    return {lying,
            side,
            face,
            droppedToBottom(turnedHalfway(side)),
            droppedToBottom(mirroredTopBottom(face)),
            mirroredLeftRight(lying),
            PixelBuffer(size, size, kWhite)};
}

} // namespace hgs::pigart
