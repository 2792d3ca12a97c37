// The card window on its own, over a scripted chat library: where everything sits and how it
// looks, the focus, the message box, the accessibility names, and which library calls the load,
// the close and each button make.

#include "cardstyle.h"
#include "cardtexts.h"
#include "chatlink.h"
#include "codepage.h"
#include "fakechatlibrary.h"
#include "fakelibraryviews.h"
#include "hgs_playercard.h"
#include "librarychoice.h"
#include "messagebox.h"
#include "messageboxcloser.h"
#include "pigimage.h"
#include "pigpictures.h"
#include "qteventloop.h"
#include "qtstrings.h"
#include "winecheck.h"
#include "wineprefix.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using hgs::HGS_PlayerCard;
using hgs::testing::FakeChatLibrary;

// messageBoxOverTheCard_data() keeps an hgs::LinkFault in a column of the test table, and
// addColumn and QFETCH work only with types that Qt's metatype system knows. The macro has to
// stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(hgs::LinkFault)

namespace {

using Sends = QList<std::pair<QByteArray, QByteArray>>;

// What the three sending buttons must hand to DapiCommunicate, byte for byte. Given as hex, the
// expected bytes do not pass through hgs::codepage, so a change in the encoding cannot alter both
// sides of the comparison at once.
const QByteArray kRollBytes = QByteArray::fromHex("8C524F4C4C746865706967739C");
const QByteArray kPassBytes = QByteArray::fromHex("8C484F47736E6F72749C");
const QByteArray kRegisterBytes = QByteArray::fromHex("AE65676973746572B520706C7AAF");

// "<host>: Welcome! Register now for ×HÖGSNÖRT×", as the chat client delivers it.
QByteArray announcementBy(const QString& host)
{
    return hgs::codepage::encode(host + QString::fromUtf16(u": Welcome! Register now for "
                                                           u"\u00D7H\u00D6GSN\u00D6RT\u00D7\r\n"));
}

// Hands every call on to the scripted library and notes, at each one, whether the window was
// on the screen.
class WatchedBridge final : public hgs::ChatLibrary {
public:
    // Only a reference is kept, so the inner library must outlive this object.
    explicit WatchedBridge(hgs::ChatLibrary& inner) : m_inner(inner) {}

    // Null until CardRig's constructor sets it. A call noted while it is null counts as made with
    // the window off the screen.
    const QWidget* window = nullptr;
    // One entry per call, in call order, so an index here is the number of the call: at(2) is the
    // third call to the library.
    QList<std::pair<QByteArray, bool>> visibleAt;
    // While set, DapiRegister returns only when the test calls it, as a bridge still starting
    // under Wine does.
    bool holdRegister = false;
    // Empty until a held DapiRegister has come back from the inner library. The test takes it out
    // and calls it once.
    Returned heldRegister;

    void initDde(std::string_view title, hgs::LibraryEvents& events, Returned returned) override
    {
        // Noted before the call is handed on, here and in the other overrides, so the entry tells
        // the window's state as the call was made and not after its consequences.
        note("InitDDE");
        m_inner.initDde(title, events, std::move(returned));
    }
    void dapiRegister(std::string_view title, Returned returned) override
    {
        note("DapiRegister");
        // The inner library is called in both cases, so the scripted library lists DapiRegister
        // even while it is held. Only the return is kept back: the inner completion stores the
        // caller's callback instead of running it. That callback is captured by copy because the
        // parameter is gone by the time the test uses it.
        if (holdRegister)
            m_inner.dapiRegister(title, [&, returned] { heldRegister = returned; });
        else
            m_inner.dapiRegister(title, std::move(returned));
    }
    void dapiGetAllText(std::string_view title, Returned returned) override
    {
        note("DapiGetAllText");
        m_inner.dapiGetAllText(title, std::move(returned));
    }
    void dapiCommunicate(std::string_view title, std::int32_t number, std::string target,
                         std::string text, CommunicateReturned returned) override
    {
        note("DapiCommunicate");
        m_inner.dapiCommunicate(title, number, std::move(target), std::move(text),
                                std::move(returned));
    }
    void dapiUnregister(std::string_view title, Returned returned) override
    {
        note("DapiUnregister");
        m_inner.dapiUnregister(title, std::move(returned));
    }
    void killDde(Returned returned) override
    {
        note("KillDDE");
        m_inner.killDde(std::move(returned));
    }

private:
    void note(const QByteArray& function)
    {
        // isVisible() is already false for a window being closed once it has been hidden, which is
        // what closeHidesFirstThenClosesTheLink() relies on.
        visibleAt.append({function, window != nullptr && window->isVisible()});
    }

    hgs::ChatLibrary& m_inner;
};

// A card window over the scripted library, with its message boxes answered.
struct CardRig {
    // Members are built in the order of their declaration, and each one named here takes a
    // reference to something built before it: the library, its watcher, the loop, the link, then
    // the window. Destruction runs the other way, so the window goes before the link and the link
    // before the library. Reordering the fields would break both.
    CardRig() : watched(fake), link(watched, loop, hgs::codepage::ansiCodePage()), window(link)
    {
        // The watcher exists before the window does, so it can learn of it only here.
        watched.window = &window;
    }

    template <typename Widget = QWidget> Widget* control(const QString& name)
    {
        // Searches all levels below the window. A control of the right name but another type than
        // Widget is not found either. The warning puts the name in the test log, since several
        // callers use the result without a check.
        auto* found = window.findChild<Widget*>(name);
        if (found == nullptr)
            qWarning("no control %s", qPrintable(name));
        return found;
    }

