#pragma once

#include <cstdio>
#include <cstdlib>

/// Aborts with the condition's text, the file and the line. It stays on in optimised builds: a
/// broken invariant must never turn into a plausible mesh. File contents are never checked this
/// way.
#define CUBREL_ASSERT(...) \
    ((__VA_ARGS__) ? void() : ::Cubrel::assertionFailed(#__VA_ARGS__, __FILE__, __LINE__))

namespace Cubrel {

[[noreturn, gnu::cold, gnu::noinline]] inline void assertionFailed(const char* condition,
                                                                   const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace Cubrel
