/*
 * Keeps one percent line on standard error, drawn only when that is a terminal and the output is
 * not also going to a terminal, and redrawn only when the whole percent changes.
 */
#include "progress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace cli
{

Progress::Progress(QByteArray label, bool outputToTerminal)
    : m_label(std::move(label)),
      m_shown(::isatty(STDERR_FILENO) == 1 && !(outputToTerminal && ::isatty(STDOUT_FILENO) == 1))
{
}

Progress::~Progress()
{
    // Erases the line only if one was drawn.
    if (m_shown && m_percent >= 0)
        std::fputs("\r\x1b[K", stderr);
}

void Progress::show(size_t done, size_t total)
{
    // A total of 0 is taken as 1, so 0 of 0 gives 0 % instead of dividing by zero; 512 of 1000
    // gives 51.
    const int percent = int(100 * done / std::max<size_t>(total, 1));
    if (!m_shown || percent == m_percent)
        return;
    m_percent = percent;
    std::fprintf(stderr, "\r%s: %d %%", m_label.constData(), percent);
}

} // namespace cli