    QImage render()
    {
        // One image pixel per unit of the card's coordinates, so a control's rectangle can be used
        // directly to look up pixels.
        QImage image(window.size(), QImage::Format_RGB32);
        // Magenta is neither white nor black, so a spot that the window leaves unpainted fails
        // isWhite() and isBlack() alike instead of passing by luck.
        image.fill(Qt::magenta);
        window.render(&image);
        return image;
    }

    FakeChatLibrary fake;
    WatchedBridge watched;
    hgs::QtEventLoop loop;
    hgs::ChatLink link;
    HGS_PlayerCard window;
    hgs::MessageBoxCloser closer;
};

bool isWhite(QRgb pixel)
{
    // The mask drops the alpha byte: an opaque white pixel reads 0xFFFFFFFF and leaves 0xFFFFFF.
    // The match is exact, so the grey edge of a smoothed letter is not white.
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

bool isBlack(QRgb pixel)
{
    // Exact as well: a rule drawn across two pixel rows in grey would not count as black.
    return (pixel & 0xFFFFFF) == 0;
}

QStringList visibleControlNames()
{
    // Object names, not captions. The order has no meaning, as the caller sorts this list and the
    // one it found.
    return {"regcard", "Label2",    "Hostname",   "Line1",    "Label1", "playerpoints",
            "Label3",  "current",   "RollPigs",   "Hogsnort", "Shape1", "firstpig",
            "Shape2",  "secondpig", "getanydata", "Line2",    "about"};
}

// A box as the card showed it, taken just before it is answered.
struct ShownBox {
    // In screen coordinates, with the title bar and borders where the platform reports them.
    QRect frame;
    Qt::WindowFlags flags;
    Qt::WindowModality modality = Qt::NonModal;
    // Only for comparing with the card's window handle; the box owns nothing here and the pointer
    // is not followed later.
    QWindow* transientParent = nullptr;
    QString title;
    QString text;
    // The lines in which the box draws its message, as its wrapping breaks them.
    QStringList drawnLines;
};

QString withoutTrailingSpaces(QString line)
{
    // A line broken by word wrapping still includes the space at which it broke. Without this cut,
    // a drawn line would differ from the same words in the text by that space.
    while (line.endsWith(u' '))
        line.chop(1);
    return line;
}

// The lines in which `label` draws its text: its paragraphs, each broken at the label's width
// the way the label's word wrapping breaks it.
QStringList drawnLines(const QLabel& label)
{
    // The contents rectangle leaves out frame and margins. A negative indent is QLabel's "choose
    // for me" value and must not widen the line, so it counts as 0.
    const int width = label.contentsRect().width() - std::max(label.indent(), 0);
    QTextOption option;
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    QStringList lines;
    // Empty parts are kept, so a text with a blank line between two paragraphs is walked as three
    // parts.
    for (const QString& paragraph : label.text().split(u'\n')) {
        QTextLayout layout(paragraph, label.font());
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine() starts where the line before it ended and gives an invalid line when the
        // text is used up. The width must be set before the next createLine(), because it decides
        // how much text the current line takes.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(withoutTrailingSpaces(paragraph.mid(line.textStart(), line.textLength())));
        }
        layout.endLayout();
    }
    return lines;
}

// To be called from the closer's onAnswer, while the box is still open. With no message box in
// front it returns an empty ShownBox, whose missing parent and empty text then fail the caller's
// comparisons.
ShownBox takeBox()
{
    ShownBox shown;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr)
        return shown;
    shown.frame = box->frameGeometry();
    shown.flags = box->windowFlags();
    shown.modality = box->windowModality();
    // A widget has a window handle only once its native window exists, hence the test before
    // following it.
    shown.transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
    shown.title = box->windowTitle();
    shown.text = box->text();
    // A message box can hold more labels than the one with its message, so the label is recognised
    // by its text. If none matches, drawnLines stays empty and a text with commands fails in
    // verifyBoxOverCard().
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text() == box->text())
            shown.drawnLines = drawnLines(*label);
    }
    return shown;
}

