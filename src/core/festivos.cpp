#include "core/festivos.h"

#include <algorithm>

namespace brivalon {

ListaFestivos::ListaFestivos(std::span<const FechaHora> fechas) {
    slots_.clear();
    slots_.reserve(fechas.size() + 1);
    for (FechaHora f : fechas) slots_.push_back(f.Fecha());
    slots_.emplace_back();
}

void ListaFestivos::Marcar(FechaHora fecha) {
    slots_.back() = fecha.Fecha();
    slots_.emplace_back();
}

bool ListaFestivos::Desmarcar(FechaHora fecha) {
    const auto fin = slots_.end() - 1;
    const auto it = std::find(slots_.begin(), fin, fecha.Fecha());
    if (it == fin) return false;
    slots_.erase(it);
    return true;
}

std::vector<FechaHora> ListaFestivos::CopiarAlAnioSiguiente(int anio) {
    std::vector<FechaHora> nuevas;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        int a, m, d;
        slots_[static_cast<size_t>(i)].Civil(a, m, d);
        if (a != anio) continue;
        // The day runs over: 29 February of a year followed by a common year is 1 March.
        nuevas.push_back(FechaHora::Serial(a + 1, m, d));
    }
    for (FechaHora f : nuevas) Marcar(f);
    return nuevas;
}

} // namespace brivalon
