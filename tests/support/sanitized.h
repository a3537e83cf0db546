#pragma once
// Whether the tests run under the sanitizers, which make every tick of a
// scene many times slower: long runs are shortened there (the release
// build runs them in full).
namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// `release` ticks in the release build, `sanitized` under the sanitizers.
constexpr int Ticks(int release, int sanitized) { return kSanitized ? sanitized : release; }

}  // namespace testsupport
