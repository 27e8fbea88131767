#pragma once
// A decimal number as a tool or a stored file writes it ("." as decimal point), read the same
// whatever the locale of the test process (std::stod and the stream readers follow the locale
// a windowed test takes from the environment). Not a number gives NaN.

#include <charconv>
#include <limits>
#include <string_view>

namespace brivalon::prueba {

inline double NumeroC(std::string_view t) {
    double v = std::numeric_limits<double>::quiet_NaN();
    while (!t.empty() && (t.front() == ' ' || t.front() == '+')) t.remove_prefix(1);
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

} // namespace brivalon::prueba
