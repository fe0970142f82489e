#pragma once
// Reading and writing whole files in the platform tests. A file that cannot be read gives a
// text no test writes, so a missing file never passes for an empty one.
#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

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

inline QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Runs a write in a child process and gives back its result, so that what the child changes
// about itself (its user, its session) the test process keeps. A child that could not report
// gives a text no write gives.
inline std::optional<QString> inChild(const std::function<std::optional<QString>()> &write)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const auto result = write();
        const QByteArray reply = result ? "F" + result->toUtf8() : QByteArray("S");
        ::_exit(::write(fds[1], reply.constData(), size_t(reply.size())) == reply.size() ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray reply;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            reply.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        reply.isEmpty())
        return QStringLiteral("<the child failed>");
    return reply == "S" ? std::nullopt : std::optional<QString>(QString::fromUtf8(reply.mid(1)));
}

// The same write done by another user (root stays root), in a child process.
inline std::optional<QString> writeAs(uid_t user, const std::function<std::optional<QString>()> &write)
{
    if (user == ::geteuid())
        return write();
    return inChild([&]() -> std::optional<QString> {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            return QStringLiteral("<could not become user %1>").arg(user);
        return write();
    });
}

} // namespace testfiles
