#pragma once
// A failed oracle stops the fuzzer with the input that broke it; libFuzzer saves the input
// as a crash file.
#include <QString>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                          \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", __FILE__, __LINE__, #condition,          \
                         QString(what).toUtf8().constData());                                                \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
