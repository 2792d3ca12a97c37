/*
 * Builds a chat as one byte array: two fixed opening lines, then lines drawn from the tables by a
 * single generator with a fixed seed. Each draw moves that generator on, so the same arguments
 * give the same bytes, and a draw added or dropped changes the lines after it.
 */
#include "synthchat.h"

#include <random>

namespace hgs::bench {

namespace {

const QByteArray kAnnouncement = "Register now for \xD7H\xD6GSN\xD6RT\xD7";
const QByteArray kConfirmation =
    "^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ You're Registered. ^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ "
    "\xDD\xD4\xD9\xF7";
const QByteArray kMarker = "\x68\xF5\x67\x9A\xF1\xF5\x72\x74\xF8\x50\x49\x47\x31\xF8";

const char* const kSpeakers[] = {"Moonbeam", "Kit Carson", "Zelda", "Pat", "Oddjob", "Brick"};
// A hex escape takes in every hex digit behind it, so the letter after \xAE is written \x65: a
// plain e would join the escape.
const char* const kChatter[] = {
    "hi everybody, how is the evening going?",
    "anyone seen the new hats in the shop?",
    "lol",
    "brb, making tea",
    "that was a great roll, well done!",
    "I think the pigs like you tonight",
    "see you all at the fountain later",
    "\xAE\x65gister\xB5 plz\xAF",
    "\x8CROLLthepigs\x9C",
};

} // namespace

QByteArray syntheticChat(int lines, int lineLength, bool rollReports)
{
    std::mt19937 random(20261222);
    QByteArray chat;
    chat.reserve(qsizetype(lines) * (lineLength > 0 ? lineLength + 2 : 56));
    const QByteArray host(kHost);
    const auto endLine = [&] { chat += "\r\n"; };

    chat += host + ": Welcome! " + kAnnouncement + " and roll the pigs with me";
    endLine();
    chat += host + ": " + kConfirmation + " " + kPlayer;
    endLine();
    // The two opening lines count towards the total, and are there even when fewer are asked for.
    for (int i = 2; i < lines; ++i) {
        const unsigned pick = random() % 10;
        if (pick == 0 && rollReports) {
            chat += "ESP from " + host + ": " + kMarker;
            chat += char('0' + random() % 6);
            chat += "\xF8PG2\xF8";
            chat += char('0' + random() % 6);
            chat += "\xF8RES\xF8";
            chat += char('0' + random() % 4);
            chat += "\xF8PTS\xF8";
            chat += QByteArray::number(int(random() % 100));
        } else {
            const qsizetype start = chat.size();
            chat += kSpeakers[random() % std::size(kSpeakers)];
            chat += ": ";
            chat += kChatter[random() % std::size(kChatter)];
            // Padding comes in whole pieces of 10 bytes: with a lineLength of 50, "Pat: lol" grows
            // from 8 bytes to 58. A longer line is not cut.
            while (lineLength > 0 && chat.size() - start < lineLength)
                chat += " and so on";
        }
        endLine();
    }
    return chat;
}

} // namespace hgs::bench
