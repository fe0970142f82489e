#pragma once
// The time a cancel may take: 100 ms, and five times that in the sanitizer build, whose
// unoptimised, instrumented code runs several times slower.
namespace analysistest
{
#if defined(__SANITIZE_ADDRESS__)
constexpr int CancelMs = 500;
#else
constexpr int CancelMs = 100;
#endif
} // namespace analysistest
