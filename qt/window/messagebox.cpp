#include "messagebox.h"

#include "cardtexts.h"
#include "chatlink.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <QWindow>
#include <algorithm>

namespace hgs {
namespace {

// The icon and the three buttons of a title bar each take about a title bar's height, which is
// about one and a half lines of the title font, and the title keeps about a line of padding on
// each side. Under openbox's default theme (titles in sans 8 bold) the box that this makes for
// "HGS_Player" and a one-word message is 189 pixels wide at 96 dots per inch and shows the title
// whole with some 30 pixels to spare.
constexpr qreal kTitleBarItemLines = 1.5;
constexpr int kTitleBarItems = 4;
constexpr int kTitlePaddingLines = 2;

// The label that shows the box's message; the box's other label holds its icon.
QLabel* messageLabel(const QMessageBox& box)
{
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() == box.text())
            return label;
    }
    return nullptr;
}

// Room beside the text inside the label: its margins, its indent and its frame.
int labelExtraWidth(const QLabel& label)
{
    const QMargins margins = label.contentsMargins();
    return margins.left() + margins.right() + std::max(label.indent(), 0) + 2 * label.frameWidth();
}

// The box lays itself out to its content's smallest width, and wraps its message when that is
// too wide for a box. A spacer under the message keeps the message's column at least as wide as
// its widest command, one character to spare, so that the wrapping never reaches into one; a
// minimum width of the label itself would also keep the box from wrapping the message's prose.
void keepCommandsWhole(QMessageBox& box, QGridLayout& grid)
{
    QLabel* label = messageLabel(box);
    const QStringList commands = commandLines(box.text());
    const int index = label != nullptr ? grid.indexOf(label) : -1;
    if (index < 0 || commands.isEmpty())
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& command : commands)
        widest = std::max(widest, metrics.horizontalAdvance(command));
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    grid.getItemPosition(index, &row, &column, &rows, &columns);
    grid.addItem(new QSpacerItem(widest + metrics.averageCharWidth() + labelExtraWidth(*label), 0,
                                 QSizePolicy::Fixed, QSizePolicy::Minimum),
                 grid.rowCount(), column, 1, columns);
}

// A spacer across the layout's bottom row makes the box at least as wide as its title bar.
void keepTitleWhole(QMessageBox& box, QGridLayout& grid)
{
    const QMargins outer = box.contentsMargins() + grid.contentsMargins();
    const int inside = titleBarWidth(box.windowTitle()) - outer.left() - outer.right();
    grid.addItem(new QSpacerItem(inside, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                 grid.rowCount(), 0, 1, grid.columnCount());
}

// The toolkit centres a box over its parent as it shows, but leaves it half a title bar too
// high; this box puts its frame's centre on the card's.
class CardMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // Lays the box out to its final size first.
        QMessageBox::showEvent(event);
        const QWidget* card = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        if (card == nullptr || event->spontaneous())
            return;
        // Not yet on the screen, the box has no frame of its own: the card's tells how large the
        // window manager will make it.
        const QMargins margins =
            card->windowHandle() != nullptr ? card->windowHandle()->frameMargins() : QMargins();
        const QScreen* screen = card->screen();
        const QPoint corner =
            centredOver(card->frameGeometry(), size().grownBy(margins),
                        screen != nullptr ? screen->availableGeometry() : QRect());
        // The place of the box's inside, which does not wait on the box's frame.
        setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), size()));
    }
};

} // namespace

QPoint centredOver(const QRect& card, const QSize& box, const QRect& screen)
{
    QPoint corner = card.center() - QPoint(box.width() / 2, box.height() / 2);
    if (screen.isValid()) {
        corner.setX(std::clamp(corner.x(), screen.left(),
                               std::max(screen.left(), screen.right() + 1 - box.width())));
        corner.setY(std::clamp(corner.y(), screen.top(),
                               std::max(screen.top(), screen.bottom() + 1 - box.height())));
    }
    return corner;
}

QStringList commandLines(const QString& text)
{
    const std::u16string wide = text.toStdU16String();
    QStringList commands;
    for (const std::u16string_view line : hgs::commandLines(wide))
        commands.append(QString::fromUtf16(line.data(), qsizetype(line.size())));
    return commands;
}

QFont titleFont()
{
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

int titleBarWidth(const QString& title)
{
    const QFontMetrics metrics(titleFont());
    const qreal furniture = kTitleBarItems * kTitleBarItemLines + kTitlePaddingLines;
    return metrics.horizontalAdvance(title) + qRound(furniture * metrics.height());
}

QMessageBox* createMessageBox(const QString& text, QWidget& card)
{
    auto* box = new CardMessageBox(QMessageBox::NoIcon, QString::fromUtf16(kApplicationTitle), {},
                                   QMessageBox::Ok, &card, kMessageBoxFlags);
    // Plain text, so that a message is shown as written and never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        keepCommandsWhole(*box, *grid);
        keepTitleWhole(*box, *grid);
    }
    return box;
}

} // namespace hgs
