// The settings file is outside input: any bytes are read without harm and written back byte
// for byte, and a name or text the program writes reads back as it was written while every
// other line keeps its bytes.
#include "fuzzcheck.h"
#include "platform/settingsstore.h"

#include <QStringList>

using settingsformat::Document;

namespace
{

QString Shown(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toPercentEncoding(" =[];#\"\\"));
}

// The bytes of a that b does not share at its start and end: what a write replaced.
QByteArray Replaced(const QByteArray &a, const QByteArray &b)
{
    qsizetype prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    return a.mid(prefix, a.size() - prefix - suffix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const Document read = Document::Parse(file);
    // Read and written back unchanged: not a byte differs.
    FUZZ_CHECK(read.Serialise() == file, Shown(read.Serialise()));

    // The input also as a section, a key and a text to write into what was read: each is
    // escaped so that the next read finds exactly it, and of the file's own bytes at most the
    // rest of one line (the value replaced) goes.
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
    const QByteArray gone = Replaced(file, rewritten);
    FUZZ_CHECK(!gone.contains('\n') && !gone.contains('\r'),
               QStringLiteral("lines lost: %1\nwritten: %2").arg(Shown(gone), Shown(rewritten)));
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