// A box over `card`: a dialog of the card's window with the close button only, window-modal,
// centred over the card, wide enough for its title bar, and every command on one line.
void verifyBoxOverCard(const ShownBox& box, const QWidget& card)
{
    // A failed check in this function leaves only this function: the test is marked as failed, but
    // the calling test goes on with its next statement.
    QCOMPARE(box.transientParent, card.windowHandle());
    // The window type is a value spread over several bits, not a single flag. Testing the Dialog
    // bits alone would also accept Qt::Tool, which contains them, so the whole type is masked out
    // and compared.
    QCOMPARE(box.flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(box.flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(box.flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!box.flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!box.flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(box.modality, Qt::WindowModal);
    // One pixel of play, because QRect::center() rounds to whole pixels: a width of 280 that
    // starts at 150 has its middle at 289.5 but its center() at 289.
    const QPoint offCentre = box.frame.center() - card.frameGeometry().center();
    QVERIFY2(std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1,
             qPrintable(QStringLiteral("box %1,%2 %3x%4 is not centred over the card")
                            .arg(box.frame.x())
                            .arg(box.frame.y())
                            .arg(box.frame.width())
                            .arg(box.frame.height())));
    QVERIFY(box.frame.width() >= hgs::titleBarWidth(box.title));
    // contains() compares whole entries, so a command that wrapping broke in two is not found
    // although both halves are drawn. The failure message shows the drawn lines with a bar between
    // them.
    for (const QString& command : hgs::commandLines(box.text))
        QVERIFY2(
            box.drawnLines.contains(command),
            qPrintable(
                QStringLiteral("broken: %1\ndrawn: %2").arg(command, box.drawnLines.join(u'|'))));
}

// A desktop style that puts a picture on a dialog's buttons, as many do.
class ButtonPicturesStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Only this hint is changed, everything else comes from the base style. It gives the
        // buttonIcons check in messageBox() something to catch: if the card's own style let this
        // answer through, the OK button would carry a picture.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// Qt Test runs initTestCase() first, then the other slots in the order of declaration, and a slot
// with a _data partner once for every row. The tests that need a card build a CardRig of their
// own, so calls, boxes and the known host do not carry over; what they share is the application
// with its style.
class PlayerCardTest : public QObject {
    Q_OBJECT

private slots:
    // As the program does, over a desktop style that would give the box's OK a picture.
    void initTestCase() { QApplication::setStyle(new hgs::CardStyle(new ButtonPicturesStyle)); }
    void geometry_data();
    void geometry();
    void windowIsFixedWithCloseBoxOnly();
    void initialTexts_data();
    void initialTexts();
    void holdsOnlyTheVisibleControls();
    void focusCyclesThroughTheFourButtons();
    void startLook();
    void pictureLandsInsideItsFrame_data();
    void pictureLandsInsideItsFrame();
    void messageBox_data();
    void messageBox();
    void messageBoxOverTheCard_data();
    void messageBoxOverTheCard();
    void messageBoxWaitsForTheCardOnTheScreen();
    void titleBarRoomForTheTitle();
    void loadOpensTheLinkAndNothingElse();
    void busyCursorUntilTheLinkIsOpen();
    void closeHidesFirstThenClosesTheLink();
    void buttonRunsItsCommand_data();
    void buttonRunsItsCommand();
    void hostNameShownAsWrittenInAFixedBox();
    void accessibleNames_data();
    void accessibleNames();
};

void PlayerCardTest::geometry_data()
{
    // Rectangles are in the card's coordinates, given as left, top, width and height.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("regcard") << "regcard" << QRect(8, 8, 73, 33);
    QTest::newRow("Label2") << "Label2" << QRect(88, 16, 41, 17);
    QTest::newRow("Hostname") << "Hostname" << QRect(136, 16, 113, 17);
    QTest::newRow("Line1") << "Line1" << QRect(0, 48, 280, 1);
    QTest::newRow("Label1") << "Label1" << QRect(16, 56, 65, 17);
    QTest::newRow("playerpoints") << "playerpoints" << QRect(88, 56, 177, 17);
    QTest::newRow("Label3") << "Label3" << QRect(16, 80, 65, 17);
    QTest::newRow("current") << "current" << QRect(88, 80, 177, 17);
    QTest::newRow("RollPigs") << "RollPigs" << QRect(8, 104, 129, 33);
    QTest::newRow("Hogsnort") << "Hogsnort" << QRect(144, 104, 129, 33);
    QTest::newRow("Shape1") << "Shape1" << QRect(32, 144, 73, 73);
    // The picture starts 8 pixels inside its frame, 32 + 8 = 40 and 144 + 8 = 152. This is its
    // size before a roll: with a picture shown it becomes 58 by 58, as
    // pictureLandsInsideItsFrame() checks.
    QTest::newRow("firstpig") << "firstpig" << QRect(40, 152, 57, 57);
    QTest::newRow("Shape2") << "Shape2" << QRect(176, 144, 73, 73);
    QTest::newRow("secondpig") << "secondpig" << QRect(184, 152, 57, 57);
    // Fits between the two frames: Shape1 ends at column 104, this button covers 112 to 168, and
    // Shape2 begins at 176.
    QTest::newRow("getanydata") << "getanydata" << QRect(112, 184, 57, 33);
    QTest::newRow("Line2") << "Line2" << QRect(0, 224, 280, 1);
    // Larger than what can be seen. It starts on the lower rule and reaches down to row 264, while
    // the window ends at row 240, so only the top of the credit shows.
    QTest::newRow("about") << "about" << QRect(0, 224, 281, 41);
}

void PlayerCardTest::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    CardRig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    // The rectangle is the one the control was given, even where the window's edge cuts it off.
    QWidget* control = rig.control(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), rect);
    QVERIFY(control->isVisible());
}

void PlayerCardTest::windowIsFixedWithCloseBoxOnly()
{
    CardRig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QCOMPARE(rig.window.objectName(), QStringLiteral("HGS_PlayerCard"));
    QCOMPARE(rig.window.windowTitle(), QStringLiteral("Hogsnort - Player Card 1.1"));
    QCOMPARE(rig.window.size(), QSize(280, 241));
    QCOMPARE(rig.window.minimumSize(), QSize(280, 241));
    QCOMPARE(rig.window.maximumSize(), QSize(280, 241));
    // Qt holds a resize between the minimum and maximum size. As both are 280 by 241, the request
    // must leave the size as it was.
    rig.window.resize(400, 300);
    QCOMPARE(rig.window.size(), QSize(280, 241));

    const Qt::WindowFlags flags = rig.window.windowFlags();
    QVERIFY(rig.window.isWindow());
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // With CustomizeWindowHint the title bar gets what the flags name, so the absent buttons have
    // to be checked as well as the present ones.
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
}

void PlayerCardTest::initialTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("regcard") << "regcard"
                             << "Register";
    QTest::newRow("Label2") << "Label2"
                            << "Host:";
    QTest::newRow("Hostname") << "Hostname"
                              << "_";
    QTest::newRow("Label1") << "Label1"
                            << "Total Points:";
    QTest::newRow("playerpoints") << "playerpoints"
                                  << "0";
    QTest::newRow("Label3") << "Label3"
                            << "Current Roll:";
    QTest::newRow("current") << "current"
                             << "0";
    QTest::newRow("RollPigs") << "RollPigs"
                              << "Roll The Pigs";
    QTest::newRow("Hogsnort") << "Hogsnort"
                              << "Hogsnort";
    QTest::newRow("getanydata") << "getanydata"
                                << "Update";
}

