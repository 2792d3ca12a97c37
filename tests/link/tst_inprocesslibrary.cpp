// The link over a library in this process, at the level of bytes in memory: counted strings
// both ways, the callbacks handed to InitDDE, and copies passed on between attempts.

#include "chatlink.h"
#include "codepage.h"
#include "inprocesslibrary.h"
#include "recordingwadapi.h"

#include "taskwaits.h"

#include <QTest>
#include <cstring>

// Drives a ChatLink through an InProcessLibrary into recording functions, which note the bytes
// they are given and play back prepared statuses and texts. Outbound tests read the recorded calls
// after the link's tasks have finished; inbound tests let the recording library call back and look
// at what the receiver decoded. The recorded state is shared by the tests, so each RecordedLink
// empties it first, and a test sets its deliveries or statuses only after that. This declaration
// lets the list of deliveries travel through the QFETCH tables.
Q_DECLARE_METATYPE(std::vector<std::optional<std::string>>)

using hgs::testing::waitFor;
using namespace hgs;
using hgs::testing::recordedBytes;
using hgs::testing::recordedCount;
using hgs::testing::RecordingLibrary;

namespace {

wadapi::Functions recordingFunctions()
{
    // The entries are matched by position, so their order must follow the fields of
    // wadapi::Functions.
    return {&InitDDE, &DapiRegister, &DapiGetAllText, &DapiCommunicate, &DapiUnregister, &KillDDE};
}

// The recording library's state, empty at the start of each test, and a link over it.
struct RecordedLink {
    // The library member only refers to the state behind RecordingLibraryState. The link is built
    // over the bridge, so the bridge must be declared before it.
    RecordedLink() : library(*RecordingLibraryState()), bridge(recordingFunctions()), link(bridge)
    {
        // Clears the calls, statuses and deliveries that an earlier test left in the shared state.
        library = RecordingLibrary();
        link.setChatTextReceiver(
            [this](QByteArrayView text) { worldsawaytext = hgs::codepage::decode(text); });
    }

    RecordingLibrary& library;
    InProcessLibrary bridge;
    ChatLink link;
    // A start value that no delivery uses, so a test can tell an empty delivery from none at all.
    QString worldsawaytext = QStringLiteral("Text1");
};

} // namespace

class InProcessLibraryTest : public QObject {
    Q_OBJECT

private slots:
    void outboundTextsAreFreshCountedStrings();
    void initHandsOverTheCallbacksInOrder();
    void inboundTextsTakeTheirLengthFromTheCount_data();
    void inboundTextsTakeTheirLengthFromTheCount();
    void repeatedAttemptPassesTheCopiesAsLeft();
    void spoiltCountNeverReadsPastTheCopy();
    void nothingComesThroughAfterKillDde();
    void missingFunctionsDoNothing();
};

void InProcessLibraryTest::outboundTextsAreFreshCountedStrings()
{
    RecordedLink r;
    QVERIFY(waitFor(r.link.openChatLink()));
    // The explicit length 5 keeps the zero byte and the two letters after it; without it the text
    // would end at "Ho".
    QVERIFY(waitFor(
        r.link.sendToHost(QString::fromUtf16(u"Ho\0st", 5), QString::fromUtf16(u"\u0152"))));
    QVERIFY(waitFor(r.link.closeChatLink()));

    const auto& calls = r.library.calls;
    // Open, send and close make five calls: two for opening, one for the send and two for closing.
    // The size is checked before the calls are indexed.
    QCOMPARE(calls.size(), size_t(5));
    const std::string title = hgs::testing::countedString("HGS_Player");
    QCOMPARE(calls[0].texts.at(0), title);
    QCOMPARE(calls[1].texts.at(0), title);
    QCOMPARE(calls[2].function, std::string("DapiCommunicate"));
    QCOMPARE(calls[2].number, 2);
    // Title, target and text in that order, each with its own count. The character U+0152 has
    // become the single byte 8C.
    QCOMPARE(calls[2].texts,
             (std::vector<std::string>{title, hgs::testing::countedString(std::string("Ho\0st", 5)),
                                       hgs::testing::countedString("\x8C")}));
    QCOMPARE(calls[3].texts.at(0), title);
    // The last call, which ends the session, carries no text.
    QVERIFY(calls[4].texts.empty());
}

void InProcessLibraryTest::initHandsOverTheCallbacksInOrder()
{
    RecordedLink r;
    QVERIFY(waitFor(r.link.openChatLink()));
    QCOMPARE(r.library.calls.at(0).callbacks.size(), size_t(3));
    // The second argument reports statuses, the fourth delivers chat text.
    const std::string six = hgs::testing::countedString("6");
    // A counted string is a four-byte count followed by the text, and a callback is given the
    // address of the text. Adding 4 steps over the count, which the bridge then finds just before
    // that address.
    r.library.status(six.data() + 4);
    QCOMPARE(r.link.dapiStatus(), QStringLiteral("6"));
    const std::string chat = hgs::testing::countedString("chat");
    r.library.text(chat.data() + 4);
    QCOMPARE(r.worldsawaytext, QStringLiteral("chat"));
    const std::string ignored = hgs::testing::countedString("x");
    // This callback is called with a valid text too, to show that neither the status nor the chat
    // text changes.
    r.library.ignored(ignored.data() + 4, 1, nullptr);
    QCOMPARE(r.link.dapiStatus(), QStringLiteral("6"));
    QCOMPARE(r.worldsawaytext, QStringLiteral("chat"));
}

