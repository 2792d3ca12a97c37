#include "windowsicon.h"

#include "pigpictures.h"

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <vector>

namespace {

// The container is little-endian throughout, whatever the machine.
void put16(QByteArray& out, int value)
{
    const auto v = static_cast<std::uint16_t>(value);
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>(v >> 8));
}

void put32(QByteArray& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xff));
}

// Larger images than this are stored as PNG.
constexpr int kLargestBitmap = 128;

QByteArray pngImage(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// An icon image as a bitmap: the header of a device-independent bitmap twice as high as the
// image (the colours, then the mask), the colours bottom-up as blue, green, red, alpha, then the
// mask of one bit a pixel, each row padded to 32 bits, set where the desktop shows through.
QByteArray bitmapImage(const QImage& image)
{
    const int size = image.width();
    const int maskRowBytes = (size + 31) / 32 * 4;
    const auto colourBytes = static_cast<std::uint32_t>(size * size * 4);
    const auto maskBytes = static_cast<std::uint32_t>(maskRowBytes * size);

    QByteArray out;
    put32(out, 40); // the size of BITMAPINFOHEADER
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, static_cast<std::uint32_t>(size * 2));
    put16(out, 1);  // planes
    put16(out, 32); // bits a pixel
    put32(out, 0);  // BI_RGB
    put32(out, colourBytes + maskBytes);
    put32(out, 0); // pixels a metre across
    put32(out, 0); // and down
    put32(out, 0); // colours used
    put32(out, 0); // colours important
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const QRgb c = image.pixel(x, y);
            out.append(static_cast<char>(qBlue(c)));
            out.append(static_cast<char>(qGreen(c)));
            out.append(static_cast<char>(qRed(c)));
            out.append(static_cast<char>(qAlpha(c)));
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < size; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

} // namespace

namespace hgs {

QByteArray windowsIconFile()
{
    std::vector<QByteArray> images;
    for (const int size : kWindowsIconSizes) {
        const QImage icon = drawnIcon(size);
        images.push_back(size > kLargestBitmap ? pngImage(icon) : bitmapImage(icon));
    }

    // ICONDIR, then an ICONDIRENTRY for each image, then the images in the same order.
    QByteArray out;
    put16(out, 0); // reserved
    put16(out, 1); // an icon, not a cursor
    put16(out, static_cast<int>(images.size()));
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = kWindowsIconSizes[i];
        // A width or height of 256 is written as 0: the field is one byte.
        out.append(static_cast<char>(size & 0xff));
        out.append(static_cast<char>(size & 0xff));
        out.append('\0'); // no palette
        out.append('\0'); // reserved
        put16(out, 1);    // planes
        put16(out, 32);   // bits a pixel
        put32(out, static_cast<std::uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const QByteArray& image : images)
        out.append(image);
    return out;
}

} // namespace hgs
