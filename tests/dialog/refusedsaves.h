#pragma once
// Answers for the save dialog that the program must refuse to write, each kind in turn: a
// write-protected file, a directory link planted by another user in a shared sticky folder
// (when the run may plant one: as root), a name longer than a file system takes, and a
// folder that is a file. What each would have overwritten is kept to compare afterwards.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

struct RefusedSave {
    QString path;   // the answer given
    QString victim; // the file it must not touch, or empty: nothing may appear at path
    QByteArray bytes;
};

class RefusedSaves
{
  public:
    RefusedSaves()
    {
        QDir root(m_folder.path());
        root.mkdir(QStringLiteral("shared"));
        ::chmod(QFile::encodeName(root.filePath(QStringLiteral("shared"))).constData(), 01777);
        root.mkdir(QStringLiteral("victims"));
        m_planted << QStringLiteral("shared") << QStringLiteral("victims") << QStringLiteral("plain");
        QFile plain(root.filePath(QStringLiteral("plain")));
        plain.open(QIODevice::WriteOnly);
        plain.write("a file, not a folder\n");
    }

    RefusedSave next(const QString &name)
    {
        const QDir root(m_folder.path());
        const QByteArray keep = "kept: " + name.toUtf8() + '\n';
        switch (m_kinds++ % 4) {
        case 0: {
            const QString victim = root.filePath(QStringLiteral("victims/protected-") + name);
            plant(victim, keep, 0444);
            m_planted << QStringLiteral("victims/protected-") + name;
            return {victim, victim, keep};
        }
        case 1: {
            const QString victim = root.filePath(QStringLiteral("victims/") + name);
            const QString link = root.filePath(QStringLiteral("shared/d%1").arg(m_kinds));
            plant(victim, keep, 0644);
            // another user's link; lchown needs root, and without it the link is the user's own
            if (::symlink(QFile::encodeName(root.filePath(QStringLiteral("victims"))).constData(),
                          QFile::encodeName(link).constData()) == 0 &&
                ::lchown(QFile::encodeName(link).constData(), 65534, 65534) == 0) {
                m_planted << QStringLiteral("victims/") + name << QStringLiteral("shared/d%1").arg(m_kinds);
                return {link + u'/' + name, victim, keep};
            }
            QFile::remove(link);
            QFile::remove(victim);
            return next(name);
        }
        case 2:
            return {root.filePath(QString(256 - name.size(), u'x') + name), QString(), QByteArray()};
        default:
            return {root.filePath(QStringLiteral("plain/") + name), QString(), QByteArray()};
        }
    }

    QStringList planted() const
    {
        QStringList all = m_planted;
        all.sort();
        return all;
    }

    // What the folder holds, down every folder but not through links.
    QStringList contents() const
    {
        QStringList all;
        list(QDir(m_folder.path()), QString(), all);
        all.sort();
        return all;
    }

  private:
    static void plant(const QString &path, const QByteArray &bytes, int mode)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    }

    static void list(const QDir &dir, const QString &prefix, QStringList &all)
    {
        for (const QFileInfo &e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot)) {
            all << prefix + e.fileName();
            if (e.isDir() && !e.isSymLink())
                list(QDir(e.filePath()), prefix + e.fileName() + u'/', all);
        }
    }

    QTemporaryDir m_folder;
    QStringList m_planted;
    int m_kinds = 0;
};
