#pragma once
// A task handed to Qt's thread pool: Qt, not built with ThreadSanitizer, passes it to its
// thread through locks the sanitizer cannot see. The sanitized build is told of the hand-over
// here, so what the task was given does not read as a race; other builds do nothing.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace platform
{

#if defined(__SANITIZE_THREAD__)
// One mark for every hand-over: the task cannot read its own captures to find another
// before it has taken them over.
inline char handOverMark;
#endif

// On the giving thread, once the task is made and before it is started.
inline void HandOver()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(&handOverMark);
#endif
}

// First thing in the task, on the pool's thread.
inline void TakeOver()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(&handOverMark);
#endif
}

} // namespace platform
