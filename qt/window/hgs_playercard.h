#pragma once
// The card window: hands the card the player's clicks on its four buttons and shows the card
// state and the card's messages as the card tells them. The card opens the chat link on load and
// closes it when the window closes.

#include "card.h"
#include "cardsignals.h"
#include "pigpictures.h"
#include "qteventloop.h"
#include "scratchfile.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;
class QMessageBox;
class QPushButton;

namespace hgs {

class ChatLink;
class PigImage;

class HGS_PlayerCard final : public QWidget {
    Q_OBJECT

public:
    explicit HGS_PlayerCard(ChatLink& link, QString scratchPath = QStringLiteral("temp.tmp"),
                            QWidget* parent = nullptr);
    // A window over a card that starts from `start`, as a test sets one up.
    HGS_PlayerCard(ChatLink& link, CardState start,
                   QString scratchPath = QStringLiteral("temp.tmp"), QWidget* parent = nullptr);
    ~HGS_PlayerCard() override;

    // Opens the chat link, once. Runs by itself at the first show when the caller has not run
    // it before.
    void load();

    Card& card() { return m_card; }
    // The card's news, as the window hears it.
    CardSignals& cardSignals() { return m_signals; }
    const CardState& cardState() const { return m_card.state(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The picture store at the window's device pixel ratio, drawn anew when that changes.
    void drawPictures();
    void screenChanged();
    void createControls();
    void setFocusOrder();
    void connectCard();
    // The labels and the pig images as the card has them.
    void showState();
    void showPig(PigImage& image, std::optional<int> picture);
    // A window-modal box with `text` over the card (messagebox.h); the card hears when the
    // player has closed it.
    void showMessage(const QString& text);
    // Opens the box once the card is on the screen.
    void openMessageWhenShown();
    void withdrawMessage();

    QtEventLoop m_loop;
    PosixScratchFile m_scratch;
    CardSignals m_signals;
    Card m_card;
    bool m_loaded = false;
    // The box that the card waits on, open or waiting for the card to be on the screen. The
    // card tells its first messages from the event loop, once the window has been shown.
    QMessageBox* m_box = nullptr;
    // The picture store, loaded once.
    std::array<QPixmap, kPigPictureCount> m_pigpic;
    qreal m_picturesRatio = 0;

    QPushButton* m_regcard = nullptr;
    QPushButton* m_rollPigs = nullptr;
    QPushButton* m_hogsnort = nullptr;
    QPushButton* m_getanydata = nullptr;
    QLabel* m_hostname = nullptr;
    QLabel* m_playerpoints = nullptr;
    QLabel* m_current = nullptr;
    PigImage* m_firstpig = nullptr;
    PigImage* m_secondpig = nullptr;
};

} // namespace hgs
