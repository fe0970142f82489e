#include "scratchfile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{

namespace
{

int OpenScratch()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    QByteArray name = folder + "/lcfilter-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.constData());
    return named;
}

} // namespace

ScratchFile::ScratchFile() = default;

ScratchFile::~ScratchFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ScratchFile::append(const QByteArray &bytes, qint64 *offset)
{
    if (m_fd < 0 && (m_fd = OpenScratch()) < 0)
        return false;
    *offset = m_size;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(m_fd, bytes.constData() + done, size_t(bytes.size() - done), m_size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
        m_size += n;
    }
    return true;
}

bool ScratchFile::readBack(qint64 offset, qint64 length,
                           const std::function<bool(const QByteArray &)> &put) const
{
    constexpr qint64 Block = 1 << 20;
    QByteArray block;
    while (length > 0) {
        block.resize(qsizetype(std::min(length, Block)));
        const ssize_t n = ::pread(m_fd, block.data(), size_t(block.size()), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO; // shorter than written: the file was cut by someone else
            return false;
        }
        block.truncate(n);
        if (!put(block))
            return false;
        offset += n;
        length -= n;
    }
    return true;
}

} // namespace platform
