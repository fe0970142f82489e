// Times the attenuation as the response plot needs it: a 1920-column curve over the
// automatic range (0.01 to 2 times the cut-off, linear), once with one AttenDb call per
// column and once through the whole-curve kernel in each version this CPU can run. When
// ngspice is installed, the same sweep of the same ladder runs through it as well and the
// ratio is printed from this one run. Not a test: read the table.
#include "filter/attencurve.h"
#include "filter/ladder.h"
#include "filter/synthesis.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace
{

constexpr int Columns = 1920;
constexpr double From = 0.01; // times the cut-off
constexpr double To = 2;

struct Design {
    filter::KoefArray koef;
    filter::IsIndArray isInd;
    bool lowPass = true;
    int16_t n = 0;
    double cutoffHz = 0;
    std::vector<double> w; // the plot's column frequencies
};

Design makeDesign(int16_t n, bool lowPass, bool butterworth)
{
    filter::DesignInputs in;
    in.n = n;
    in.lowPass = lowPass;
    in.inductorFirst = lowPass; // the series element first, as a Chebyshev design needs
    in.butterworth = butterworth;
    in.ripple = 1;
    in.r = 50;
    in.f = 15;
    in.unit = 1;
    Design d;
    filter::Calculate(in, d.koef, d.isInd);
    d.lowPass = lowPass;
    d.n = n;
    d.cutoffHz = filter::FreqHz(in.f, in.unit);
    const double cutoff = filter::Omega(in.f, in.unit);
    const double from = From * cutoff;
    const double step = (To * cutoff - from) / (Columns - 1); // added per column, as the plot does
    double w = from;
    for (int c = 0; c < Columns; ++c, w += step)
        d.w.push_back(w);
    return d;
}

double curvePerCall(const Design &d)
{
    double sum = 0;
    for (double w : d.w)
        sum += filter::AttenDb(w, d.n, d.lowPass, d.koef, d.isInd);
    return sum;
}

// CPU time of this thread: the time on one core, whatever else the machine runs.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Best of seven rounds, each long enough to be well above the clock's resolution.
template <class Curve> double secondsPerCurve(const Design &d, Curve curve, int work = 4000)
{
    volatile double sink = 0;
    const int perRound = std::max(1, work / d.n);
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        const double start = cpuSeconds();
        for (int k = 0; k < perRound; ++k)
            sink = sink + curve(d);
        best = std::min(best, (cpuSeconds() - start) / perRound);
    }
    return best;
}

double kernelSeconds(const Design &d, filter::KernelIsa isa)
{
    std::vector<double> db(d.w.size());
    return secondsPerCurve(
        d,
        [&](const Design &x) {
            filter::AttenDbBlockOn(isa, x.w.data(), db.data(), x.w.size(), x.n, x.lowPass, x.koef, x.isInd);
            return db[x.w.size() / 2];
        },
        40000);
}

const filter::KernelIsa Isas[] = {filter::KernelIsa::Generic, filter::KernelIsa::Avx2,
                                  filter::KernelIsa::Avx512};

// The same ladder as a SPICE deck: a 1 V source behind Rs, the elements from the input
// side (series ones along the line, shunt ones to ground), RL across the output, and the
// plot's sweep as a linear AC analysis of as many points, run a number of times (each
// result dropped before the next, so memory does not grow).
QString netlist(const Design &d, int sweeps)
{
    QString deck;
    QTextStream out(&deck);
    out.setRealNumberPrecision(17);
    out << "ladder\nV1 in 0 DC 0 AC 1\nRs in n0 " << d.koef[0] << '\n';
    int node = 0;
    for (int i = 1; i <= d.n; ++i) {
        const QString kind = d.isInd[size_t(i)] ? QStringLiteral("L") : QStringLiteral("C");
        if (d.isInd[size_t(i)] == d.lowPass) {
            out << kind << i << " n" << node << " n" << node + 1 << ' ' << d.koef[size_t(i)] << '\n';
            ++node;
        } else {
            out << kind << i << " n" << node << " 0 " << d.koef[size_t(i)] << '\n';
        }
    }
    out << "RL n" << node << " 0 " << d.koef[size_t(d.n) + 1] << "\n.control\n";
    for (int k = 0; k < sweeps; ++k)
        out << "ac lin " << Columns << ' ' << From * d.cutoffHz << ' ' << To * d.cutoffHz
            << "\ndestroy all\n";
    out << ".endc\n.end\n";
    return deck;
}

