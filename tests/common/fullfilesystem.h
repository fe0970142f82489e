#pragma once
// A file system that is full: a 64 KiB tmpfs mounted over a folder and filled up to one free
// page. Mounting needs root; without it the fixture says why and the test skips.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport
{

class FullFileSystem
{
  public:
    // Mounts over dir (created when missing); files written before Fill() stay.
    explicit FullFileSystem(const QString &dir) : m_dir(dir)
    {
        QDir().mkpath(dir);
        if (geteuid() != 0) {
            m_problem = QStringLiteral("a full file system needs a tmpfs mount, which needs root");
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=64k,mode=0755") != 0) {
            m_problem = QStringLiteral("tmpfs mount failed: ") + QString::fromLocal8Bit(strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~FullFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
    }
    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &path() const { return m_dir; }
    QByteArray problem() const { return m_problem.toLocal8Bit(); }

    // Fills the file system, then frees some pages: writes that fit in them still succeed.
    bool Fill(int freePages = 1)
    {
        const QByteArray filler = QFile::encodeName(QDir(m_dir).filePath(QStringLiteral(".filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray page(4096, 'f');
        off_t size = 0;
        for (ssize_t n; (n = ::write(fd, page.constData(), size_t(page.size()))) > 0;)
            size += n;
        const bool full = errno == ENOSPC && size >= page.size();
        const bool freed = full && ::ftruncate(fd, size - freePages * page.size()) == 0;
        ::close(fd);
        return freed;
    }

  private:
    QString m_dir;
    QString m_problem;
    bool m_mounted = false;
};

} // namespace testsupport

// Skips the test, with the reason, when no full file system can be had here.
#define REQUIRE_FULL_FILE_SYSTEM(fs, freePages)                                                              \
    do {                                                                                                     \
        if (!(fs).mounted())                                                                                 \
            QSKIP((fs).problem().constData());                                                               \
        QVERIFY((fs).Fill(freePages));                                                                       \
    } while (false)
