#include "hgs_playercard.h"

#include "cardfont.h"
#include "chatlink.h"
#include "desktopidentity.h"
#include "layoutrects.h"
#include "messagebox.h"
#include "pigimage.h"
#include "qtstrings.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QWindow>

namespace hgs {
namespace {

constexpr QColor qtColour(look::Colour colour)
{
    return {colour.red, colour.green, colour.blue};
}

constexpr QColor kWhite = qtColour(look::kWhite);
constexpr QColor kBlack = qtColour(look::kBlack);
constexpr QColor kCaptionGrey = qtColour(look::kCaptionGrey);
constexpr QColor kValueGrey = qtColour(look::kValueGrey);

void place(QWidget& control, const ControlPlace& where)
{
    control.setObjectName(objectName(where));
    control.setGeometry(qtRect(where));
}

void paintLabel(QLabel& label, const QColor& background)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, kBlack);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    label.setFocusPolicy(Qt::NoFocus);
}

QLabel* captionLabel(QWidget& parent, const ControlPlace& where, const QString& text)
{
    auto* label = new QLabel(text, &parent);
    place(*label, where);
    paintLabel(*label, kCaptionGrey);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

// Plain text, so that a host name is shown as written and never read as markup; an ampersand
// shows as itself.
QLabel* valueLabel(QWidget& parent, const ControlPlace& where, const QString& text)
{
    auto* label = new QLabel(text, &parent);
    place(*label, where);
    paintLabel(*label, kValueGrey);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* creditLabel(QWidget& parent, const ControlPlace& where)
{
    auto* label = new QLabel(toQString(look::kAbout), &parent);
    place(*label, where);
    paintLabel(*label, kWhite);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// The rule's box is the line itself, one pixel high, filled black: a drawn line would be centred
// on the box's top edge and lose half its thickness at a scale of 2.
QFrame* rule(QWidget& parent, const ControlPlace& where)
{
    auto* line = new QFrame(&parent);
    place(*line, where);
    line->setFrameShape(QFrame::NoFrame);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kBlack);
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    return line;
}

QFrame* frameSquare(QWidget& parent, const ControlPlace& where)
{
    auto* square = new QFrame(&parent);
    place(*square, where);
    square->setFrameShape(QFrame::Box);
    square->setFrameShadow(QFrame::Plain);
    square->setLineWidth(1);
    QPalette palette = square->palette();
    palette.setColor(QPalette::Window, kWhite);
    palette.setColor(QPalette::WindowText, kBlack);
    square->setPalette(palette);
    square->setAutoFillBackground(true);
    return square;
}

// No default button and no access key: Enter does nothing and no caption holds an '&'.
QPushButton* button(QWidget& parent, const ControlPlace& where, const QString& caption)
{
    auto* push = new QPushButton(caption, &parent);
    place(*push, where);
    push->setAutoDefault(false);
    push->setDefault(false);
    push->setFocusPolicy(Qt::StrongFocus);
    return push;
}

PigImage* pigImage(QWidget& parent, const ControlPlace& where, const QString& which)
{
    auto* image = new PigImage(which, &parent);
    place(*image, where);
    image->setFocusPolicy(Qt::NoFocus);
    return image;
}

} // namespace

HGS_PlayerCard::HGS_PlayerCard(ChatLink& link, QString scratchPath, QWidget* parent)
    : HGS_PlayerCard(link, CardState{}, std::move(scratchPath), parent)
{}

HGS_PlayerCard::HGS_PlayerCard(ChatLink& link, CardState start, QString scratchPath,
                               QWidget* parent)
    : QWidget(parent, kCardWindowFlags), m_scratch(std::move(scratchPath)),
      m_card(link, m_loop, m_scratch, m_signals.observer(), std::move(start))
{
    setObjectName(QStringLiteral("HGS_PlayerCard"));
    setWindowTitle(cardWindowTitle());
    setWindowIcon(programIcon());
    setFixedSize(clientSize());

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWhite);
    setPalette(palette);
    setAutoFillBackground(true);

    drawPictures();
    createControls();
    applyCardFont(*this);
    setFocusOrder();
    connectCard();
    showState();
}

// A window destroyed without being closed (the program told to quit) still leaves the chat
// client the way a close does, as the card's end.
HGS_PlayerCard::~HGS_PlayerCard() = default;

void HGS_PlayerCard::createControls()
{
    // Created in drawing order: each pig image over its frame. The lower rule is raised over the
    // credit label below.
    const CardLayout& layout = kCardLayout;
    m_regcard = button(*this, layout.regcard, toQString(look::kRegcard));
    captionLabel(*this, layout.hostCaption, toQString(look::kHostCaption));
    m_hostname = valueLabel(*this, layout.hostname, {});
    rule(*this, layout.upperRule);
    captionLabel(*this, layout.totalCaption, toQString(look::kTotalCaption));
    m_playerpoints = valueLabel(*this, layout.playerpoints, {});
    captionLabel(*this, layout.currentCaption, toQString(look::kCurrentCaption));
    m_current = valueLabel(*this, layout.current, {});
    m_rollPigs = button(*this, layout.rollPigs, toQString(look::kRollPigs));
    m_hogsnort = button(*this, layout.hogsnort, toQString(look::kHogsnort));
    frameSquare(*this, layout.firstSquare);
    m_firstpig = pigImage(*this, layout.firstpig, toQString(look::kFirstpig));
    frameSquare(*this, layout.secondSquare);
    m_secondpig = pigImage(*this, layout.secondpig, toQString(look::kSecondpig));
    m_getanydata = button(*this, layout.getanydata, toQString(look::kGetanydata));
    QFrame* lowerRule = rule(*this, layout.lowerRule);
    creditLabel(*this, layout.about);
    lowerRule->raise();
}

