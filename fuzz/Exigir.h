#pragma once
// What a fuzz target checks beyond crashes: a broken promise of the reader stops the run like a
// crash, and libFuzzer keeps the input that broke it.
#include <cstdlib>

namespace kvt {

inline void exigir(bool condicion) {
    if (!condicion) std::abort();
}

} // namespace kvt
