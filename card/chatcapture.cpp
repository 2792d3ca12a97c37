#include "chatcapture.h"

#include <QFile>

namespace hgs {

namespace {

constexpr char kLineEnd[] = "\r\n";

QString failureText(const QString& action, const QString& path, const QString& reason)
{
    return QStringLiteral("Could not %1 the scratch file \"%2\": %3").arg(action, path, reason);
}

// Empties or creates the file and writes `parts` into it; `failure` says what went wrong.
bool writeFile(const QString& path, std::initializer_list<QByteArrayView> parts, QString& failure)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failure = failureText(QStringLiteral("create"), path, file.errorString());
        return false;
    }
    for (QByteArrayView part : parts) {
        if (file.write(part.data(), part.size()) != part.size()) {
            failure = failureText(QStringLiteral("write"), path, file.errorString());
            return false;
        }
    }
    // Data still in QFile's buffer is only written here: a full disk shows up now, not at close.
    if (!file.flush()) {
        failure = failureText(QStringLiteral("write"), path, file.errorString());
        return false;
    }
    file.close();
    return true;
}

} // namespace

bool ScratchFile::write(QByteArrayView text, QString& failure)
{
    if (!writeFile(m_path, {"xxx", kLineEnd}, failure))
        return false;
    QFile file(m_path);
    if (!file.remove()) {
        failure = failureText(QStringLiteral("delete"), m_path, file.errorString());
        return false;
    }
    return writeFile(m_path, {text, kLineEnd}, failure);
}

bool ScratchFile::readBack(QByteArray& into, QString& failure) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        failure = failureText(QStringLiteral("read"), m_path, file.errorString());
        return false;
    }
    // Into the buffer of the last scan, to the end of the file, however long it has become. What
    // the buffer held is not needed any more: a buffer too small goes before a larger one comes,
    // so that the two are never held at once and the old bytes are not copied over.
    const qint64 size = file.size();
    if (!into.isDetached() || into.capacity() < size)
        into = QByteArray();
    into.resize(size);
    qint64 length = file.read(into.data(), into.size());
    if (length >= 0) {
        into.truncate(length);
        into += file.readAll();
    }
    if (length < 0 || file.error() != QFileDevice::NoError) {
        failure = failureText(QStringLiteral("read"), m_path, file.errorString());
        return false;
    }
    return true;
}

std::optional<QString> captureChat(ScratchFile& scratch, const ChatText& text, ChatLines& lines)
{
    QString failure;
    if (!scratch.write(text.bytes(), failure))
        return failure;
    // Read into the buffer of the lines that the last scan found, so that a long chat is read
    // into memory already mapped; a read that fails leaves no lines of either chat.
    if (!scratch.readBack(lines.refill(), failure)) {
        lines.clear();
        return failure;
    }
    lines.findLines();
    return std::nullopt;
}

} // namespace hgs