void HGS_PlayerCard::setFocusOrder()
{
    setFocusPolicy(Qt::NoFocus);
    setTabOrder(m_regcard, m_rollPigs);
    setTabOrder(m_rollPigs, m_hogsnort);
    setTabOrder(m_hogsnort, m_getanydata);
    m_regcard->setFocus();
}

void HGS_PlayerCard::connectCard()
{
    connect(m_regcard, &QPushButton::clicked, this, [this] { m_card.registerPlayer(); });
    connect(m_rollPigs, &QPushButton::clicked, this, [this] { m_card.roll(); });
    connect(m_hogsnort, &QPushButton::clicked, this, [this] { m_card.pass(); });
    connect(m_getanydata, &QPushButton::clicked, this, [this] { m_card.update(); });
    connect(&m_signals, &CardSignals::stateChanged, this, &HGS_PlayerCard::showState);
    connect(&m_signals, &CardSignals::messageForPlayer, this, &HGS_PlayerCard::showMessage);
    connect(&m_signals, &CardSignals::messageWithdrawn, this, &HGS_PlayerCard::withdrawMessage);
    connect(&m_signals, &CardSignals::linkOpened, this, [this] { unsetCursor(); });
}

void HGS_PlayerCard::load()
{
    if (std::exchange(m_loaded, true))
        return;
    // Through Wine the link may open seconds after the window shows (a new prefix is set up
    // first): the busy cursor over the card says so, and clicks meanwhile wait their turn.
    setCursor(Qt::BusyCursor);
    m_card.open();
}

void HGS_PlayerCard::drawPictures()
{
    // At the screen's own pixels, so that the pigs are as sharp as the texts on a scaled screen.
    m_picturesRatio = devicePixelRatioF();
    const std::array<QImage, kPigPictureCount> pictures = pigPictures(m_picturesRatio);
    for (std::size_t index = 0; index < pictures.size(); ++index)
        m_pigpic[index] = QPixmap::fromImage(pictures[index]);
}

void HGS_PlayerCard::screenChanged()
{
    if (devicePixelRatioF() == m_picturesRatio)
        return;
    drawPictures();
    showState();
}

void HGS_PlayerCard::showEvent(QShowEvent* event)
{
    load();
    QWidget::showEvent(event);
    // The window moved to a screen of another pixel ratio: the pigs follow.
    if (QWindow* handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, &HGS_PlayerCard::screenChanged,
                Qt::UniqueConnection);
    screenChanged();
    // A box told before the window was shown waits for the window's exposure.
    openMessageWhenShown();
}

void HGS_PlayerCard::closeEvent(QCloseEvent* event)
{
    // Off the screen first, so that the player does not wait on the chat client to see it go.
    hide();
    m_card.end();
    event->accept();
}

void HGS_PlayerCard::showMessage(const QString& text)
{
    m_box = createMessageBox(text, *this);
    connect(m_box, &QMessageBox::finished, this, [this] {
        m_box = nullptr;
        m_card.messageClosed();
    });
    openMessageWhenShown();
}

void HGS_PlayerCard::openMessageWhenShown()
{
    if (m_box == nullptr || m_box->isVisible())
        return;
    // Until the window manager has put the card on the screen, the card has no place to centre
    // the box over, and a box mapped before its card may stay behind it: the first exposure of
    // the card opens the box. A window not yet shown has no handle: its show comes back here.
    QWindow* handle = windowHandle();
    if (handle == nullptr)
        return;
    if (!handle->isExposed()) {
        handle->installEventFilter(this);
        return;
    }
    // Window-modal: the card takes no clicks while the box is open, and nothing waits in a loop
    // of its own. The box centres itself over the card as it shows.
    m_box->open();
    m_box->raise();
    m_box->activateWindow();
}

bool HGS_PlayerCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && m_box != nullptr &&
        !m_box->isVisible()) {
        // After the exposure itself, with the card's place as the window manager has given it.
        QMetaObject::invokeMethod(this, &HGS_PlayerCard::openMessageWhenShown,
                                  Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void HGS_PlayerCard::withdrawMessage()
{
    if (QMessageBox* box = std::exchange(m_box, nullptr)) {
        box->disconnect(this);
        // A box never opened has no close to delete it.
        if (box->isVisible())
            box->close();
        else
            box->deleteLater();
    }
}

void HGS_PlayerCard::showState()
{
    const CardState& state = m_card.state();
    const QString host = toQString(state.host);
    const QString totalPoints = toQString(state.totalPoints);
    const QString currentRoll = toQString(state.currentRoll);
    m_hostname->setText(host);
    m_hostname->setAccessibleName(QStringLiteral("Host: ") + host);
    m_playerpoints->setText(totalPoints);
    m_playerpoints->setAccessibleName(QStringLiteral("Total Points: ") + totalPoints);
    m_current->setText(currentRoll);
    m_current->setAccessibleName(QStringLiteral("Current Roll: ") + currentRoll);
    showPig(*m_firstpig, state.firstPigPicture);
    showPig(*m_secondpig, state.secondPigPicture);
}

void HGS_PlayerCard::showPig(PigImage& image, std::optional<int> picture)
{
    if (!picture || *picture < 0 || *picture >= kPigPictureCount) {
        image.showNothing();
        return;
    }
    image.showPicture(m_pigpic[static_cast<std::size_t>(*picture)], pigPoseName(*picture));
}

} // namespace hgs
