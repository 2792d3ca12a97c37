#pragma once
// Standard error of this process (and of the programs it starts) into a file while it lives, so a
// test can read the lines the link says there. The card's logged lines go there too, as the
// program writes them, instead of into the test's log.

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace hgs::testing {

class StderrCapture {
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
        m_handler = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) {
                std::fprintf(stderr, "%s\n", qPrintable(message));
            });
    }
    ~StderrCapture() { restore(); }

    // Ends the capture; all of it as text.
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

    // Ends the capture; the lines that start with `prefix`.
    QList<QByteArray> lines(const QByteArray& prefix = "HGS_Player:")
    {
        restore();
        m_file.seek(0);
        QList<QByteArray> found;
        for (const QByteArray& line : m_file.readAll().split('\n')) {
            if (line.startsWith(prefix))
                found << line;
        }
        return found;
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        qInstallMessageHandler(m_handler);
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
    QtMessageHandler m_handler = nullptr;
};

} // namespace hgs::testing
