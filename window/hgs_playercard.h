#pragma once
// The card window: runs the player commands from its four buttons and shows the card state as
// the card tells it. It opens the chat link on load and closes it when the window closes.

#include "card.h"
#include "cardscreen.h"
#include "pigpictures.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;
class QPushButton;

namespace hgs {

class ChatLink;
class PigImage;

class HGS_PlayerCard final : public QWidget, public CardScreen {
    Q_OBJECT

public:
    explicit HGS_PlayerCard(ChatLink& link, QString scratchPath = QStringLiteral("temp.tmp"),
                            QWidget* parent = nullptr);
    ~HGS_PlayerCard() override;

    // Opens the chat link, once. Runs by itself at the first show when the caller has not run
    // it before.
    void load();

    // The labels and the pig images as `state` has them.
    void showState(const CardState& state) override;
    // A modal box with `text`, titled with the application title, one OK button and no icon.
    void showMessage(const QString& text) override;

    const CardState& cardState() const { return m_card.state(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class LinkPhase { NotOpened, Open, Closed };

    void createControls();
    void setFocusOrder();
    void connectButtons();
    void showPig(PigImage& image, std::optional<int> picture);
    void unload();

    ChatLink& m_link;
    Card m_card;
    LinkPhase m_linkPhase = LinkPhase::NotOpened;
    // The picture store, loaded once.
    std::array<QPixmap, kPigPictureCount> m_pigpic;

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