void PlayerCardTest::initialTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    CardRig rig;
    // Fetched as a plain QObject, because labels and buttons both have a "text" property and one
    // lookup then serves every row. The window is not shown: these texts must be there from
    // construction.
    QObject* control = rig.control<QObject>(name);
    QVERIFY(control);
    QCOMPARE(control->property("text").toString(), text);
}

void PlayerCardTest::holdsOnlyTheVisibleControls()
{
    CardRig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QStringList names;
    // Direct children only, so that a widget which a control makes for itself is not counted.
    // Hidden children are found too and fail the visibility check, so a control cannot be left in
    // the window unseen.
    for (QWidget* child : rig.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QVERIFY2(child->isVisible(), qPrintable(child->objectName()));
        names.append(child->objectName());
    }
    QStringList expected = visibleControlNames();
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
}

void PlayerCardTest::focusCyclesThroughTheFourButtons()
{
    CardRig rig;
    QStringList focusable;
    for (QWidget* child : rig.window.findChildren<QWidget*>()) {
        // Looks at all levels, so a focusable widget inside another control would show up as an
        // extra name.
        if (child->focusPolicy() != Qt::NoFocus)
            focusable.append(child->objectName());
        if (auto* button = qobject_cast<QPushButton*>(child)) {
            // A default or auto-default button would be pressed by Enter, and an "&" in the
            // caption would give it an access key.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
            QVERIFY(!button->text().contains(u'&'));
        }
    }
    // Sorting goes by character code, with capitals before small letters, hence Hogsnort and
    // RollPigs ahead of getanydata.
    focusable.sort();
    QCOMPARE(focusable, QStringList({"Hogsnort", "RollPigs", "getanydata", "regcard"}));

    rig.window.show();
    rig.window.activateWindow();
    // The application has no focus widget until one of its windows is active, so being exposed is
    // not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    QCOMPARE(QApplication::focusWidget(), rig.control("regcard"));
    // Starts from regcard, and the last step wraps round to it, which shows that the cycle is
    // closed and has no fifth stop.
    for (const char* next : {"RollPigs", "Hogsnort", "getanydata", "regcard"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
    }
    // Nothing is sent when Enter is pressed on the card: there is no default button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // These two calls come from showing the window, which opens the link by itself: load() is not
    // called in this test.
    QCOMPARE(functionNamesOf(rig.fake), QList<QByteArray>({"InitDDE", "DapiRegister"}));
}

void PlayerCardTest::startLook()
{
    CardRig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    const QImage image = rig.render();

    for (int y : {48, 224}) {
        // The rule must run the full width of the window, columns 0 to 279, without a gap.
        for (int x = 0; x < 280; ++x)
            QVERIFY2(isBlack(image.pixel(x, y)),
                     qPrintable(QStringLiteral("rule at %1, %2").arg(x).arg(y)));
        // White directly above and below shows that the rule is one pixel thick.
        QVERIFY(isWhite(image.pixel(140, y - 1)));
        QVERIFY(isWhite(image.pixel(140, y + 1)));
    }
    for (const QRect frame : {QRect(32, 144, 73, 73), QRect(176, 144, 73, 73)}) {
        // Walks the four edges at once. QRect's right() and bottom() are the last pixels inside,
        // so the first frame is checked at columns 32 and 104 and rows 144 and 216.
        for (int offset = 0; offset < 73; ++offset) {
            QVERIFY(isBlack(image.pixel(frame.left() + offset, frame.top())));
            QVERIFY(isBlack(image.pixel(frame.left() + offset, frame.bottom())));
            QVERIFY(isBlack(image.pixel(frame.left(), frame.top() + offset)));
            QVERIFY(isBlack(image.pixel(frame.right(), frame.top() + offset)));
        }
        // Both squares are empty before the first roll.
        const QRect inside = frame.adjusted(1, 1, -1, -1);
        // One pixel in from the frame on all sides, which for the first frame is columns 33 to
        // 103. Every pixel is checked, not a sample.
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                QVERIFY(isWhite(image.pixel(x, y)));
        }
    }
    // The window's own background is white, outside every control.
    QVERIFY(isWhite(image.pixel(2, 2)));
    // Column 140 at row 130 lies in the gap between the RollPigs button, which ends at column 136,
    // and Hogsnort, which starts at 144.
    QVERIFY(isWhite(image.pixel(140, 230 - 100)));

    // The credit's first line shows, centred, in the band under the lower rule.
    int leftmost = 280;
    // Both start outside the range they can take, so a band without any text leaves -1 and 280 and
    // fails the check below.
    int rightmost = -1;
    for (int y = 225; y < 241; ++y) {
        for (int x = 0; x < 280; ++x) {
            if (!isWhite(image.pixel(x, y))) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
    }
    QVERIFY2(rightmost > leftmost, "no credit text under the lower rule");
    // Middle of the inked columns against the middle of the window. With ink from 40 to 241 the
    // middle is 140, a difference of 0. Three pixels are allowed, since the blank margins within
    // the first and last letters are not equal.
    QVERIFY(qAbs((leftmost + rightmost) / 2 - 140) <= 3);
}

void PlayerCardTest::pictureLandsInsideItsFrame_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QPoint>("frameCorner");
    QTest::addColumn<int>("picture");
    // The last column is the number given to both pigPicture() and pigPoseName(), so the picture
    // and its spoken name belong together.
    QTest::newRow("first pig, upright") << "firstpig" << QPoint(32, 144) << 2;
    QTest::newRow("first pig, upside down") << "firstpig" << QPoint(32, 144) << 4;
    QTest::newRow("second pig, on its side") << "secondpig" << QPoint(176, 144) << 0;
    QTest::newRow("second pig, side view") << "secondpig" << QPoint(176, 144) << 1;
}

