#pragma once
// Errors the model raises to its callers. Each carries a Spanish text that a window may show.

#include <stdexcept>
#include <string>

namespace brivalon {

// A number that does not fit its type (a 16-bit time component, a 32-bit total of seconds).
struct ErrorDesbordamiento : std::overflow_error {
    explicit ErrorDesbordamiento(const std::string& que = "Desbordamiento")
        : std::overflow_error(que) {}
};

// A value that cannot be read as the type asked for (a text that is no time of day, no date).
struct ErrorConversion : std::invalid_argument {
    explicit ErrorConversion(const std::string& que = "No coinciden los tipos")
        : std::invalid_argument(que) {}
};

// A position or code outside the range that a list or table accepts.
struct ErrorIndice : std::out_of_range {
    explicit ErrorIndice(const std::string& que = "El subíndice está fuera del intervalo")
        : std::out_of_range(que) {}
};

// A file that cannot be read or written.
struct ErrorArchivo : std::runtime_error {
    explicit ErrorArchivo(const std::string& que) : std::runtime_error(que) {}
};

// The call register cannot take a call (it is full) or cannot be repriced.
struct ErrorRegistro : std::runtime_error {
    explicit ErrorRegistro(const std::string& que) : std::runtime_error(que) {}
};

} // namespace brivalon
