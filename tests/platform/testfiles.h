#pragma once
// Reading and writing whole files in the platform tests. A file that cannot be read gives a
// text no test writes, so a missing file never passes for an empty one.
#include <QFile>
#include <QtTest>

namespace testfiles
{

inline QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace testfiles
