#pragma once
// The text format of the settings file: QSettings' INI format, read as QSettings reads it
// and written so that QSettings reads back what was written, while every byte the program
// does not change stays as it was.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The text format behind the store, open to tests.
namespace settingsformat
{

// One line of the file as it stands, without its line end ("\n", "\r\n", "\r" or none). Where
// QSettings reads several lines as one (a quoted value over line ends), they are one here.
struct Line {
    QByteArray text;
    QByteArray end;
};

// What a "key=value" line means.
struct Entry {
    bool headed = false; // after a "[section]" line
    QString section;     // decoded; empty for the top level
    QString key;
    QString value;
    std::size_t line = 0; // the index of the document's line that holds it
    // Where the value's bytes stand in that line's text.
    qsizetype valueFrom = 0;
    qsizetype valueTo = 0;
};

// The file as lines: every line the program does not change is written back byte for byte,
// whatever its encoding, line end or meaning (comments, blank lines, broken entries).
class Document
{
  public:
    static Document Parse(const QByteArray &bytes);
    QByteArray Serialise() const;

    std::optional<QString> Value(const QString &section, const QString &key) const;
    void SetValue(const QString &section, const QString &key, const QString &text);
    const std::vector<Entry> &Entries() const { return m_entries; }
    const std::vector<Line> &Lines() const { return m_lines; }

  private:
    void InsertLines(std::size_t at, std::vector<Line> lines, Entry entry);
    // The byte-order mark that starts the file, a line of its own; the same bytes later on
    // are part of their line.
    bool IsBomLine(std::size_t index) const { return m_bom && index == 0; }

    QByteArray m_bytes; // as read; the lines not changed are views into it
    std::vector<Line> m_lines;
    std::vector<Entry> m_entries; // in the order of their lines
    QByteArray m_lineEnd;         // the file's own, for the lines the program adds
    bool m_bom = false;
};

// Section and key names as QSettings' INI format escapes them: letters, digits, '-', '_'
// and '.' stay, '/' becomes '\', the rest is %XX or %UXXXX. A section named "General" is
// written "%General", since "[General]" is the top level.
QString EscapedName(const QString &name);
QString UnescapedName(QStringView raw);
QString EscapedSection(const QString &name);
QString UnescapedSection(QStringView raw);
// Values as QSettings writes and reads them; every text, whatever its code points, reads
// back as it was written, by QSettings too.
QString EscapedValue(const QString &text);
QString UnescapedValue(QByteArrayView raw);

} // namespace settingsformat
