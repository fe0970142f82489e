#pragma once
// The time a cancel may take: 100 ms, and five times that in the sanitizer builds, whose
// instrumented code runs several times slower.
namespace analysistest
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int CancelMs = 500;
#else
constexpr int CancelMs = 100;
#endif
} // namespace analysistest
