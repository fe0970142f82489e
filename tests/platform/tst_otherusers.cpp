// Writes where other users are about: links, pipes and files planted in a shared sticky
// folder by a second user (65534), and files of other users replaced. The writer is root or,
// in a child process, an ordinary user (1000); without root the tests skip.
#include "platform/privatefiles.h"

#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testfiles::contents;
using testfiles::filesIn;
using testfiles::writeAs;
using testfiles::writeFile;

namespace
{

constexpr uint Root = 0, User = 1000, Planter = 65534;

QByteArray nameOf(const QString &path)
{
    return QFile::encodeName(path);
}

struct Owner {
    uint uid = 0, gid = 0, mode = 0;
    bool operator==(const Owner &o) const { return uid == o.uid && gid == o.gid && mode == o.mode; }
};

Owner ownerOf(const QString &path)
{
    struct stat st = {};
    if (::lstat(nameOf(path).constData(), &st) != 0)
        return {uint(-1), uint(-1), 0};
    return {st.st_uid, st.st_gid, uint(st.st_mode & 07777)};
}

char *toString(const Owner &o)
{
    return qstrdup(QStringLiteral("%1:%2 %3").arg(o.uid).arg(o.gid).arg(o.mode, 4, 8, QChar('0')).toUtf8());
}

// A folder everyone may enter, holding the shared sticky folder "s" (root's, as /tmp is) and
// the writer's own folder "v" with the file "v/f" a planted link would lead to.
class Scene
{
  public:
    explicit Scene(uint writer)
    {
        ::chmod(nameOf(m_dir.path()).constData(), 0755);
        ::mkdir(nameOf(shared()).constData(), 0777);
        ::chmod(nameOf(shared()).constData(), 01777);
        ::mkdir(nameOf(own()).constData(), 0755);
        ::chown(nameOf(own()).constData(), writer, writer);
        writeFile(victim(), "V\n");
        ::chown(nameOf(victim()).constData(), writer, writer);
    }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString shared() const { return path(QStringLiteral("s")); }
    QString own() const { return path(QStringLiteral("v")); }
    QString victim() const { return path(QStringLiteral("v/f")); }

    bool plantLink(const QString &relative, const QString &target, uint owner) const
    {
        const QByteArray link = nameOf(path(relative));
        return ::symlink(nameOf(target).constData(), link.constData()) == 0 &&
               ::lchown(link.constData(), owner, owner) == 0;
    }

    bool putFile(const QString &path, const QByteArray &bytes, const Owner &o) const
    {
        QFile f(path);
        const QByteArray name = nameOf(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush() &&
               ::chown(name.constData(), o.uid, o.gid) == 0 && ::chmod(name.constData(), o.mode) == 0;
    }

  private:
    QTemporaryDir m_dir;
};

const QByteArray Payload = QByteArray("<html>") + QByteArray(20000, 'x') + "</html>\n";

} // namespace

Q_DECLARE_METATYPE(platform::TempKind)
Q_DECLARE_METATYPE(Owner)

class tst_OtherUsers : public QObject
{
    Q_OBJECT
  private slots:
    void init()
    {
        if (geteuid() != 0)
            QSKIP("a second user's links and files need root");
    }

    // The reproduction and its variants: a folder link planted in /tmp is not
    // followed, wherever in the path it stands; the folder owner's link is.
    void plantedFolderLink_data()
    {
        QTest::addColumn<uint>("writer");
        QTest::addColumn<QString>("target"); // of the link s/d
        QTest::addColumn<uint>("linkOwner");
        QTest::addColumn<QString>("written");
        const QString v = QStringLiteral("v"), sdf = QStringLiteral("s/d/f");
        QTest::newRow("root writes s/d/f") << Root << v << Planter << sdf;
        QTest::newRow("a user writes s/d/f") << User << v << Planter << sdf;
        QTest::newRow("reached through the writer's own link") << User << v << Planter << "mine/d/f";
        QTest::newRow("a relative link, deeper in the path") << Root << "../v/." << Planter << "s/d/./f";
        QTest::newRow("the folder owner's link is followed") << User << v << Root << sdf;
    }
    void plantedFolderLink()
    {
        QFETCH(uint, writer);
        QFETCH(QString, target);
        QFETCH(uint, linkOwner);
        QFETCH(QString, written);
        Scene scene(writer);
        const QString targetPath = target.startsWith(QLatin1String("..")) ? target : scene.path(target);
        QVERIFY(scene.plantLink(QStringLiteral("s/d"), targetPath, linkOwner));
        QVERIFY(scene.plantLink(QStringLiteral("mine"), scene.shared(), writer));
        const bool refused = linkOwner == Planter;

        const QString path = scene.path(written);
        const auto failure = writeAs(writer, [&] { return platform::WriteWholeFile(path, "new\n"); });
        QCOMPARE(failure.value_or(QString()),
                 refused ? QStringLiteral("Ссылка в общей папке принадлежит другому пользователю, запись "
                                          "по ней запрещена.")
                         : QString());
        QCOMPARE(contents(scene.victim()), refused ? QByteArray("V\n") : QByteArray("new\n"));
        QCOMPARE(filesIn(scene.own()), QStringList{QStringLiteral("f")});
    }

