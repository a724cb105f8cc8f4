/*
 * Gives one shared system clock, built on first use and kept.
 */
#include "Reloj.h"

namespace kvt {
const Reloj& Reloj::sistema() {
    static const Reloj r;
    return r;
}
} // namespace kvt
