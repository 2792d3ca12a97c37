/*
 * Builds the card window, turns button clicks into card commands and copies the card's state onto
 * the labels and pig images. A click goes through runCommand(), which calls the chosen Card method
 * and then redraws with showCardState(); showMessage() redraws too, before its box opens. load()
 * and unload() share the link phase, which moves one way from not opened to open to closed, so the
 * card is loaded at most once and unloaded only after a load.
 */
#include "hgs_playercard.h"

#include "cardfont.h"
#include "cardlayout.h"
#include "chatlink.h"
#include "desktopidentity.h"
#include "pigimage.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>

namespace hgs {
namespace {

constexpr QColor kWhite(255, 255, 255);
constexpr QColor kBlack(0, 0, 0);
constexpr QColor kCaptionGrey(192, 192, 192);
constexpr QColor kValueGrey(224, 224, 224);

// One line: only the label's first line lies inside the window, in the band under the lower rule.
constexpr QStringView kCreditLine = u"Card and pigs by the HGS_Player team";

// The object name is also the key into the layout: a name without a rectangle there leaves the
// control at its default geometry. Other code finds controls by the same name with findChild(), so
// a rename must be made in all these places.
void place(QWidget& control, const QString& name)
{
    control.setObjectName(name);
    if (const auto rect = controlRect(name))
        control.setGeometry(*rect);
}

void paintLabel(QLabel& label, const QColor& background)
{
    // The colours are changed in a copy and set back, as palette() gives a read-only reference.
    // Without auto-fill a QLabel paints no background and the grey would not show.
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, kBlack);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    label.setFocusPolicy(Qt::NoFocus);
}

QLabel* captionLabel(QWidget& parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, &parent);
    place(*label, name);
    paintLabel(*label, kCaptionGrey);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

// Plain text, so that a host name is shown as written and never read as markup; an ampersand
// shows as itself.
QLabel* valueLabel(QWidget& parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, &parent);
    place(*label, name);
    paintLabel(*label, kValueGrey);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* creditLabel(QWidget& parent, const QString& name)
{
    auto* label = new QLabel(kCreditLine.toString(), &parent);
    place(*label, name);
    paintLabel(*label, kWhite);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// Rules and frames draw in the palette's window-text colour, which the window leaves alone.
QFrame* rule(QWidget& parent, const QString& name)
{
    auto* line = new QFrame(&parent);
    place(*line, name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    return line;
}

QFrame* frameSquare(QWidget& parent, const QString& name)
{
    auto* square = new QFrame(&parent);
    place(*square, name);
    square->setFrameShape(QFrame::Box);
    square->setFrameShadow(QFrame::Plain);
    square->setLineWidth(1);
    QPalette palette = square->palette();
    palette.setColor(QPalette::Window, kWhite);
    square->setPalette(palette);
    square->setAutoFillBackground(true);
    return square;
}

// No default button and no access key: Enter does nothing and no caption holds an '&'.
QPushButton* button(QWidget& parent, const QString& name, const QString& caption)
{
    auto* push = new QPushButton(caption, &parent);
    place(*push, name);
    push->setAutoDefault(false);
    push->setDefault(false);
    push->setFocusPolicy(Qt::StrongFocus);
    return push;
}

PigImage* pigImage(QWidget& parent, const QString& name, const QString& which)
{
    auto* image = new PigImage(which, &parent);
    place(*image, name);
    image->setFocusPolicy(Qt::NoFocus);
    return image;
}

} // namespace

HGS_PlayerCard::HGS_PlayerCard(ChatLink& link, QString scratchPath, QWidget* parent)
    : QWidget(parent, kCardWindowFlags), m_card(link, *this, std::move(scratchPath))
{
    setObjectName(QStringLiteral("HGS_PlayerCard"));
    setWindowTitle(cardWindowTitle());
    setWindowIcon(programIcon());
    setFixedSize(clientSize());

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWhite);
    setPalette(palette);
    setAutoFillBackground(true);

    // The index here is the picture number that showPig() later receives, so both must count in
    // the order of pigPicture().
    for (int index = 0; index < kPigPictureCount; ++index)
        m_pigpic[static_cast<std::size_t>(index)] = QPixmap::fromImage(pigPicture(index));

    // setFocusOrder(), connectButtons() and showCardState() use control pointers that are null
    // until createControls() has set them, so it goes first.
    createControls();
    applyCardFont(*this);
    setFocusOrder();
    connectButtons();
    showCardState();
}

HGS_PlayerCard::~HGS_PlayerCard()
{
    // A window destroyed without being closed (the program told to quit) still leaves the chat
    // client the way a close does.
    unload();
}

void HGS_PlayerCard::createControls()
{
    // Created in drawing order: each pig image over its frame. The lower rule is raised over the
    // credit label below.
    m_regcard = button(*this, QStringLiteral("regcard"), QStringLiteral("Register"));
    captionLabel(*this, QStringLiteral("Label2"), QStringLiteral("Host:"));
    m_hostname = valueLabel(*this, QStringLiteral("Hostname"), {});
    rule(*this, QStringLiteral("Line1"));
    captionLabel(*this, QStringLiteral("Label1"), QStringLiteral("Total Points:"));
    m_playerpoints = valueLabel(*this, QStringLiteral("playerpoints"), {});
    captionLabel(*this, QStringLiteral("Label3"), QStringLiteral("Current Roll:"));
    m_current = valueLabel(*this, QStringLiteral("current"), {});
    m_rollPigs = button(*this, QStringLiteral("RollPigs"), QStringLiteral("Roll The Pigs"));
    m_hogsnort = button(*this, QStringLiteral("Hogsnort"), QStringLiteral("Hogsnort"));
    frameSquare(*this, QStringLiteral("Shape1"));
    m_firstpig = pigImage(*this, QStringLiteral("firstpig"), QStringLiteral("First pig"));
    frameSquare(*this, QStringLiteral("Shape2"));
    m_secondpig = pigImage(*this, QStringLiteral("secondpig"), QStringLiteral("Second pig"));
    m_getanydata = button(*this, QStringLiteral("getanydata"), QStringLiteral("Update"));
    QFrame* lowerRule = rule(*this, QStringLiteral("Line2"));
    creditLabel(*this, QStringLiteral("about"));
    // The credit label fills its whole background, so where the two overlap it would hide the
    // rule, which was created earlier.
    lowerRule->raise();
}

void HGS_PlayerCard::setFocusOrder()
{
    setFocusPolicy(Qt::NoFocus);
    setTabOrder(m_regcard, m_rollPigs);
    setTabOrder(m_rollPigs, m_hogsnort);
    setTabOrder(m_hogsnort, m_getanydata);
    // The window is not on the screen yet; Qt keeps this choice and gives Register the focus once
    // the window becomes active.
    m_regcard->setFocus();
}

void HGS_PlayerCard::connectButtons()
{
    connect(m_regcard, &QPushButton::clicked, this, [this] { runCommand(&Card::registerPlayer); });
    connect(m_rollPigs, &QPushButton::clicked, this, [this] { runCommand(&Card::roll); });
    connect(m_hogsnort, &QPushButton::clicked, this, [this] { runCommand(&Card::pass); });
    connect(m_getanydata, &QPushButton::clicked, this, [this] { runCommand(&Card::update); });
}

// The command runs to its end before the final redraw, including the wait on any message box it
// opens. It returns nothing: its outcome is read from the card's state.
void HGS_PlayerCard::runCommand(void (Card::*command)())
{
    (m_card.*command)();
    showCardState();
}

void HGS_PlayerCard::load()
{
    // A second call ends here: main() loads before show(), and the show event then calls load()
    // again. A link once closed is not opened again by a later show.
    if (m_linkPhase != LinkPhase::NotOpened)
        return;
    // Set before the call, so that a show event arriving while the card is still loading, say from
    // a message box's event loop, cannot start a second load.
    m_linkPhase = LinkPhase::Open;
    m_card.load();
}

void HGS_PlayerCard::unload()
{
    // After a close the phase is Closed, so the destructor's call does nothing. A window that was
    // never loaded has nothing to unload.
    if (m_linkPhase != LinkPhase::Open)
        return;
    m_linkPhase = LinkPhase::Closed;
    m_card.unload();
}

void HGS_PlayerCard::showEvent(QShowEvent* event)
{
    load();
    QWidget::showEvent(event);
}

void HGS_PlayerCard::closeEvent(QCloseEvent* event)
{
    // Off the screen first, so that the player does not wait on the chat client to see it go.
    hide();
    unload();
    event->accept();
}

void HGS_PlayerCard::showMessage(const QString& text)
{
    // The player reads the message beside the card as it stands, e.g. the new host's name.
    showCardState();
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf16(kApplicationTitle), text,
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    // exec() holds the caller but keeps events running; application modality keeps clicks off the
    // card's buttons meanwhile, so none of them starts a second command.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void HGS_PlayerCard::showCardState()
{
    const CardState& state = m_card.state();
    m_hostname->setText(state.hostname);
    // The caption is a separate label, so the accessible name joins the two for a screen reader: a
    // hostname of "Truffle" shows as "Truffle" and is read as "Host: Truffle".
    m_hostname->setAccessibleName(QStringLiteral("Host: ") + state.hostname);
    m_playerpoints->setText(state.playerpoints);
    m_playerpoints->setAccessibleName(QStringLiteral("Total Points: ") + state.playerpoints);
    m_current->setText(state.current);
    m_current->setAccessibleName(QStringLiteral("Current Roll: ") + state.current);
    showPig(*m_firstpig, state.firstpig);
    showPig(*m_secondpig, state.secondpig);
}

void HGS_PlayerCard::showPig(PigImage& image, std::optional<int> picture)
{
    // The range is checked before the cast, since -1 as std::size_t would be a huge index into
    // m_pigpic. An empty or out-of-range number shows nothing, so a pig from an earlier roll does
    // not stay.
    if (!picture || *picture < 0 || *picture >= kPigPictureCount) {
        image.showNothing();
        return;
    }
    image.showPicture(m_pigpic[static_cast<std::size_t>(*picture)], pigPoseName(*picture));
}

} // namespace hgs
