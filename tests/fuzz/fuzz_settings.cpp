// The settings file is outside input: any bytes are read without harm, and what was read
// is what the next start reads after the program has written it back.
#include "fuzzcheck.h"
#include "platform/settingsstore.h"

#include <QBuffer>
#include <QStringList>

namespace
{

QSettings::SettingsMap readBytes(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    FUZZ_CHECK(settingsformat::ReadIni(buffer, map), QStringLiteral("read refused"));
    return map;
}

QByteArray writeMap(const QSettings::SettingsMap &map)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FUZZ_CHECK(settingsformat::WriteIni(buffer, map), QStringLiteral("write refused"));
    return bytes;
}

// The first difference, for the report.
QString difference(const QSettings::SettingsMap &a, const QSettings::SettingsMap &b)
{
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!b.contains(it.key()))
            return QStringLiteral("lost key [%1]").arg(it.key());
        else if (b.value(it.key()) != it.value())
            return QStringLiteral("key [%1]: [%2] became [%3]")
                .arg(it.key(), it.value().toString(), b.value(it.key()).toString());
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            return QStringLiteral("new key [%1] = [%2]").arg(it.key(), it.value().toString());
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const QSettings::SettingsMap read = readBytes(file);
    for (auto it = read.begin(); it != read.end(); ++it)
        FUZZ_CHECK(it.value().typeId() == QMetaType::QString, it.key()); // never a deserialised object

    const QByteArray written = writeMap(read);
    const QSettings::SettingsMap reread = readBytes(written);
    FUZZ_CHECK(reread == read,
               difference(read, reread) + QStringLiteral("\nwritten:\n") + QString::fromUtf8(written));
    // Written once more, the file does not change.
    FUZZ_CHECK(writeMap(reread) == written, QString::fromUtf8(written));
    return 0;
}
