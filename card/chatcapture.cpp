#include "chatcapture.h"

#include "cardstate.h"
#include "chatlink.h"
#include "codepage.h"
#include "textrules.h"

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

std::optional<QByteArray> ScratchFile::roundTrip(QByteArrayView text, QString& failure) const
{
    if (!writeFile(m_path, {"xxx", kLineEnd}, failure))
        return std::nullopt;
    QFile file(m_path);
    if (!file.remove()) {
        failure = failureText(QStringLiteral("delete"), m_path, file.errorString());
        return std::nullopt;
    }
    if (!writeFile(m_path, {text, kLineEnd}, failure))
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        failure = failureText(QStringLiteral("read"), m_path, file.errorString());
        return std::nullopt;
    }
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        failure = failureText(QStringLiteral("read"), m_path, file.errorString());
        return std::nullopt;
    }
    return content;
}

ChatLines splitChatLines(QString text)
{
    ChatLines lines;
    lines.setBuffer(std::move(text));
    const QStringView buffer(lines.buffer());
    qsizetype start = 0;
    while (start < buffer.size()) {
        qsizetype end = buffer.indexOf(u'\r', start);
        qsizetype next = end + 1;
        if (end < 0) {
            // The last line may end at the end of the text.
            end = buffer.size();
            next = end;
        } else if (next < buffer.size() && buffer[next] == u'\n') {
            ++next;
        }
        const QStringView line = buffer.sliced(start, end - start);
        if (!text::trimSpaces(line).isEmpty())
            lines.append(start, line.size());
        start = next;
    }
    return lines;
}

ChatCapture::ChatCapture(ChatLink& link, CardState& state, QString scratchPath)
    : m_link(link), m_state(state), m_scratch(std::move(scratchPath))
{}

std::optional<QString> ChatCapture::run()
{
    // The text arrives in worldsawaytext through the link's text receiver before this returns.
    m_link.fetchChatText();
    QString failure;
    const std::optional<QByteArray> content =
        m_scratch.roundTrip(codepage::encode(m_state.worldsawaytext), failure);
    if (!content)
        return failure;
    m_state.walist = splitChatLines(codepage::decode(*content));
    return std::nullopt;
}

} // namespace hgs
