#include "core/variante.h"

#include <cmath>

#include "core/texto.h"

namespace brivalon {

std::string TextoDe(const Variante& v) {
    struct {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return TextoBooleano(b); }
        std::string operator()(int64_t n) const { return std::to_string(n); }
        std::string operator()(double d) const {
            if (!std::isfinite(d)) return "0";
            return TextoC(d, std::chars_format::general, 15);
        }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(FechaHora f) const { return f.Texto(); }
    } visitante;
    return std::visit(visitante, v);
}

std::optional<FechaHora> FechaDe(const Variante& v) {
    if (const auto* f = std::get_if<FechaHora>(&v)) return *f;
    if (const auto* s = std::get_if<std::string>(&v)) return FechaHora::Leer(*s);
    if (const auto* d = std::get_if<double>(&v)) return FechaHora::DesdeOle(*d);
    if (const auto* n = std::get_if<int64_t>(&v))
        return FechaHora::DesdeOle(static_cast<double>(*n));
    return std::nullopt;
}

std::optional<int64_t> EnteroDe(const Variante& v) {
    if (const auto* n = std::get_if<int64_t>(&v)) return *n;
    if (const auto* d = std::get_if<double>(&v)) return std::llround(*d);
    if (const auto* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
    if (const auto* t = std::get_if<std::string>(&v)) return EnteroInicial(*t);
    return std::nullopt;
}

} // namespace brivalon
