#pragma once
// The card's news (cardobserver.h) as Qt signals, for the Qt front end and its tests: the card
// tells observer(), and the signals carry it on.

#include "cardobserver.h"

#include <QObject>
#include <QString>

namespace hgs {

class CardSignals final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    CardObserver& observer() { return m_forward; }

signals:
    void stateChanged();
    void messageForPlayer(const QString& text);
    void messageWithdrawn();
    void idle();
    void linkOpened();
    void ended();

private:
    class Forward final : public CardObserver {
    public:
        explicit Forward(CardSignals& to) : m_to(to) {}
        void stateChanged() override { emit m_to.stateChanged(); }
        void messageForPlayer(std::u16string_view text) override
        {
            emit m_to.messageForPlayer(QStringView(text).toString());
        }
        void messageWithdrawn() override { emit m_to.messageWithdrawn(); }
        void idle() override { emit m_to.idle(); }
        void linkOpened() override { emit m_to.linkOpened(); }
        void ended() override { emit m_to.ended(); }

    private:
        CardSignals& m_to;
    };

    Forward m_forward{*this};
};

} // namespace hgs
