#pragma once
// Number texts of the interface and of the save string.
// - FormatWhole: format "0": rounded half away from zero, no decimals ("-0" never shows).
// - FormatOneDecimal: format "0.#": one decimal when it is not zero after rounding.
// - FormatTwoDigits: format "D2": at least two digits, zero-padded ("05", "123", "-05").
// - ShortestText: the shortest text that reads back as the same value (std::to_chars);
//   "NaN", "Infinity" and "-Infinity" for the non-finite values.
#include <cstdint>
#include <string>

namespace engine {

std::string FormatWhole(double v);
std::string FormatOneDecimal(double v);
std::string FormatTwoDigits(int64_t v);
std::string ShortestText(float v);
std::string ShortestText(double v);

} // namespace engine
