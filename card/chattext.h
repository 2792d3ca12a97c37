#pragma once
// The whole chat text as the chat client delivered it, kept as its bytes in the code page: the
// scratch file takes the bytes as they are, and the wide text is made only when it is asked for.

#include "codepage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace hgs {

class ChatText {
public:
    explicit ChatText(QStringView text) : m_bytes(codepage::encode(text)) {}

    // The text anew from `bytes`, copied into this text's own buffer: a chat of the same length
    // or shorter than the last one takes no new memory, and a longer one lets the old buffer go
    // before it takes a new one.
    void assign(QByteArrayView bytes);

    QByteArrayView bytes() const { return m_bytes; }
    QString text() const { return codepage::decode(m_bytes); }

private:
    QByteArray m_bytes;
};

} // namespace hgs
