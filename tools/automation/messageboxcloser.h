#pragma once
// For programs that drive the card without a player (the tests and the screenshot tool): answers
// every message box the card shows with OK and notes what it showed. A timer is the only way in,
// since the box runs its own event loop until it is answered.

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <functional>

namespace hgs {

struct SeenMessageBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    bool modal = false;
    // Whether any of its buttons shows a picture.
    bool buttonIcons = false;
};

class MessageBoxCloser final : public QObject {
public:
    explicit MessageBoxCloser(QObject* parent = nullptr) : QObject(parent)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &MessageBoxCloser::answer);
        m_timer.start();
    }

    // Runs with each box just before it is answered, e.g. to look at the card behind it.
    std::function<void(const SeenMessageBox&)> onAnswer;

    const QList<SeenMessageBox>& seen() const { return m_seen; }
    QStringList seenTexts() const
    {
        QStringList texts;
        for (const SeenMessageBox& box : m_seen)
            texts.append(box.text);
        return texts;
    }
    void forget() { m_seen.clear(); }

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        SeenMessageBox seen{box->windowTitle(), box->text(), box->icon(), {}, box->isModal()};
        for (QAbstractButton* each : box->buttons()) {
            seen.buttons.append(box->standardButton(each));
            seen.buttonIcons = seen.buttonIcons || !each->icon().isNull();
        }
        m_seen.append(seen);
        if (onAnswer)
            onAnswer(seen);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    QTimer m_timer;
    QList<SeenMessageBox> m_seen;
};

} // namespace hgs
