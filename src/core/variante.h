#pragma once
// An untyped value: what the shared value stack carries and what the tariff table's keyed
// access hands out.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/fecha.h"

namespace brivalon {

using Variante = std::variant<std::monostate, bool, int64_t, double, std::string, FechaHora>;

inline bool EsVacio(const Variante& v) {
    return std::holds_alternative<std::monostate>(v);
}
// The value's text form: numbers as the program writes them ("." as decimal point), dates as
// dd/mm/yyyy with the time when there is one, booleans as TRUE or FALSE, empty as "".
std::string TextoDe(const Variante& v);
// The value as a date-time: a date-time itself, a text that reads as a date or a time, or a
// number of days (an OLE date). Anything else gives no date.
std::optional<FechaHora> FechaDe(const Variante& v);
// The value as a whole number: a number (rounded), a boolean (true is -1), or a text by its
// leading number. Empty values and dates give none.
std::optional<int64_t> EnteroDe(const Variante& v);

} // namespace brivalon
