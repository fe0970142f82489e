// The settings file is outside input: any bytes are read without harm, what was read is
// what the next start reads after the program has written the file back, and a name or
// text the program writes reads back as it was written.
#include "fuzzcheck.h"
#include "platform/settingsstore.h"

#include <QStringList>

using settingsformat::Document;

namespace
{

// Every entry of a as b reads it; the first difference, or nothing.
QString difference(const Document &a, const Document &b)
{
    for (const auto &e : a.Entries()) {
        const auto other = b.Value(e.section, e.key);
        const auto own = a.Value(e.section, e.key);
        if (!other)
            return QStringLiteral("lost [%1] %2").arg(e.section, e.key);
        if (*other != *own)
            return QStringLiteral("[%1] %2: [%3] became [%4]").arg(e.section, e.key, *own, *other);
    }
    if (a.Entries().size() != b.Entries().size())
        return QStringLiteral("%1 entries became %2").arg(a.Entries().size()).arg(b.Entries().size());
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const Document read = Document::Parse(file);
    const QByteArray written = read.Serialise();
    const Document reread = Document::Parse(written);
    FUZZ_CHECK(difference(read, reread).isEmpty(),
               difference(read, reread) + QStringLiteral("\nwritten:\n") + QString::fromUtf8(written));
    // Written once more, the file does not change.
    FUZZ_CHECK(reread.Serialise() == written, QString::fromUtf8(written));

    // The input also as a section, a key and a text to write into what was read: each is
    // escaped so that the next read finds exactly it, and nothing else changes.
    const QStringList parts = QString::fromUtf8(file).split(QChar(u'\x01'));
    const QString section = parts.value(0).left(64);
    const QString key = parts.value(1, QStringLiteral("Puls")).left(64);
    const QString text = parts.value(2, parts.value(0));
    if (key.isEmpty())
        return 0; // the program never writes a key without a name
    Document changed = reread;
    changed.SetValue(section, key, text);
    const QByteArray rewritten = changed.Serialise();
    const Document back = Document::Parse(rewritten);
    const auto value = back.Value(section, key);
    FUZZ_CHECK(value && *value == text, QStringLiteral("[%1] %2 = [%3] read back as [%4]\nwritten:\n%5")
                                            .arg(section, key, text, value.value_or(QStringLiteral("(none)")),
                                                 QString::fromUtf8(rewritten)));
    for (const auto &e : reread.Entries())
        if (!(e.section == section && e.key == key))
            FUZZ_CHECK(
                back.Value(e.section, e.key) == reread.Value(e.section, e.key),
                QStringLiteral("[%1] %2 changed by writing [%3] %4").arg(e.section, e.key, section, key));
    return 0;
}
