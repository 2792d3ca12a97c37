#include "pigpictures.h"

#include <QDir>
#include <QImageReader>

namespace hgs {

namespace {

// Reads a compiled-in picture as PNG and nothing else: a reader left to find the format loads
// every image plugin to ask it, which costs the program about a megabyte.
QImage readPng(const QString& path)
{
    QImageReader reader(path, "PNG");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QImage pigPicture(int index)
{
    if (index < 0 || index >= kPigPictureCount)
        return {};
    // The pictures are compiled in (see CMakeLists.txt), so this works from the build tree too.
    return readPng(QStringLiteral(":/pigs/pig%1.png").arg(index))
        .convertToFormat(QImage::Format_RGB888);
}

QString pigPoseName(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("pig lying on its right side, ears to the left");
    case 1:
        return QStringLiteral("pig seen from the side, snout up");
    case 2:
        return QStringLiteral("pig upright, facing you");
    case 3:
        return QStringLiteral("pig seen from the side, upside down, snout down");
    case 4:
        return QStringLiteral("pig upside down, ears down");
    case 5:
        return QStringLiteral("pig lying on its left side, ears to the right");
    case 6:
        return QStringLiteral("no pig");
    default:
        return {};
    }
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
