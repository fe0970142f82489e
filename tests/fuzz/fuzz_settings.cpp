// The settings file is outside input: any bytes are read without harm and written back byte
// for byte, and a name or text the program writes reads back as it was written while every
// other line keeps its bytes. What is read is what QSettings reads from the same bytes.
#include "fuzzcheck.h"
#include "platform/settingsstore.h"

#include <QFile>
#include <QHash>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

using settingsformat::Document;

namespace
{

QString Shown(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding(" =[];#\"\\"));
}

// The bytes of a that b does not share at its start and end, what a write replaced, and
// where they start.
std::pair<qsizetype, QByteArray> Replaced(const QByteArray &a, const QByteArray &b)
{
    qsizetype prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    return {prefix, a.mid(prefix, a.size() - prefix - suffix)};
}

// Where the bytes of the last entry of section and key stand in the file; empty when none.
std::pair<qsizetype, qsizetype> ValueSpan(const Document &doc, const QString &section, const QString &key)
{
    const auto &entries = doc.Entries();
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        if (e->section != section || e->key != key)
            continue;
        qsizetype offset = 0;
        for (std::size_t i = 0; i < e->line; ++i)
            offset += doc.Lines()[i].text.size() + doc.Lines()[i].end.size();
        return {offset + e->valueFrom, offset + e->valueTo};
    }
    return {0, 0};
}

QString WithoutBom(QString text)
{
    // QSettings drops a U+FEFF that starts what it decodes; the program keeps it.
    return text.remove(QChar(0xFEFF));
}

// Each entry the program reads has the value QSettings reads, where one section and key
// alone give its path. Files with '@' are left out: QSettings would deserialise
// "@Variant(...)", which may ask for any amount of memory.
void CheckAgainstQSettings(const QByteArray &file, const Document &read)
{
    if (file.contains('@'))
        return;
    QHash<QString, QStringList> owners; // path: the sections and keys that give it
    for (const auto &e : read.Entries()) {
        if (e.value.startsWith(u'@'))
            return;
        const QString path = e.section.isEmpty() ? e.key : e.section + u'/' + e.key;
        const QString owner = e.section + QChar(0) + e.key;
        if (!owners[path].contains(owner))
            owners[path] << owner;
    }
    // QSettings keeps what it read of each file name (up to some tens of thousands): the
    // names go round, far enough apart in time that none is taken for the file before.
    static QTemporaryDir dir;
    static int count = 0;
    const QString name = dir.filePath(QStringLiteral("%1.ini").arg(++count % 1024));
    {
        QFile out(name);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            return;
    }
    {
        QSettings qt(name, QSettings::IniFormat);
        qt.allKeys(); // every section parsed, in QSettings' own order
        for (const auto &e : read.Entries()) {
            const QString path = e.section.isEmpty() ? e.key : e.section + u'/' + e.key;
            if (e.section.contains(u'/') || e.key.contains(u'/') || owners.value(path).size() != 1)
                continue;
            const QVariant theirs = qt.value(path);
            if (theirs.typeId() != QMetaType::QString)
                continue; // a list
            const QString ours = read.Value(e.section, e.key).value_or(QString());
            FUZZ_CHECK(WithoutBom(theirs.toString()) == WithoutBom(ours),
                       QStringLiteral("[%1] %2 read as [%3], by QSettings as [%4]")
                           .arg(e.section, e.key, ours, theirs.toString()));
        }
    }
    QFile::remove(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const Document read = Document::Parse(file);
    // Read and written back unchanged: not a byte differs.
    FUZZ_CHECK(read.Serialise() == file, Shown(read.Serialise()));
    CheckAgainstQSettings(file, read);

    // The input also as a section, a key and a text to write into what was read: each is
    // escaped so that the next read finds exactly it, and of the file's own bytes only the
    // value replaced goes.
    const QStringList parts = QString::fromUtf8(file).split(QChar(u'\x01'));
    const QString section = parts.value(0).left(64);
    const QString key = parts.value(1, QStringLiteral("Puls")).left(64);
    const QString text = parts.value(2, parts.value(0));
    if (key.isEmpty())
        return 0; // the program never writes a key without a name
    Document changed = read;
    changed.SetValue(section, key, text);
    const QByteArray rewritten = changed.Serialise();
    const Document back = Document::Parse(rewritten);
    const auto value = back.Value(section, key);
    FUZZ_CHECK(value && *value == text,
               QStringLiteral("[%1] %2 = [%3] read back as [%4]\nwritten: %5")
                   .arg(section, key, text, value.value_or(QStringLiteral("(none)")), Shown(rewritten)));
    const auto [from, to] = ValueSpan(read, section, key);
    const auto [kept, gone] = Replaced(file, rewritten);
    FUZZ_CHECK(gone.isEmpty() || (kept >= from && kept + gone.size() <= to),
               QStringLiteral("bytes lost outside the value: %1\nwritten: %2").arg(Shown(gone), Shown(rewritten)));
    for (const auto &e : read.Entries())
        if (!(e.section == section && e.key == key))
            FUZZ_CHECK(
                back.Value(e.section, e.key) == read.Value(e.section, e.key),
                QStringLiteral("[%1] %2 changed by writing [%3] %4").arg(e.section, e.key, section, key));
    // Written once more with the same text, the file does not change.
    Document again = back;
    again.SetValue(section, key, text);
    FUZZ_CHECK(again.Serialise() == rewritten, Shown(again.Serialise()));
    return 0;
}
