#pragma once
// The card's side of the shared text area (wireformat.h): a file that the card makes and maps,
// and names to the bridge, which copies long chat texts into it instead of writing them through
// the pipe. The counterpart of the bridge's own TextArea.

#include <QByteArrayView>
#include <QString>
#include <QTemporaryFile>
#include <optional>

namespace hgs {

class SharedTextArea {
public:
    // Makes and maps the file; its path as the bridge sees it, or nothing when there is none.
    std::optional<QString> make();
    // The bridge has said how many of the area's bytes it uses (none: it does not use it), so it
    // has the file open now or never will: either way the file's name goes.
    void take(qint64 bytes);
    // Unmaps, and removes the file while it still has its name.
    void drop();

    // What of the area the bridge uses; 0 when it does not.
    qint64 usedBytes() const { return m_usedBytes; }
    // The text of `size` bytes that the bridge placed at `offset`, or nothing when that lies
    // outside what the bridge uses.
    std::optional<QByteArrayView> text(qint64 offset, qint64 size) const;

private:
    // Its file, unnamed once the bridge has it open, and its bytes.
    QTemporaryFile m_file;
    const uchar* m_bytes = nullptr;
    qint64 m_mapped = 0;
    qint64 m_usedBytes = 0;
};

} // namespace hgs
