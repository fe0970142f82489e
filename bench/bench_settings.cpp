// The settings file as the program reads it at start: the store built from the file and the
// nine keys the main dialog asks for, for an empty file and for files filled to the 1 MiB
// limit with small foreign keys. Reading must stay linear in the file's size.
#include "platform/settingsstore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace
{

double StartSeconds(const QString &path)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        const SettingsStore store(path);
        int found = 0;
        for (const char *key :
             {"Puls", "N", "Fgran", "Rvh", "Findex", "F_N", "Firs_Element", "Har", "Ryad_Nominalov"})
            found += store.Read(QStringLiteral("Parametrs"), QString::fromLatin1(key), QString()).size();
        best = std::min(best, double(timer.nsecsElapsed()) * 1e-9);
        if (found < 0)
            std::puts(""); // the reads are not optimised away
    }
    return best;
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Solvarin.ini"));
    const QByteArray own = "[Parametrs]\nN=5\n";
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    QByteArray distinct; // keys of one or two letters, 340,000 lines
    for (int i = 0; i < 340000; ++i) {
        const char a = char('a' + i % 26), b = char('a' + (i / 26) % 26);
        const char line[] = {a, i % 2 ? '=' : b, '\n'};
        distinct += QByteArray(line, 3);
    }
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"the program's section only", own},
        {"340,000 keys \"x=\"", QByteArray("x=\n").repeated(340000) + own},
        {"340,000 lines, short keys and lines without a key", distinct.left(1020000) + own},
        {"250,000 section lines \"[s]\"", QByteArray("[s]\n").repeated(250000) + own},
    };
    std::printf("%-55s %10s %10s\n", "settings file", "bytes", "seconds");
    double worst = 0;
    for (const Case &c : cases) {
        if (!Write(path, c.bytes))
            return 1;
        const double seconds = StartSeconds(path);
        worst = std::max(worst, seconds);
        std::printf("%-55s %10lld %10.4f\n", c.name, static_cast<long long>(c.bytes.size()), seconds);
    }
    std::printf("target: every file read within 0.3 s: %s (slowest %.4f s)\n",
                worst <= 0.3 ? "met" : "NOT met", worst);
    return 0;
}
