// Writes a synthetic chat to a file, for the built-in room to replay: write_synthchat LINES PATH.

#include "synthchat.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LINES PATH\n", argv[0]);
        return 2;
    }
    const int lines = std::atoi(argv[1]);
    if (lines < 2) {
        std::fprintf(stderr, "write_synthchat: LINES must be 2 or more\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    const QByteArray chat = hgs::bench::syntheticChat(lines);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(chat) != chat.size() ||
        !file.flush()) {
        std::fprintf(stderr, "write_synthchat: %s: %s\n", argv[2], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
