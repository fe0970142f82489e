#pragma once
// Room on disk for what is made before it can be written and is too large to hold in memory:
// a file in the temporary folder ($TMPDIR, else /tmp) that has no name where the file system
// allows (nobody else can open it, and it is gone with the program even after a crash),
// otherwise a private file unlinked as soon as it is open.
#include <QByteArray>
#include <functional>

namespace platform
{

class ScratchFile
{
  public:
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    // False, errno set, when the file could not be made or written; the offset of the bytes.
    bool append(const QByteArray &bytes, qint64 *offset);
    // The bytes at offset handed to put in pieces of a bounded size; false when reading
    // failed (errno set) or put returned false.
    bool readBack(qint64 offset, qint64 length, const std::function<bool(const QByteArray &)> &put) const;

  private:
    int m_fd = -1;
    qint64 m_size = 0;
};

} // namespace platform
