#include "pigimage.h"

#include "cardlayout.h"

namespace hgs {

PigImage::PigImage(const QString& which, QWidget* parent) : QLabel(parent), m_which(which)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(false);
    // No background of its own: the white frame underneath shows around the picture.
    setAutoFillBackground(false);
    showNothing();
}

void PigImage::showPicture(const QPixmap& picture, const QString& poseName)
{
    setPixmap(picture);
    // The image takes the picture's size, so the 58-pixel picture is not cut to the 57-pixel
    // place that the image has before its first roll.
    resize(picture.deviceIndependentSize().toSize());
    setAccessibleName(m_which + QStringLiteral(": ") + poseName);
}

void PigImage::showNothing()
{
    clear();
    setAccessibleName(
        m_which + QStringLiteral(": ") +
        QString::fromUtf16(look::kNotRolledYet.data(), qsizetype(look::kNotRolledYet.size())));
}

} // namespace hgs
