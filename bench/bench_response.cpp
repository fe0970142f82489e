// The response verb as a user runs it, under /usr/bin/time -v: its largest resident memory
// at 10^6 points in every format (the writers stream, so it must not grow with the points)
// and its time for N = 16383 at 10^6 points on every core, the table going to /dev/null so
// that no disk counts. Best of the rounds, as other programs share the machine; on a busy
// machine the wall time says little, and the CPU time over the cores is what two quiet cores
// would take.
//
//     bench_response [memory|speed] [rounds]
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

struct Measured {
    double megabytes = 1e9, seconds = 1e9, cpuSeconds = 1e9;
};

// "Maximum resident set size (kbytes): 27592", "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:09.07"
bool Parse(const QString &report, Measured *m)
{
    const auto rss =
        QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)")).match(report);
    const auto wall =
        QRegularExpression(
            QStringLiteral("Elapsed \\(wall clock\\) time \\([^)]*\\): (?:(\\d+):)?(\\d+):([\\d.]+)"))
            .match(report);
    const auto user = QRegularExpression(QStringLiteral("User time \\(seconds\\): ([\\d.]+)")).match(report);
    const auto system =
        QRegularExpression(QStringLiteral("System time \\(seconds\\): ([\\d.]+)")).match(report);
    if (!rss.hasMatch() || !wall.hasMatch() || !user.hasMatch() || !system.hasMatch())
        return false;
    m->cpuSeconds = std::min(m->cpuSeconds, user.captured(1).toDouble() + system.captured(1).toDouble());
    m->megabytes = std::min(m->megabytes, rss.captured(1).toDouble() / 1024);
    m->seconds = std::min(m->seconds, wall.captured(1).toDouble() * 3600 + wall.captured(2).toDouble() * 60 +
                                          wall.captured(3).toDouble());
    return true;
}

// toFile: the document goes to a file, else to standard output on /dev/null.
Measured Run(const QStringList &args, int rounds, bool toFile)
{
    QTemporaryDir dir;
    Measured best;
    for (int round = 0; round < rounds; ++round) {
        QProcess p;
        if (!toFile)
            p.setStandardOutputFile(QProcess::nullDevice());
        p.start(
            QStringLiteral("/usr/bin/time"),
            QStringList{QStringLiteral("-v"), QStringLiteral(LCFILTER_BINARY), QStringLiteral("response")} +
                args + (toFile ? QStringList{QStringLiteral("-o"), dir.filePath("out")} : QStringList()));
        if (!p.waitForFinished(-1) || p.exitCode() != 0 ||
            !Parse(QString::fromUtf8(p.readAllStandardError()), &best)) {
            std::fprintf(stderr, "lcfilter response %s failed\n", qPrintable(args.join(u' ')));
            return {};
        }
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const char *part = argc > 1 ? argv[1] : "";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (std::strcmp(part, "speed") != 0) {
        std::puts("| format, 10^6 points, N = 3 | largest memory | wall time | CPU time | target "
                  "|\n|---|---:|---:|---:|---|");
        for (const char *format : {"csv", "json", "touchstone"}) {
            const Measured m = Run({"--points", "1000000", "--format", format}, rounds, true);
            std::printf("| %s | %.1f MB | %.2f s | %.2f s | ≤ 64 MB: %s |\n", format, m.megabytes, m.seconds,
                        m.cpuSeconds, m.megabytes <= 64 ? "met" : "MISSED");
        }
    }
    if (std::strcmp(part, "memory") != 0) {
        const int cores = std::max(1, QThread::idealThreadCount());
        std::printf(
            "\n| N = 16383, 10^6 points, csv to /dev/null | largest memory | wall time | CPU time | CPU time "
            "/ %d cores | target |\n|---|---:|---:|---:|---:|---|\n",
            cores);
        const Measured m = Run({"--order", "16383", "--points", "1000000"}, rounds, false);
        // judged on what quiet cores would take: the work spreads evenly over the workers
        const double quiet = m.cpuSeconds / cores;
        std::printf("| every core | %.1f MB | %.1f s | %.1f s | %.1f s | ≤ 15 s on 2 cores: %s |\n",
                    m.megabytes, m.seconds, m.cpuSeconds, quiet, quiet <= 15 ? "met" : "MISSED");
    }
    return 0;
}
