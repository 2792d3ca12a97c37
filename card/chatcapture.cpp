#include "chatcapture.h"

#include "cardstate.h"
#include "chatlink.h"
#include "codepage.h"
#include "textrules.h"

#include <QFile>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// Calls `lineEnd` with the position of every CR in `text`, in order. A chat of many short
// lines is one pass over the text, not a search for each line.
template <typename LineEnd> void forEachCarriageReturn(QStringView text, LineEnd lineEnd)
{
    const char16_t* chars = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    for (; i + 8 <= n; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
        // Two mask bits a character.
        unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, carriageReturn)));
        while (found) {
            const int lane = std::countr_zero(found) / 2;
            lineEnd(i + lane);
            found &= ~(3u << (2 * lane));
        }
    }
#endif
    for (; i < n; ++i) {
        if (chars[i] == u'\r')
            lineEnd(i);
    }
}

} // namespace

ChatLines splitChatLines(QString text)
{
    ChatLines lines;
    lines.setBuffer(std::move(text));
    const QStringView buffer(lines.buffer());
    qsizetype start = 0;
    const auto keepLine = [&](qsizetype end) {
        const QStringView line = buffer.sliced(start, end - start);
        if (!text::trimSpaces(line).isEmpty())
            lines.append(start, line.size());
    };
    forEachCarriageReturn(buffer, [&](qsizetype carriageReturn) {
        keepLine(carriageReturn);
        // A LF right behind the CR belongs to the line end.
        start = carriageReturn + 1;
        if (start < buffer.size() && buffer[start] == u'\n')
            ++start;
    });
    // The last line may end at the end of the text.
    if (start < buffer.size())
        keepLine(buffer.size());
    return lines;
}

ChatCapture::ChatCapture(ChatLink& link, CardState& state, QString scratchPath)
    : m_link(link), m_state(state), m_scratch(std::move(scratchPath))
{}

std::optional<QString> ChatCapture::run()
{
    // The text arrives in worldsawaytext through the link's text receiver before this returns.
    m_link.fetchChatText();
    const QString& text = m_state.worldsawaytext;

    // The bytes that the library delivered are the code page form of the text it became, so
    // they go to the scratch file as they came; and when the file gives back exactly those
    // bytes and the CR LF behind them, its lines are that text's lines (a CR LF at the end adds
    // at most a blank line). Any other text takes the long way through the code page.
    const bool asDelivered =
        text.size() == m_delivered.text.size() &&
        (text.constData() == m_delivered.text.constData() || text == m_delivered.text);
    const QByteArray bytes = asDelivered ? m_delivered.bytes : codepage::encode(text);
    QString failure;
    const std::optional<QByteArray> content = m_scratch.roundTrip(bytes, failure);
    if (!content)
        return failure;
    const bool unchanged = asDelivered && content->size() == bytes.size() + 2 &&
                           content->startsWith(bytes) && content->endsWith(kLineEnd);
    m_state.walist = splitChatLines(unchanged ? text : codepage::decode(*content));
    return std::nullopt;
}

} // namespace hgs
