#pragma once
// How far a long command got, as "lcfilter response: 42 %" rewritten in place on standard
// error while that is a terminal; wiped at the end, so the terminal keeps only the output.
#include <QByteArray>
#include <cstddef>

namespace cli
{

class Progress
{
  public:
    // label: "lcfilter response"; outputToTerminal: the output itself goes to standard output
    // as the command runs, and is not to be mixed with the line when that is a terminal too.
    Progress(QByteArray label, bool outputToTerminal);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void show(size_t done, size_t total);

  private:
    const QByteArray m_label;
    const bool m_shown;
    int m_percent = -1;
};

} // namespace cli
