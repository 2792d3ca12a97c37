#include "scratchfile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace hgs {

namespace {

constexpr char kLineEnd[] = "\r\n";

std::u16string failureText(const QString& action, const QString& path, const QString& reason)
{
    return QStringLiteral("Could not %1 the scratch file \"%2\": %3")
        .arg(action, path, reason)
        .toStdU16String();
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }

    int fd() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    bool isOpen() const { return m_fd >= 0; }
    // The error of the close, or 0: on some file systems a failed write shows up only here.
    int close()
    {
        if (m_fd < 0)
            return 0;
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Clears the name for a file of the card's own: a folder is refused, anything else is removed
// without being opened (removing a link leaves what it points to as it is).
bool clearName(const QByteArray& name, const QString& path, std::u16string& failure)
{
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0) {
        if (errno == ENOENT)
            return true;
        failure = failureText(QStringLiteral("create"), path, errnoText(errno));
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        failure = failureText(QStringLiteral("create"), path,
                              QStringLiteral("a folder of that name is in the way"));
        return false;
    }
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
        failure = failureText(QStringLiteral("create"), path, errnoText(errno));
        return false;
    }
    return true;
}

// Writes all of `bytes`; gives 0 or the error that stopped the write.
int writeAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A short write is followed by one that reports why (a full disk, a size limit).
        data += written;
        left -= std::size_t(written);
    }
    return 0;
}

// Creates the file anew and writes `parts` into it; gives its descriptor, open for reading
// back, or -1 with the file gone again and `failure` saying why.
int createAndWrite(const QByteArray& name, const QString& path,
                   std::initializer_list<std::string_view> parts, std::u16string& failure)
{
    if (!clearName(name, path, failure))
        return -1;
    // O_EXCL: a name that something took again since it was cleared is not written through.
    // The file holds the player's whole chat, so it is the player's alone: created with no
    // rights for anyone else, whatever the umask.
    constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
    Descriptor file(
        ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly));
    if (!file.isOpen()) {
        failure = failureText(QStringLiteral("create"), path, errnoText(errno));
        return -1;
    }
    // A umask may also have taken the owner's own rights; they come back here. Where the file
    // system keeps no rights per file (a FAT stick) this fails, and the file is as private as
    // that file system allows, so the scan goes on.
    (void)::fchmod(file.fd(), kOwnerOnly);
    for (const std::string_view part : parts) {
        if (const int error = writeAll(file.fd(), part); error != 0) {
            file.close();
            ::unlink(name.constData());
            failure = failureText(QStringLiteral("write"), path, errnoText(error));
            return -1;
        }
    }
    return file.release();
}

} // namespace

PosixScratchFile::~PosixScratchFile()
{
    Descriptor(m_written).close();
}

bool PosixScratchFile::write(std::string_view text, std::u16string& failure)
{
    Descriptor(std::exchange(m_written, -1)).close();
    const QByteArray name = QFile::encodeName(m_path);
    {
        Descriptor marker(createAndWrite(name, m_path, {"xxx", kLineEnd}, failure));
        if (!marker.isOpen())
            return false;
        if (const int error = marker.close(); error != 0) {
            ::unlink(name.constData());
            failure = failureText(QStringLiteral("write"), m_path, errnoText(error));
            return false;
        }
    }
    if (::unlink(name.constData()) != 0) {
        failure = failureText(QStringLiteral("delete"), m_path, errnoText(errno));
        return false;
    }
    m_written = createAndWrite(name, m_path, {text, kLineEnd}, failure);
    return m_written >= 0;
}

bool PosixScratchFile::readBack(std::string& into, std::u16string& failure)
{
    Descriptor file(std::exchange(m_written, -1));
    if (!file.isOpen()) {
        failure =
            failureText(QStringLiteral("read"), m_path, QStringLiteral("nothing was written"));
        return false;
    }
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0) {
        failure = failureText(QStringLiteral("read"), m_path, errnoText(errno));
        return false;
    }
    // Into the buffer of the last scan, to the end of the file, however long it has become. What
    // the buffer held is not needed any more: a buffer too small goes before a larger one comes,
    // so that the two are never held at once and the old bytes are not copied over. One byte
    // more than the file holds, so the read that finds its end needs no room of its own.
    const std::size_t size = std::size_t(status.st_size) + 1;
    if (into.capacity() < size)
        std::string().swap(into);
    into.resize(size);
    std::size_t length = 0;
    for (;;) {
        if (length == into.size())
            into.resize(length + 4096);
        const ssize_t got =
            ::pread(file.fd(), into.data() + length, into.size() - length, off_t(length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            into.resize(length);
            failure = failureText(QStringLiteral("read"), m_path, errnoText(errno));
            return false;
        }
        if (got == 0)
            break;
        length += std::size_t(got);
    }
    into.resize(length);
    if (const int error = file.close(); error != 0) {
        ::unlink(QFile::encodeName(m_path).constData());
        failure = failureText(QStringLiteral("write"), m_path, errnoText(error));
        return false;
    }
    return true;
}

} // namespace hgs