void PlayerCardTest::pictureLandsInsideItsFrame()
{
    QFETCH(QString, image);
    QFETCH(QPoint, frameCorner);
    QFETCH(int, picture);
    CardRig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    auto* pig = rig.control<hgs::PigImage>(image);
    QVERIFY(pig);
    const QImage expected = hgs::pigPicture(picture);
    pig->showPicture(QPixmap::fromImage(expected), hgs::pigPoseName(picture));

    const QImage rendered = rig.render();
    // The same 8 pixels as in geometry_data(): a frame at 32, 144 puts the picture at 40, 152.
    const QPoint corner = frameCorner + QPoint(8, 8);
    QCOMPARE(pig->geometry(), QRect(corner, QSize(58, 58)));
    // QImage's comparison takes in the format as well as the pixels, so the rendered part, which
    // is RGB32, is converted first.
    QCOMPARE(rendered.copy(QRect(corner, QSize(58, 58))).convertToFormat(QImage::Format_RGB888),
             expected);
    // White between the picture and the frame on every side, and the frame untouched.
    QVERIFY(isWhite(rendered.pixel(corner.x() - 1, corner.y() + 20)));
    QVERIFY(isWhite(rendered.pixel(corner.x() + 20, corner.y() - 1)));
    // The picture covers 58 columns from the corner, so corner + 58 is the first one beyond it:
    // column 98 for the first pig, still inside the frame line at 104.
    QVERIFY(isWhite(rendered.pixel(corner.x() + 58, corner.y() + 20)));
    QVERIFY(isWhite(rendered.pixel(corner.x() + 20, corner.y() + 58)));
    QVERIFY(isBlack(rendered.pixel(frameCorner.x() + 72, frameCorner.y() + 72)));
}

void PlayerCardTest::messageBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("registered") << "registered";
    QTest::newRow("no host") << "No Host Detected!";
    QTest::newRow("markup stays text") << "<b>registered</b>";
}

