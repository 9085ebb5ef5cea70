/*
 * Turns numbers into text by rounding first and printing after, so the choice of form rests on the
 * rounded value. Non-finite values become words before any arithmetic.
 */
#include "engine/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

std::string FormatWhole(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    double r = std::round(v);  // half away from zero
    // -0.4 rounds to -0, which compares equal to 0 and is replaced by plain 0.
    if (r == 0) r = 0;         // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

std::string FormatOneDecimal(double v) {
    if (!std::isfinite(v)) return FormatWhole(v);
    // 2.96 gives 30 tenths and prints "3"; 2.94 gives 29 and prints "2.9".
    double tenths = std::round(v * 10);
    if (tenths == 0) return "0";
    if (std::fmod(tenths, 10) == 0) return FormatWhole(tenths / 10);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", tenths / 10);
    return buf;
}

std::string FormatTwoDigits(int64_t v) {
    char buf[32];
    // The width of 2 would count the sign, so it is written apart.
    if (v < 0) std::snprintf(buf, sizeof buf, "-%02lld", static_cast<long long>(-v));
    else std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}

template <class T>
static std::string Shortest(T v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // to_chars writes no terminator, so res.ptr marks the end.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string ShortestText(float v) { return Shortest(v); }
std::string ShortestText(double v) { return Shortest(v); }

} // namespace engine
