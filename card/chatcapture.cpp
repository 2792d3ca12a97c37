#include "chatcapture.h"

#include "cardstate.h"
#include "chatlink.h"
#include "codepage.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hgs {

namespace {

constexpr char kLineEnd[] = "\r\n";

// Calls `lineEnd` with the position of every CR in `chars`, in order. A chat of many short lines
// is one pass over the text, not a search for each line.
template <typename Char, typename LineEnd>
void forEachCarriageReturn(const Char* chars, qsizetype n, LineEnd lineEnd)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    constexpr qsizetype kPerChunk = 16 / sizeof(Char);
    const __m128i carriageReturn = sizeof(Char) == 1 ? _mm_set1_epi8('\r') : _mm_set1_epi16(u'\r');
    for (; i + kPerChunk <= n; i += kPerChunk) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
        const __m128i equal = sizeof(Char) == 1 ? _mm_cmpeq_epi8(chunk, carriageReturn)
                                                : _mm_cmpeq_epi16(chunk, carriageReturn);
        // One mask bit a byte.
        for (unsigned found = unsigned(_mm_movemask_epi8(equal)); found;) {
            const int lane = std::countr_zero(found) / int(sizeof(Char));
            lineEnd(i + lane);
            found &= ~(((1u << sizeof(Char)) - 1) << (lane * sizeof(Char)));
        }
    }
#endif
    for (; i < n; ++i) {
        if (chars[i] == Char('\r'))
            lineEnd(i);
    }
}

// The spans of the non-blank lines of `chars`, in order.
template <typename Char> void findLines(const Char* chars, qsizetype n, ChatLines& lines)
{
    qsizetype start = 0;
    const auto keepLine = [&](qsizetype end) {
        // A line that trims to empty holds spaces alone.
        if (std::any_of(chars + start, chars + end, [](Char c) { return c != Char(' '); }))
            lines.append(start, end - start);
    };
    forEachCarriageReturn(chars, n, [&](qsizetype carriageReturn) {
        keepLine(carriageReturn);
        // A LF right behind the CR belongs to the line end.
        start = carriageReturn + 1;
        if (start < n && chars[start] == Char('\n'))
            ++start;
    });
    // The last line may end at the end of the text.
    if (start < n)
        keepLine(n);
}

} // namespace

void splitChatLines(QString text, ChatLines& lines, std::optional<QByteArrayView> sameBytes)
{
    Q_ASSERT(!sameBytes || sameBytes->size() == text.size());
    lines.setBuffer(std::move(text));
    if (sameBytes)
        findLines(sameBytes->data(), sameBytes->size(), lines);
    else
        findLines(lines.buffer().utf16(), lines.buffer().size(), lines);
}

ChatCapture::ChatCapture(ChatLink& link, CardState& state, QString scratchPath)
    : m_link(link), m_state(state), m_scratch(std::move(scratchPath))
{}

void ChatCapture::remember(const DeliveredText& delivered)
{
    m_deliveredText = delivered.text;
    // Into the buffer of the last delivery, already mapped.
    m_deliveredBytes.resize(delivered.bytes.size());
    std::copy(delivered.bytes.begin(), delivered.bytes.end(), m_deliveredBytes.begin());
}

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
        text.size() == m_deliveredText.size() &&
        (text.constData() == m_deliveredText.constData() || text == m_deliveredText);
    const QByteArray encoded = asDelivered ? QByteArray() : codepage::encode(text);
    const QByteArrayView bytes = asDelivered ? QByteArrayView(m_deliveredBytes) : encoded;
    QString failure;
    const std::optional<QByteArrayView> content = m_scratch.roundTrip(bytes, failure);
    if (!content)
        return failure;
    const bool unchanged = asDelivered && content->size() == bytes.size() + 2 &&
                           content->startsWith(bytes) && content->endsWith(kLineEnd);
    if (!unchanged)
        splitChatLines(codepage::decode(*content), m_state.walist);
    else if (codepage::isOneBytePerCharacter() && bytes.size() == text.size())
        splitChatLines(text, m_state.walist, bytes);
    else
        splitChatLines(text, m_state.walist);
    return std::nullopt;
}

} // namespace hgs