// CPU time (user and system) of one "ngspice -b deck", best of the runs; 0 when it failed
// or did not run all its sweeps.
// Its own analysis timer counts wall-clock time, which other work on the machine inflates.
double ngspiceCpuSeconds(const QString &ngspice, const QString &deck, int sweeps, int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ladder.cir"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(deck.toUtf8());
    file.close();
    const QByteArray program = ngspice.toLocal8Bit();
    const QByteArray deckPath = path.toLocal8Bit();
    const QByteArray output = dir.filePath(QStringLiteral("out.txt")).toLocal8Bit();
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>("-b"),
                        const_cast<char *>(deckPath.constData()), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return 0;
        int status = 0;
        rusage usage{};
        // ngspice -b ends with status 1 even after a good run: look for the sweep instead
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
            return 0;
        QFile log(QString::fromLocal8Bit(output));
        if (!log.open(QIODevice::ReadOnly) ||
            log.readAll().count(QByteArray("No. of Data Rows : ") + QByteArray::number(Columns)) != sweeps)
            return 0;
        const double seconds = double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec) +
                               (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) * 1e-6;
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    // "kernel" or "ngspice" runs that part alone
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (only != "ngspice") {
        std::printf(
            "AttenDb over a %d-column curve, %g to %g times the cut-off; CPU time, best of 7 rounds\n",
            Columns, From, To);
        std::printf("kernel versions: the program uses %s\n", filter::KernelIsaName(filter::BestKernelIsa()));
        std::printf("%-6s %-12s %-5s %11s %10s", "N", "response", "type", "ns/element", "ms AttenDb");
        for (filter::KernelIsa isa : Isas)
            std::printf(" %12s",
                        (QStringLiteral("ms ") + filter::KernelIsaName(isa)).left(12).toUtf8().constData());
        std::printf("\n");
        double worstN100[3] = {0, 0, 0};
        for (int16_t n : {int16_t(10), int16_t(100), int16_t(1000), filter::MaxOrder}) {
            for (bool butterworth : {true, false}) {
                for (bool lowPass : {true, false}) {
                    const Design d = makeDesign(n, lowPass, butterworth);
                    const double perCall = secondsPerCurve(d, curvePerCall);
                    std::printf("%-6d %-12s %-5s %11.2f %10.3f", n, butterworth ? "Butterworth" : "Chebyshev",
                                lowPass ? "low" : "high", perCall * 1e9 / (double(Columns) * n),
                                perCall * 1e3);
                    for (int k = 0; k < 3; ++k) {
                        if (!filter::KernelIsaAvailable(Isas[k])) {
                            std::printf(" %12s", "-");
                            continue;
                        }
                        const double s = kernelSeconds(d, Isas[k]);
                        if (n == 100)
                            worstN100[k] = std::max(worstN100[k], s);
                        std::printf(" %12.4f", s * 1e3);
                    }
                    std::printf("\n");
                }
            }
        }
        std::printf("targets for one curve of N = 100, slowest of the four designs:\n");
        const double limit[3] = {0, 0.2e-3, 0.1e-3};
        for (int k = 1; k < 3; ++k)
            if (filter::KernelIsaAvailable(Isas[k]))
                std::printf("  %-8s %.4f ms (target %.1f ms) %s\n", filter::KernelIsaName(Isas[k]),
                            worstN100[k] * 1e3, limit[k] * 1e3, worstN100[k] <= limit[k] ? "met" : "MISSED");
    }
    if (only != "ngspice") {
        // The general ladder: every branch of an N = 100 band-pass is a resonator, one more
        // division each than the low-pass's element.
        std::printf("\nGeneral ladder, N = 100, the same %d columns through the kernel (%s): band-pass "
                    "(15 kHz, 6 kHz wide)\nagainst the low-pass (15 kHz), Butterworth, 50 ohms\n",
                    Columns, filter::KernelIsaName(filter::BestKernelIsa()));
        filter::DesignRequest r;
        r.n = 100;
        const filter::Design low = *filter::MakeDesign(r).design;
        r.type = filter::FilterType::BandPass;
        r.centerHz = 15e3;
        r.bandwidthHz = 6e3;
        const filter::Design band = *filter::MakeDesign(r).design;
        r.qInductor = 100;
        r.qCapacitor = 300;
        const filter::Design lossy = *filter::MakeDesign(r).design;
        const Design columns = makeDesign(100, true, true);
        std::vector<double> db(columns.w.size());
        auto time = [&](const filter::Design &d) {
            return secondsPerCurve(
                columns,
                [&](const Design &x) {
                    filter::AttenDbBlock(d, x.w.data(), db.data(), x.w.size());
                    return db[x.w.size() / 2];
                },
                40000);
        };
        const double tLow = time(low);
        const double tBand = time(band);
        const double tLossy = time(lossy);
        std::printf("  low-pass %.4f ms, band-pass %.4f ms: %.2fx (target <= 2x) %s\n", tLow * 1e3,
                    tBand * 1e3, tBand / tLow, tBand <= 2 * tLow ? "met" : "MISSED");
        std::printf("  band-pass with Q = 100 / 300 (loss resistors): %.4f ms, %.2fx the lossless band-pass "
                    "(target <= 2x) %s\n",
                    tLossy * 1e3, tLossy / tBand, tLossy <= 2 * tBand ? "met" : "MISSED");
    }
    if (only == "kernel")
        return 0;

    const QString ngspice = QStandardPaths::findExecutable(QStringLiteral("ngspice"));
    if (ngspice.isEmpty()) {
        std::printf("ngspice is not installed: no comparison\n");
        return 0;
    }
    // The analysis alone: the deck with K sweeps less the same deck with none, divided by K;
    // start-up, reading the deck and the ending fall out.
    std::printf("\nngspice -b, the same ladder and %d-point linear AC sweep, Butterworth low-pass: CPU time\n"
                "of the deck with K sweeps less that of the deck with none, per sweep (each best of 3; 1 at\n"
                "N = 16383), against this run's kernel (%s)\n",
                Columns, filter::KernelIsaName(filter::BestKernelIsa()));
    std::printf("%-6s %4s %12s %12s %10s %12s\n", "N", "K", "ms ngspice", "ms kernel", "ratio", "target");
    for (int16_t n : {int16_t(10), int16_t(100), int16_t(1000), filter::MaxOrder}) {
        const Design d = makeDesign(n, true, true);
        const int sweeps = n <= 10 ? 20 : n <= 100 ? 10 : n <= 1000 ? 3 : 1;
        const int runs = n >= 10000 ? 1 : 3;
        const double none = ngspiceCpuSeconds(ngspice, netlist(d, 0), 0, runs);
        const double all = ngspiceCpuSeconds(ngspice, netlist(d, sweeps), sweeps, runs);
        const double ours = kernelSeconds(d, filter::BestKernelIsa());
        if (none <= 0 || all <= 0) {
            std::printf("%-6d ngspice did not run\n", n);
            continue;
        }
        const double spice = std::max(all - none, 0.0) / sweeps;
        const double ratio = spice / ours;
        std::printf("%-6d %4d %12.1f %12.4f %9.0fx %12s\n", n, sweeps, spice * 1e3, ours * 1e3, ratio,
                    n <= 1000 ? (ratio >= 100 ? ">= 100x met" : ">= 100x MISSED") : "");
    }
    return 0;
}