    // A pipe or a file another user left in /tmp gets nothing, as the kernel's
    // protected_fifos and protected_regular rules would have it; the user's own still does.
    void plantedEntry_data()
    {
        QTest::addColumn<uint>("writer");
        QTest::addColumn<uint>("owner");
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<QString>("failure");
        const QString fifoRefused = QStringLiteral("Канал в общей папке принадлежит другому пользователю, "
                                                   "запись в него запрещена.");
        const QString fileRefused = QStringLiteral("Файл в общей папке принадлежит другому пользователю, "
                                                   "заменять его нельзя.");
        QTest::newRow("pipe, root writes") << Root << Planter << true << fifoRefused;
        QTest::newRow("pipe, a user writes") << User << Planter << true << fifoRefused;
        QTest::newRow("the user's own pipe") << User << User << true << QString();
        QTest::newRow("file, root writes") << Root << Planter << false << fileRefused;
        QTest::newRow("file, a user writes") << User << Planter << false << fileRefused;
        QTest::newRow("the user's own file") << User << User << false << QString();
    }
    void plantedEntry()
    {
        QFETCH(uint, writer);
        QFETCH(uint, owner);
        QFETCH(bool, fifo);
        QFETCH(QString, failure);
        Scene scene(writer);
        const QString path = scene.path(QStringLiteral("s/out"));
        const QByteArray name = nameOf(path);
        if (fifo)
            QCOMPARE(::mkfifo(name.constData(), 0666), 0);
        else
            writeFile(path, "planted\n");
        QCOMPARE(::chown(name.constData(), owner, owner), 0);
        QCOMPARE(::chmod(name.constData(), 0666), 0);
        // a reader that never blocks: it takes what a write puts in
        const int reader = fifo ? ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;

        const auto result = writeAs(writer, [&] { return platform::WriteWholeFile(path, Payload); });
        QCOMPARE(result.value_or(QString()), failure);
        if (fifo) {
            QByteArray received(Payload.size() + 1, '\0');
            const ssize_t n = ::read(reader, received.data(), size_t(received.size()));
            ::close(reader);
            QCOMPARE(n > 0 ? received.left(n) : QByteArray(), failure.isEmpty() ? Payload : QByteArray());
        } else {
            QCOMPARE(contents(path), failure.isEmpty() ? Payload : QByteArray("planted\n"));
        }
        QCOMPARE(ownerOf(path).uid, owner);
        QCOMPARE(filesIn(scene.shared()), QStringList{QStringLiteral("out")});
    }

    // Replacing gives the new file the old one's owner, group and mode where the writer may
    // set them; a group the writer is not in is not kept, and its bits are cut to the others'.
    void ownerAndModeKept_data()
    {
        QTest::addColumn<platform::TempKind>("temp");
        QTest::addColumn<uint>("writer");
        QTest::addColumn<Owner>("before");
        QTest::addColumn<Owner>("after");
        for (const auto temp : {platform::TempKind::Unnamed, platform::TempKind::Named}) {
            const char *kind = temp == platform::TempKind::Unnamed ? "unnamed" : "named";
            QTest::addRow("%s: root replaces a user's 0640 file", kind)
                << temp << Root << Owner{Planter, Planter, 0640} << Owner{Planter, Planter, 0640};
            QTest::addRow("%s: a user's own 0604 file", kind)
                << temp << User << Owner{User, User, 0604} << Owner{User, User, 0604};
            QTest::addRow("%s: a group the user is not in", kind)
                << temp << User << Owner{User, Planter, 0664} << Owner{User, User, 0644};
            QTest::addRow("%s: set-id bits are not carried over", kind)
                << temp << Root << Owner{Planter, Planter, 06755} << Owner{Planter, Planter, 0755};
        }
    }
    void ownerAndModeKept()
    {
        QFETCH(platform::TempKind, temp);
        QFETCH(uint, writer);
        QFETCH(Owner, before);
        QFETCH(Owner, after);
        Scene scene(writer);
        const QString path = scene.path(QStringLiteral("v/old.txt"));
        QVERIFY(scene.putFile(path, "old\n", before));

        const auto failure = writeAs(writer, [&] { return platform::WriteWholeFile(path, "new\n", temp); });
        QCOMPARE(failure, std::nullopt);
        QCOMPARE(contents(path), QByteArray("new\n"));
        QCOMPARE(ownerOf(path), after);
        QCOMPARE(filesIn(scene.own()), QStringList({QStringLiteral("f"), QStringLiteral("old.txt")}));
    }

    // A file the writer has no write permission for is refused, even where the folder would
    // let it be replaced, and stays byte for byte with its mode.
    void writeProtectedIsRefused_data()
    {
        QTest::addColumn<uint>("writer");
        QTest::addColumn<Owner>("file");
        QTest::newRow("root's own 0444 file") << Root << Owner{Root, Root, 0444};
        QTest::newRow("a user's own 0444 file") << User << Owner{User, User, 0444};
        QTest::newRow("another user's 0644 file in the user's folder")
            << User << Owner{Planter, Planter, 0644};
    }
    void writeProtectedIsRefused()
    {
        QFETCH(uint, writer);
        QFETCH(Owner, file);
        Scene scene(writer);
        const QString path = scene.path(QStringLiteral("v/kept.txt"));
        QVERIFY(scene.putFile(path, "kept\n", file));

        for (const auto temp : {platform::TempKind::Unnamed, platform::TempKind::Named}) {
            const auto failure =
                writeAs(writer, [&] { return platform::WriteWholeFile(path, "new\n", temp); });
            QCOMPARE(failure.value_or(QString()), QStringLiteral("Файл защищён от записи."));
        }
        QCOMPARE(contents(path), QByteArray("kept\n"));
        QCOMPARE(ownerOf(path), file);
        QCOMPARE(filesIn(scene.own()), QStringList({QStringLiteral("f"), QStringLiteral("kept.txt")}));
    }
};

QTEST_GUILESS_MAIN(tst_OtherUsers)
#include "tst_otherusers.moc"
