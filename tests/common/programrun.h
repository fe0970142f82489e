#pragma once
// The built program run as a user runs it from a shell: no display, a private home, settings
// and runtime folder under dir, its status and both outputs kept.
#include <QByteArray>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace testsupport
{

struct ProgramResult {
    int status = -1; // -1: it did not end normally within the time
    QByteArray out, err;
};

// bash -c script in dir, with program as $0 and args after it, env's NAME=VALUE pairs added.
inline ProgramResult RunInShell(const QString &program, const QString &script, const QString &dir,
                                const QStringList &args = {}, const QStringList &env = {})
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        e.remove(QLatin1String(name));
    e.insert(QStringLiteral("HOME"), QDir(dir).filePath(QStringLiteral("home")));
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(dir).filePath(QStringLiteral("home/config")));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir(dir).filePath(QStringLiteral("runtime")));
    for (const QString &pair : env)
        e.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    QProcess p;
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), script, program} + args);
    ProgramResult r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The JSON object a run wrote, which must have ended with status 0 and nothing on standard
// error: a test that finds otherwise fails there.
inline QJsonObject QuietJson(const ProgramResult &r)
{
    [&] {
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
    }();
    return QJsonDocument::fromJson(r.out).object();
}

} // namespace testsupport
