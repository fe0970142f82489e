#include "responseoutput.h"

#include "cli/progress.h"
#include "platform/privatefiles.h"
#include "platform/scratchfile.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace cli
{

namespace
{

// A stretch of N = 16383 takes about a quarter second on one core: progress moves, and the
// workers seldom wait for each other.
constexpr size_t StretchPoints = 2048;

// The grid's stretches computed by one worker thread per core, handed out in order. Workers
// run at most a few stretches ahead of the writer, so what is held stays the same whatever the
// number of points.
class Stretches
{
  public:
    Stretches(const formats::ResponseDocument &doc, const std::vector<double> &hz)
        : m_doc(doc), m_hz(hz), m_count((hz.size() + StretchPoints - 1) / StretchPoints)
    {
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        m_ahead = 2 * cores;
        try {
            for (size_t k = 0; k < std::min(cores, m_count); ++k)
                m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error &) {
            // fewer threads than cores, perhaps none: take() computes what no worker does
        }
    }
    ~Stretches()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }
    Stretches(const Stretches &) = delete;
    Stretches &operator=(const Stretches &) = delete;

    size_t count() const { return m_count; }
    size_t end(size_t stretch) const { return std::min(m_hz.size(), (stretch + 1) * StretchPoints); }

    // The pieces of the next stretch in order, once a worker has them.
    std::vector<QByteArray> take(size_t stretch)
    {
        if (m_threads.empty())
            return compute(stretch);
        std::vector<QByteArray> pieces;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return m_done.count(stretch) > 0; });
            const auto it = m_done.find(stretch);
            pieces = std::move(it->second);
            m_done.erase(it);
            m_taken = stretch + 1;
        }
        m_changed.notify_all();
        return pieces;
    }

  private:
    std::vector<QByteArray> compute(size_t stretch) const
    {
        const size_t first = stretch * StretchPoints;
        const std::vector<double> hz(m_hz.begin() + std::ptrdiff_t(first),
                                     m_hz.begin() + std::ptrdiff_t(end(stretch)));
        return m_doc.rows(hz, first);
    }
    void work()
    {
        for (;;) {
            size_t stretch = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock,
                               [this] { return m_stop || m_next >= m_count || m_next < m_taken + m_ahead; });
                if (m_stop || m_next >= m_count)
                    return;
                stretch = m_next++;
            }
            std::vector<QByteArray> pieces = compute(stretch);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_done.emplace(stretch, std::move(pieces));
            }
            m_changed.notify_all();
        }
    }

    const formats::ResponseDocument &m_doc;
    const std::vector<double> &m_hz;
    const size_t m_count;
    size_t m_ahead = 2;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_next = 0;  // the next stretch a worker takes
    size_t m_taken = 0; // stretches the writer has taken
    bool m_stop = false;
    std::map<size_t, std::vector<QByteArray>> m_done;
    std::vector<std::thread> m_threads;
};

// Where a piece of the document was put aside: a section after the first waits on disk until
// the sections before it are written.
struct Kept {
    qint64 offset, length;
};

class Producer
{
  public:
    Producer(const formats::ResponseDocument &doc, const std::vector<double> &hz, bool toStdout)
        : m_doc(doc), m_hz(hz), m_toStdout(toStdout)
    {
    }

    // The reason when the scratch file, not the output, failed.
    const QString &scratchFailure() const { return m_scratchFailure; }

    // False with errno telling why, as the write path expects, once the threads are stopped.
    bool operator()(const platform::PieceSink &put)
    {
        m_error = 0;
        const bool written = produce([&](const QByteArray &bytes) {
            if (put(bytes))
                return true;
            m_error = errno;
            return false;
        });
        if (!written)
            errno = m_error;
        return written;
    }

  private:
    bool produce(const platform::PieceSink &put)
    {
        Stretches stretches(m_doc, m_hz);
        Progress progress("lcfilter response", m_toStdout);
        platform::ScratchFile later;
        std::vector<std::vector<Kept>> kept(size_t(m_doc.sections()));
        if (!put(m_doc.head(0)))
            return false;
        for (size_t k = 0; k < stretches.count(); ++k) {
            const std::vector<QByteArray> pieces = stretches.take(k);
            if (!put(pieces.front()))
                return false;
            for (size_t s = 1; s < pieces.size(); ++s) {
                Kept at{0, pieces[s].size()};
                if (!later.append(pieces[s], &at.offset))
                    return scratchFailed();
                kept[s].push_back(at);
            }
            progress.show(stretches.end(k), m_hz.size());
        }
        if (!put(m_doc.tail(0)))
            return false;
        for (int s = 1; s < m_doc.sections(); ++s) {
            if (!put(m_doc.head(s)))
                return false;
            for (const Kept &at : kept[size_t(s)]) {
                bool putFailed = false;
                const bool read = later.readBack(at.offset, at.length, [&](const QByteArray &bytes) {
                    putFailed = !put(bytes);
                    return !putFailed;
                });
                if (!read)
                    return putFailed ? false : scratchFailed();
            }
            if (!put(m_doc.tail(s)))
                return false;
        }
        return true;
    }

    bool scratchFailed()
    {
        m_error = errno;
        m_scratchFailure =
            QStringLiteral("не удалось записать временный файл в %1: %2")
                .arg(QDir::toNativeSeparators(QDir::tempPath()), platform::FailureReason(m_error, QString()));
        return false;
    }

    const formats::ResponseDocument &m_doc;
    const std::vector<double> &m_hz;
    const bool m_toStdout;
    int m_error = 0;
    QString m_scratchFailure;
};

bool PutOnStdout(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

} // namespace

std::optional<QString> WriteResponse(const filter::Design &d, formats::ResponseFormat format,
                                     const std::vector<double> &hz, const QString &path)
{
    const formats::ResponseDocument doc(format, d);
    Producer produce(doc, hz, path.isEmpty());
    if (path.isEmpty()) {
        if (produce(PutOnStdout) && std::fflush(stdout) == 0)
            return std::nullopt;
        const int error = errno;
        if (!produce.scratchFailure().isEmpty())
            return produce.scratchFailure();
        return QStringLiteral("не удалось записать стандартный вывод: %1")
            .arg(platform::FailureReason(error, QString()));
    }
    if (const auto failure = platform::WriteInPieces(path, std::ref(produce)))
        return QStringLiteral("файл «%1» не записан: %2")
            .arg(path, produce.scratchFailure().isEmpty() ? *failure : produce.scratchFailure());
    return std::nullopt;
}

} // namespace cli
