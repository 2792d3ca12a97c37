#include "pigpictures.h"

#include "cardlayout.h"

#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace hgs {

namespace {

// Beyond this the pictures are drawn at this ratio and Qt enlarges them; no screen comes near it.
constexpr qreal kLargestRatio = 8.0;

// Reads a compiled-in picture as PNG and nothing else: a reader left to find the format loads
// every image plugin to ask it, which costs the program about a megabyte.
QImage readPng(const QString& path)
{
    QImageReader reader(path, "PNG");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QImage toImage(const pigart::PixelBuffer& picture, QImage::Format format)
{
    if (picture.isEmpty())
        return {};
    // The buffer's pixels are QRgb values, which is how ARGB32 lays out its pixels.
    const QImage view(reinterpret_cast<const uchar*>(picture.data()), picture.width(),
                      picture.height(), qsizetype(picture.width()) * 4, QImage::Format_ARGB32);
    // A conversion to the view's own format would share the buffer's pixels.
    return format == QImage::Format_ARGB32 ? view.copy() : view.convertToFormat(format);
}

QImage drawnPigPicture(int index, int size)
{
    return toImage(pigart::picture(index, size), QImage::Format_RGB888);
}

QImage drawnIcon(int size)
{
    return toImage(pigart::icon(size), QImage::Format_ARGB32);
}

QImage pigPicture(int index)
{
    if (index < 0 || index >= kPigPictureCount)
        return {};
    // The pictures are compiled in (see CMakeLists.txt), so this works from the build tree too.
    return readPng(QStringLiteral(":/pigs/pig%1.png").arg(index))
        .convertToFormat(QImage::Format_RGB888);
}

std::array<QImage, kPigPictureCount> pigPictures(qreal ratio)
{
    std::array<QImage, kPigPictureCount> store;
    const qreal drawnRatio = std::isfinite(ratio) && ratio > 0 ? std::min(ratio, kLargestRatio) : 1;
    const int size = qRound(pigart::kPictureSize * drawnRatio);
    if (size == pigart::kPictureSize) {
        for (int index = 0; index < kPigPictureCount; ++index)
            store[static_cast<std::size_t>(index)] = pigPicture(index);
        return store;
    }
    // The ratio itself rather than size / 58: where 58 pixels take no whole number of device
    // pixels, each picture pixel still meets one device pixel, and the picture overlaps its
    // place by less than one device pixel.
    const auto drawn = pigart::pictures(size);
    for (std::size_t index = 0; index < store.size(); ++index) {
        store[index] = toImage(drawn[index], QImage::Format_RGB888);
        store[index].setDevicePixelRatio(drawnRatio);
    }
    return store;
}

QString pigPoseName(int index)
{
    const std::u16string_view name = look::pigPoseName(index);
    return QString::fromUtf16(name.data(), qsizetype(name.size()));
}

QIcon programIcon()
{
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString& file : icons.entryList(QDir::Files))
        icon.addPixmap(QPixmap::fromImage(readPng(icons.filePath(file))));
    return icon;
}

} // namespace hgs
