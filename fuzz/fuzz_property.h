#pragma once

// A property that a fuzz target checks on every input. A broken one ends the run as a
// crash would, naming the property, so that libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

inline void RequireProperty(bool bHolds, const char* pszProperty) {
    if (!bHolds) {
        std::fprintf(stderr, "property broken: %s\n", pszProperty);
        std::abort();
    }
}