void InProcessLibraryTest::inboundTextsTakeTheirLengthFromTheCount_data()
{
    QTest::addColumn<std::vector<std::optional<std::string>>>("deliveries");
    QTest::addColumn<QString>("worldsawaytext");

    using Deliveries = std::vector<std::optional<std::string>>;
    QTest::newRow("plain") << Deliveries{"a\r\nb"} << QStringLiteral("a\r\nb");
    // Built with a length, since a plain literal would stop at the zero byte. All five bytes must
    // arrive, so the length cannot come from a search for the terminator.
    QTest::newRow("embedded zero byte")
        << Deliveries{std::string("ab\0cd", 5)} << QString::fromUtf16(u"ab\0cd", 5);
    QTest::newRow("null address is the empty text") << Deliveries{std::nullopt} << QString();
    QTest::newRow("two deliveries: the second")
        << Deliveries{"one", "two"} << QStringLiteral("two");
    QTest::newRow("an empty delivery empties it") << Deliveries{"one", ""} << QString();
    QTest::newRow("none keeps what was there") << Deliveries{} << QStringLiteral("Text1");
}

void InProcessLibraryTest::inboundTextsTakeTheirLengthFromTheCount()
{
    QFETCH(std::vector<std::optional<std::string>>, deliveries);
    QFETCH(QString, worldsawaytext);

    RecordedLink r;
    // Set after RecordedLink is built, because its constructor replaces the whole library state.
    r.library.deliveries = deliveries;
    QVERIFY(waitFor(r.link.openChatLink()));
    QVERIFY(waitFor(r.link.fetchChatText()));
    QCOMPARE(r.worldsawaytext, worldsawaytext);
}

void InProcessLibraryTest::repeatedAttemptPassesTheCopiesAsLeft()
{
    RecordedLink r;
    // Two busy answers and then success, so a single send makes three attempts.
    r.library.statuses = {"6", "6", "0"};
    // Plays a library that writes into the strings it was given. The first byte of the target goes
    // up by one, and the second byte of the text becomes an exclamation mark.
    r.library.writeIntoCopies = [](char* target, char* text) {
        ++target[0];
        text[1] = '!';
    };
    QVERIFY(waitFor(r.link.openChatLink()));
    // Drops the calls made by opening the link, so that index 0 is the first attempt to send.
    r.library.calls.clear();
    QVERIFY(waitFor(r.link.sendToHost(QStringLiteral("A"), QStringLiteral("hey"))));

    QCOMPARE(r.library.calls.size(), size_t(3));
    // Each call is recorded as it arrives, before the library writes. The first attempt therefore
    // shows A and hey, the second B and h!y, and the third C, while the text is already changed
    // and stays h!y.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"A", "hey"}, {"B", "h!y"}, {"C", "h!y"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(recordedBytes(r.library.calls[i].texts.at(1)), expected[i].first);
        QCOMPARE(recordedBytes(r.library.calls[i].texts.at(2)), expected[i].second);
    }
}

void InProcessLibraryTest::spoiltCountNeverReadsPastTheCopy()
{
    RecordedLink r;
    r.library.statuses = {"6", "6", "0"};
    // The first attempt claims a huge text, the second a negative one.
    int attempt = 0;
    // The count is overwritten in the four bytes before the text. The counter is captured by
    // reference and outlives the send, which is waited for below.
    r.library.writeIntoCopies = [&attempt](char*, char* text) {
        const std::int32_t count = attempt++ == 0 ? 1 << 30 : -5;
        std::memcpy(text - 4, &count, 4);
    };
    QVERIFY(waitFor(r.link.openChatLink()));
    r.library.calls.clear();
    QVERIFY(waitFor(r.link.sendToHost(QStringLiteral("A"), QStringLiteral("hey"))));

    QCOMPARE(r.library.calls.size(), size_t(3));
    // The huge count 1 << 30 left by the first attempt is cut to the 3 bytes the copy really has,
    // so the text is still whole.
    QCOMPARE(recordedCount(r.library.calls[1].texts.at(2)), 3);
    QCOMPARE(recordedBytes(r.library.calls[1].texts.at(2)), std::string("hey"));
    // The count of -5 left by the second attempt is taken as 0, an empty text.
    QCOMPARE(recordedCount(r.library.calls[2].texts.at(2)), 0);
}

void InProcessLibraryTest::nothingComesThroughAfterKillDde()
{
    RecordedLink r;
    QVERIFY(waitFor(r.link.openChatLink()));
    // Keeps the callback's address from before closing, as a library might that calls back late.
    const wadapi::TextCallback text = r.library.text;
    QVERIFY(waitFor(r.link.closeChatLink()));
    const std::string late = hgs::testing::countedString("late");
    // The call itself must still be harmless after KillDDE, and its text must not reach the
    // receiver.
    text(late.data() + 4);
    QCOMPARE(r.worldsawaytext, QStringLiteral("Text1"));
}

void InProcessLibraryTest::missingFunctionsDoNothing()
{
    // Value initialisation leaves all the function pointers null. Each step of the link must still
    // finish and report success, without touching the receiver or the status.
    InProcessLibrary bridge{wadapi::Functions{}};
    ChatLink link(bridge);
    QString received = QStringLiteral("Text1");
    link.setChatTextReceiver([&](QByteArrayView text) { received = hgs::codepage::decode(text); });
    QVERIFY(waitFor(link.openChatLink()));
    QVERIFY(waitFor(link.fetchChatText()));
    QVERIFY(waitFor(link.sendToHost(QStringLiteral("Host"), QStringLiteral("x"))));
    QVERIFY(waitFor(link.closeChatLink()));
    QCOMPARE(received, QStringLiteral("Text1"));
    QCOMPARE(link.dapiStatus(), QString());
}

QTEST_GUILESS_MAIN(InProcessLibraryTest)
#include "tst_inprocesslibrary.moc"