void PlayerCardTest::messageBox()
{
    QFETCH(QString, text);
    CardRig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.window.card().tell(hgs::toU16String(text));

    // The box opens and is answered while this macro runs the event loop. Waiting for exactly one
    // box also makes the first() below valid.
    QTRY_COMPARE(rig.closer.seen().size(), 1);
    const hgs::SeenMessageBox& box = rig.closer.seen().first();
    // The box has a title of its own, unlike the card's "Hogsnort - Player Card 1.1".
    QCOMPARE(box.title, QStringLiteral("HGS_Player"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>({QMessageBox::Ok}));
    QVERIFY(!box.buttonIcons);
    QVERIFY(box.modal);
}

void PlayerCardTest::messageBoxOverTheCard_data()
{
    // What the card is told: a message, or a link fault (when its reason is not empty).
    QTest::addColumn<QString>("message");
    QTest::addColumn<hgs::LinkFault>("fault");
    // What the box shows.
    QTest::addColumn<QString>("text");
    const auto message = [](const char* tag, const QString& text) {
        // An empty fault makes the test use tell(), and the box must show the message unchanged.
        QTest::newRow(tag) << text << hgs::LinkFault{} << text;
    };
    message("registered", QStringLiteral("registered"));
    message("no host", QStringLiteral("No Host Detected!"));
    message("built-in room", QStringView(hgs::texts::kBuiltInRoomNotice).toString());
    // Wider than a box's width of choice: the box grows for it.
    message("long command", QStringLiteral("Set the library up once:\n\n  hgs-player --bridge "
                                           "--library /home/player/.wine/drive_c/Chat/wadapi.dll "
                                           "--remember\n\nThen start the card."));

    // A fault without advice of its own gets the card's general advice.
    const QString exited = QStringLiteral(
        "chat bridge ended: the bridge exited (exit code 1) before it answered; the card runs "
        "without a chat link");
    // Only the reason is given. The expected text is that reason, a blank line, then the general
    // advice.
    QTest::newRow("link down") << QString() << hgs::LinkFault{exited.toStdU16String()}
                               << exited + QStringLiteral("\n\n") +
                                      QStringView(hgs::texts::kLinkAdvice).toString();

    // The Wine faults bring their own advice, and the box shows that alone.
    const auto fault = [](const char* tag, const hgs::LinkFault& told) {
        // The expected text comes from the fault's own text(), so these rows check that the card
        // adds nothing to it.
        QTest::newRow(tag) << QString() << told << hgs::toQString(told.text());
    };
    const std::optional<hgs::LinkFault> no32Bit =
        hgs::WineCheck::problemIn(QStringLiteral("/usr/bin/wine"),
                                  "it looks like wine32 is missing, you should install it.\n");
    // Ends the setup here if no problem was recognised, because the next line dereferences the
    // result.
    QVERIFY(no32Bit);
    fault("no 32-bit Wine", {u"chat bridge not started: " + no32Bit->why, no32Bit->advice});

    // A bridge found, and no Wine on the PATH.
    QTemporaryDir bridgeFolder;
    QVERIFY(bridgeFolder.isValid());
    // An empty file of the right name is enough for the bridge to be found. The folder is deleted
    // at the end of this function; the rows keep only texts.
    QVERIFY(QFile(bridgeFolder.filePath(QLatin1String(hgs::kBridgeProgramName)))
                .open(QIODevice::WriteOnly));
    const QByteArray path = qgetenv("PATH");
    const QByteArray hgsWine = qgetenv("HGS_WINE");
    // Points to a folder that is never created, so no program can be found on the PATH whatever
    // the machine has installed. HGS_WINE is removed for the same call.
    qputenv("PATH", QFile::encodeName(bridgeFolder.filePath(QStringLiteral("empty"))));
    qunsetenv("HGS_WINE");
    const auto noWine = hgs::bridgeCommand(hgs::LinkOptions{true, {}, {}}, {bridgeFolder.path()});
    // Put back before the next check, which may leave the function: the environment belongs to the
    // whole process and would otherwise stay changed for the tests that follow.
    qputenv("PATH", path);
    // A null array means that the variable was not set before, and then it stays unset rather than
    // becoming an empty one.
    if (!hgsWine.isNull())
        qputenv("HGS_WINE", hgsWine);
    QVERIFY(std::holds_alternative<hgs::LinkFault>(noWine));
    hgs::LinkFault wineNotFound = std::get<hgs::LinkFault>(noWine);
    wineNotFound.why += u"; the card runs without a chat link";
    fault("wine not found", wineNotFound);

    const QString saidFirst = exited + QStringLiteral(". Its last lines on standard error:\n");
    const auto prefixFault = [&](const char* tag, const QString& prefix, const QString& said,
                                 bool holdsChatClient) {
        // Puts the prefix in place of %1, giving the single line of Wine's output on which the
        // advice is based.
        const QStringList lines{said.arg(prefix)};
        const hgs::WinePrefix where{prefix, holdsChatClient};
        // The line goes into the reason, after the sentence that introduces it. The advice is what
        // winePrefixAdvice() finds for the line, or the general note when it finds none, so the
        // same helper serves the rows with a recognised message and the one without.
        fault(tag, {(saidFirst + lines.first()).toStdU16String(),
                    hgs::winePrefixAdvice(lines, where)
                        .value_or(hgs::winePrefixNote(lines, where))
                        .toStdU16String()});
    };
    const QString refused =
        QStringLiteral("wine: '%1' is a 64-bit installation, it cannot be used with a 32-bit "
                       "wineserver.");
    prefixFault("64-bit prefix with the chat client", QStringLiteral("/home/pat/.wine"), refused,
                true);
    prefixFault("64-bit prefix without one", QStringLiteral("/home/pat/.wine"), refused, false);
    prefixFault("64-bit prefix with a long path",
                QStringLiteral("/home/player/Games/Wine prefixes/the one of 2019"), refused, false);
    prefixFault("another user's prefix", QStringLiteral("/home/pat/.wine"),
                QStringLiteral("wine: '%1' is not owned by you"), true);
    prefixFault("Wine that ends otherwise", QStringLiteral("/home/pat/.wine"),
                QStringLiteral("wine: could not load kernel32.dll, status c0000135"), false);
}

void PlayerCardTest::messageBoxOverTheCard()
{
    QFETCH(QString, message);
    QFETCH(hgs::LinkFault, fault);
    QFETCH(QString, text);
    CardRig rig;
    // Moved before it is shown, so the card is already at its place when the box is centred over
    // it.
    rig.window.move(150, 120);
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    ShownBox shown;
    // Runs while the box is still open, the only time at which its frame and labels can be read.
    rig.closer.onAnswer = [&](const hgs::SeenMessageBox&) { shown = takeBox(); };
    // An empty reason marks the rows that carry a plain message.
    if (fault.why.empty())
        rig.window.card().tell(hgs::toU16String(message));
    else
        rig.window.card().tellLinkFailure(fault);

    QTRY_COMPARE(rig.closer.seen().size(), 1);
    QCOMPARE(shown.text, text);
    verifyBoxOverCard(shown, rig.window);
    // Every command stands on a line of its own, which the box keeps whole: none is in the prose.
    for (const QString& line : text.split(u'\n')) {
        // Complements verifyBoxOverCard(), which looks only at the lines that commandLines() picks
        // out. Here any line that mentions one of these commands must start with the command
        // indent, so a command placed in the middle of a sentence is caught.
        for (const char* command :
             {"hgs-player --", "sudo apt-get", "sudo dpkg", "sudo chown", "rm -rf"}) {
            QVERIFY2(!line.contains(QLatin1String(command)) ||
                         line.startsWith(hgs::texts::kCommandIndent),
                     qPrintable(QStringLiteral("command in the prose: ") + line));
        }
    }
}

// A box told before the card is on the screen opens once it is, over it.
void PlayerCardTest::messageBoxWaitsForTheCardOnTheScreen()
{
    CardRig rig;
    rig.window.move(300, 200);
    ShownBox shown;
    rig.closer.onAnswer = [&](const hgs::SeenMessageBox&) { shown = takeBox(); };
    rig.window.card().tell(std::u16string(hgs::texts::kBuiltInRoomNotice));
    // Runs the event loop for a while, so a box that did not wait for the card would have time to
    // appear.
    QTest::qWait(50);
    QVERIFY(rig.closer.seen().isEmpty());
    // The card counts as busy while the message is still waiting to be shown.
    QVERIFY(rig.window.card().isBusy());

    rig.window.show();
    QTRY_COMPARE(rig.closer.seen().size(), 1);
    verifyBoxOverCard(shown, rig.window);
}

// The room that the title bar needs is the title's, in the bold title font, and more for the
// bar's icon and buttons.
void PlayerCardTest::titleBarRoomForTheTitle()
{
    const QFontMetrics bold(hgs::titleFont());
    QVERIFY(hgs::titleFont().bold());
    const QString title = QStringLiteral("HGS_Player");
    // The extra room is measured in heights of the bold font, six of them, so it grows with the
    // font size instead of being a fixed number of pixels.
    QVERIFY(hgs::titleBarWidth(title) >= bold.horizontalAdvance(title) + 6 * bold.height());
    QVERIFY(hgs::titleBarWidth(title + title) > hgs::titleBarWidth(title));
}

void PlayerCardTest::loadOpensTheLinkAndNothingElse()
{
    CardRig rig;
    // Building the card and its link must not touch the library; the first call belongs to load().
    QVERIFY(rig.fake.calls.empty());
    rig.window.load();
    const QList<QByteArray> opening{"InitDDE", "DapiRegister"};
    QCOMPARE(functionNamesOf(rig.fake), opening);
    // InitDDE carries one text, the title.
    QCOMPARE(textsOf(rig.fake.calls.front()), QList<QByteArray>({"HGS_Player"}));

    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    // Neither showing the window nor a second load() may open the link again, so the list of calls
    // stays at two.
    rig.window.load();
    QCOMPARE(functionNamesOf(rig.fake), opening);
    QCOMPARE(rig.watched.visibleAt.first(), std::make_pair(QByteArray("InitDDE"), false));
    // Still the placeholder, because opening the link does not scan the chat for a host.
    QCOMPARE(hgs::toQString(rig.window.cardState().host), QStringLiteral("_"));
}

// The window shows at once and the link may open seconds later: the busy cursor over the card
// says that it is on its way, and a click meanwhile is done once it is open.
void PlayerCardTest::busyCursorUntilTheLinkIsOpen()
{
    CardRig rig;
    rig.fake.chatText = announcementBy(QStringLiteral("Hoggy")).toStdString();
    // Has to be set before load(), which is what makes the DapiRegister call.
    rig.watched.holdRegister = true;
    rig.window.load();
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    QCOMPARE(rig.window.cursor().shape(), Qt::BusyCursor);
    QTest::mouseClick(rig.control(QStringLiteral("getanydata")), Qt::LeftButton);
    QTest::qWait(50);
    // The click has been taken, but its scan is not allowed to reach the library before the link
    // is open.
    QCOMPARE(functionNamesOf(rig.fake), QList<QByteArray>({"InitDDE", "DapiRegister"}));
    // Calling an empty std::function throws, so it is checked before the call below.
    QVERIFY(rig.watched.heldRegister);

    // Empties the member first and then calls what was in it, so the return is delivered once and
    // nothing stale is left behind if the callback leads to further calls.
    std::exchange(rig.watched.heldRegister, {})();

    QTRY_COMPARE(rig.window.cursor().shape(), Qt::ArrowCursor);
    QTRY_COMPARE(rig.closer.seenTexts(), QStringList({"registered"}));
    // The scan follows without a second click, which shows that the early one was kept and not
    // dropped.
    QCOMPARE(functionNamesOf(rig.fake),
             QList<QByteArray>({"InitDDE", "DapiRegister", "DapiGetAllText"}));
}

void PlayerCardTest::closeHidesFirstThenClosesTheLink()
{
    CardRig rig;
    rig.window.load();
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));

    // Closed from inside the event loop, as the close box does it: the program's loop ends with
    // its only window.
    bool accepted = false;
    // Runs as soon as exec() below has started. Closing the window before that would not end the
    // loop, as there would be no loop yet to end.
    QTimer::singleShot(0, &rig.window, [&] { accepted = rig.window.close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If closing never ends the loop, this ends it after five seconds with code 1, so the
    // comparison with 0 fails instead of the test hanging.
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    QCOMPARE(QApplication::exec(), 0);

    QVERIFY(accepted);
    QVERIFY(rig.window.isHidden());
    // Both closing calls must have been made by the time the loop ends, first DapiUnregister and
    // then KillDDE.
    QCOMPARE(functionNamesOf(rig.fake),
             QList<QByteArray>({"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
    // Index 2 is the third call, the first of the two that close the link. The window must already
    // be off the screen at that point.
    QCOMPARE(rig.watched.visibleAt.at(2), std::make_pair(QByteArray("DapiUnregister"), false));
}

void PlayerCardTest::buttonRunsItsCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<QByteArray>>("calls");
    QTest::addColumn<Sends>("sends");

    // The chat holds the host's announcement and no host is known yet, so each scan says
    // "registered".
    QTest::newRow("Register scans, then registers with the new host")
        << "regcard" << QList<QByteArray>{"DapiGetAllText", "DapiCommunicate"}
        << Sends{{"Hoggy", kRegisterBytes}};
    // The roll is sent before the scan, so the host is still unknown and the message goes to the
    // placeholder "_". Register scans first and can therefore address "Hoggy".
    QTest::newRow("Roll The Pigs sends the roll, then scans")
        << "RollPigs" << QList<QByteArray>{"DapiCommunicate", "DapiGetAllText"}
        << Sends{{"_", kRollBytes}};
    QTest::newRow("Hogsnort sends the pass, then scans")
        << "Hogsnort" << QList<QByteArray>{"DapiCommunicate", "DapiGetAllText"}
        << Sends{{"_", kPassBytes}};
    // The empty list matters: a scan that sent anything would fail the comparison.
    QTest::newRow("Update only scans")
        << "getanydata" << QList<QByteArray>{"DapiGetAllText"} << Sends{};
}

void PlayerCardTest::buttonRunsItsCommand()
{
    QFETCH(QString, button);
    QFETCH(QList<QByteArray>, calls);
    QFETCH(Sends, sends);
    CardRig rig;
    rig.fake.chatText = announcementBy(QStringLiteral("Hoggy")).toStdString();
    rig.window.load();
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    // Drops the calls that opened the link, so that only those of the button remain to be
    // compared.
    rig.fake.calls.clear();

    QTest::mouseClick(rig.control(button), Qt::LeftButton);

    // The command goes on in the event loop after the click, including its message box. The calls
    // are complete only when the card is no longer busy.
    QTRY_VERIFY(!rig.window.card().isBusy());

    QCOMPARE(functionNamesOf(rig.fake), calls);
    QCOMPARE(sendsOf(rig.fake), sends);
    QCOMPARE(rig.closer.seenTexts(), QStringList({"registered"}));
    // The label follows the scan with all four buttons, even where the message itself went to "_".
    QCOMPARE(rig.control<QLabel>(QStringLiteral("Hostname"))->text(), QStringLiteral("Hoggy"));
}

void PlayerCardTest::hostNameShownAsWrittenInAFixedBox()
{
    CardRig rig;
    // Wider than the label, with characters that markup or access keys would eat.
    const QString host = QStringLiteral("Hog & <b>Co</b> of the very long avatar names");
    rig.fake.chatText = announcementBy(host).toStdString();
    rig.window.load();
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));

    auto* label = rig.control<QLabel>(QStringLiteral("Hostname"));
    QString hostBesideMessage;
    // Reads the label while the box is open. Reading it only afterwards would not show whether the
    // host or the message came first.
    rig.closer.onAnswer = [&](const hgs::SeenMessageBox&) { hostBesideMessage = label->text(); };
    QTest::mouseClick(rig.control(QStringLiteral("getanydata")), Qt::LeftButton);
    QTRY_VERIFY(!rig.window.card().isBusy());

    // "registered" already has the new host on the card beside it.
    QCOMPARE(rig.closer.seenTexts(), QStringList({"registered"}));
    QCOMPARE(hostBesideMessage, host);
    QCOMPARE(label->text(), host);
    // With automatic detection QLabel would take the <b> in the name for markup and drop it from
    // the display.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // The same rectangle as in geometry_data(): a name too long for 113 pixels must neither widen
    // the label nor the window.
    QCOMPARE(label->geometry(), QRect(136, 16, 113, 17));
    QCOMPARE(rig.window.size(), QSize(280, 241));
}

void PlayerCardTest::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("regcard") << "regcard" << QAccessible::Button << "Register";
    QTest::newRow("RollPigs") << "RollPigs" << QAccessible::Button << "Roll The Pigs";
    QTest::newRow("Hogsnort") << "Hogsnort" << QAccessible::Button << "Hogsnort";
    QTest::newRow("getanydata") << "getanydata" << QAccessible::Button << "Update";
    // The spoken name joins the caption, which is a label of its own on the card, with the value,
    // so a screen reader on the value alone still says what it is.
    QTest::newRow("Hostname") << "Hostname" << QAccessible::StaticText << "Host: _";
    QTest::newRow("playerpoints") << "playerpoints" << QAccessible::StaticText << "Total Points: 0";
    QTest::newRow("current") << "current" << QAccessible::StaticText << "Current Roll: 0";
    // The pigs are pictures without text, so their state before the first roll has to be put in
    // words.
    QTest::newRow("firstpig") << "firstpig" << QAccessible::StaticText
                              << "First pig: not rolled yet";
    QTest::newRow("secondpig") << "secondpig" << QAccessible::StaticText
                               << "Second pig: not rolled yet";
}

void PlayerCardTest::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, spoken);
    CardRig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    // The interface belongs to Qt, which keeps it for the life of the widget, so it is not deleted
    // here.
    QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(rig.control(name));
    QVERIFY(readable);
    QCOMPARE(readable->role(), role);
    QCOMPARE(readable->text(QAccessible::Name), spoken);
}

// Creates the QApplication before the test object, so initTestCase() can set the style on it. The
// .moc include that follows is needed because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(PlayerCardTest)
#include "tst_playercard.moc"
