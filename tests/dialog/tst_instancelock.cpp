// The single-instance lock: held against a second taker, however long it has been held;
// taken over from a copy that died; a clear failure when no lock can be made.
#include "platform/instancelock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

class tst_InstanceLock : public QObject
{
    Q_OBJECT
  private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void secondTakerIsRefused()
    {
        const QString path = m_dir.filePath(QStringLiteral("a.lock"));
        InstanceLock first(path);
        QCOMPARE(first.TryAcquire(), InstanceLock::Result::Acquired);
        InstanceLock second(path);
        // Both objects live in one process, so the refusal does not depend on the holder being a
        // different process.
        QCOMPARE(second.TryAcquire(), InstanceLock::Result::HeldByAnother);
    }

    // A copy that has run for an hour still holds its lock.
    void oldLockOfALiveCopyHolds()
    {
        const QString path = m_dir.filePath(QStringLiteral("b.lock"));
        InstanceLock first(path);
        QCOMPARE(first.TryAcquire(), InstanceLock::Result::Acquired);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The lock file is backdated by an hour, so age alone must not be enough for the second
        // taker to treat the lock as stale.
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        file.close();
        InstanceLock second(path);
        QCOMPARE(second.TryAcquire(), InstanceLock::Result::HeldByAnother);
    }

    void lockOfADeadCopyIsTakenOver()
    {
        QProcess process;
        process.start(QStringLiteral("true"));
        QVERIFY(process.waitForFinished());
        // The finished child's id names no running process; if processId() reports 0 once the
        // child has ended, 999999 is used instead.
        const qint64 deadPid = process.processId() ? process.processId() : 999999;
        QFile file(m_dir.filePath(QStringLiteral("c.lock")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file holds the pid, a name and this machine's host name, one per line, so the only
        // thing that lets the lock be taken over is the dead pid.
        file.write(QByteArray::number(deadPid) + "\nlcfilter\n" + QSysInfo::machineHostName().toUtf8() +
                   "\n");
        file.close();
        InstanceLock lock(file.fileName());
        QCOMPARE(lock.TryAcquire(), InstanceLock::Result::Acquired);
    }

    void releasedWhenTheHolderEnds()
    {
        const QString path = m_dir.filePath(QStringLiteral("d.lock"));
        {
            InstanceLock first(path);
            QCOMPARE(first.TryAcquire(), InstanceLock::Result::Acquired);
        }
        // Leaving the scope destroys the holder, and the file itself is removed, not just
        // unlocked.
        QVERIFY(!QFile::exists(path));
        InstanceLock second(path);
        QCOMPARE(second.TryAcquire(), InstanceLock::Result::Acquired);
    }

    void noFolderMeansUnavailable()
    {
        InstanceLock lock(m_dir.filePath(QStringLiteral("missing/e.lock")));
        QCOMPARE(lock.TryAcquire(), InstanceLock::Result::Unavailable);
        QVERIFY(!lock.ErrorText().isEmpty());
        // Braces are needed because parentheses around QString() would declare a function rather
        // than an object.
        InstanceLock nowhere{QString()};
        QCOMPARE(nowhere.TryAcquire(), InstanceLock::Result::Unavailable);
        QVERIFY(!nowhere.ErrorText().isEmpty());
    }

    void defaultPathIsInTheRuntimeFolder()
    {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // The default lock file sits directly inside the runtime folder, not in a subfolder.
        QCOMPARE(QFileInfo(InstanceLock::DefaultPath()).absolutePath(),
                 QFileInfo(runtime).absoluteFilePath());
    }

  private:
    // All tests share one temporary folder, so each test uses its own lock file name.
    QTemporaryDir m_dir;
};

int main(int argc, char **argv)
{
    // The folder is static so it stays alive through qExec. XDG_RUNTIME_DIR is set before
    // QCoreApplication exists. Owner-only permissions are required because QStandardPaths expects
    // them on a runtime folder.
    static QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCoreApplication app(argc, argv);
    tst_InstanceLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instancelock.moc"
