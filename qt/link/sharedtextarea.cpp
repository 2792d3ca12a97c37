#include "sharedtextarea.h"

#include "librarychoice.h"
#include "wireformat.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <limits>
#if defined(Q_OS_UNIX)
#include <sys/statvfs.h>
#else
#include <QStorageInfo>
#endif

namespace hgs {

namespace {

// What the folder's file system has free for this user; 0 when that cannot be told. Asked of the
// folder itself, so that it holds where no mount table can be read (in a chroot).
qint64 freeBytes(const QString& folder)
{
#if defined(Q_OS_UNIX)
    struct statvfs system {};
    if (statvfs(QFile::encodeName(folder).constData(), &system) != 0)
        return 0;
    const unsigned long long free =
        static_cast<unsigned long long>(system.f_bavail) * system.f_frsize;
    return qint64(std::min<unsigned long long>(free, std::numeric_limits<qint64>::max()));
#else
    return std::max<qint64>(QStorageInfo(folder).bytesAvailable(), 0);
#endif
}

} // namespace

std::optional<QString> SharedTextArea::make()
{
    // In the user's own runtime folder (memory, and no one else's to read), else the temporary
    // folder; the file is the user's alone either way. Without a session's runtime folder Qt
    // would make one of its own and say so on standard error: the temporary folder serves.
    QString folder;
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Its bytes take room only as texts are written into them, and a text that finds the folder
    // full would end the bridge: the area takes at most half of what is free there.
    const qint64 size = std::min<qint64>(wire::kAreaBytes, freeBytes(folder) / 2);
    if (size < wire::kAreaTextMinBytes)
        return std::nullopt;
    m_file.setFileTemplate(QDir(folder).filePath(QStringLiteral("hgs-player-XXXXXX.text")));
    if (!m_file.open())
        return std::nullopt;
    if (!m_file.resize(size)) {
        drop();
        return std::nullopt;
    }
    m_bytes = m_file.map(0, size);
    if (!m_bytes) {
        drop();
        return std::nullopt;
    }
    m_mapped = size;
    return pathForBridge(m_file.fileName());
}

void SharedTextArea::take(qint64 bytes)
{
    if (!m_bytes || bytes <= 0) {
        drop();
        return;
    }
    m_usedBytes = std::min(bytes, m_mapped);
    m_file.setAutoRemove(false);
    QFile::remove(m_file.fileName());
}

void SharedTextArea::drop()
{
    if (m_bytes)
        m_file.unmap(const_cast<uchar*>(m_bytes));
    m_bytes = nullptr;
    m_mapped = 0;
    m_usedBytes = 0;
    // A file that was never made has no name to remove.
    if (m_file.isOpen())
        m_file.remove();
}

std::optional<QByteArrayView> SharedTextArea::text(qint64 offset, qint64 size) const
{
    if (offset < 0 || size < 0 || offset + size > m_usedBytes)
        return std::nullopt;
    return QByteArrayView(reinterpret_cast<const char*>(m_bytes) + offset, size);
}

} // namespace hgs
