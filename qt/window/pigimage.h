#pragma once
// One pig image of the card: shows a picture of the store at the picture's own size, unscaled,
// with its top-left corner at the image's place, and draws nothing before the first roll. A
// screen reader hears which pose it shows.

#include <QLabel>
#include <QPixmap>
#include <QString>

namespace hgs {

class PigImage final : public QLabel {
    Q_OBJECT

public:
    // `which` leads the accessible name, e.g. "First pig".
    PigImage(const QString& which, QWidget* parent);

    void showPicture(const QPixmap& picture, const QString& poseName);
    void showNothing();

private:
    QString m_which;
};

} // namespace hgs
