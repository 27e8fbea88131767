#pragma once
// The holiday list: dates without time in the order they were marked (duplicates possible),
// held with one spare slot at the end, the form in which pricing takes it.

#include <span>
#include <vector>

#include "core/fecha.h"

namespace brivalon {

class ListaFestivos {
public:
    ListaFestivos() = default;
    // A list of the given dates (their time of day is dropped).
    explicit ListaFestivos(std::span<const FechaHora> fechas);

    int Count() const { return static_cast<int>(slots_.size()) - 1; }
    // The holidays, without the spare slot.
    std::span<const FechaHora> Fechas() const { return {slots_.data(), slots_.size() - 1}; }
    // Every slot, the spare one last: what cLlamada::Festivos takes.
    std::span<const FechaHora> ConHueco() const { return slots_; }
    bool operator==(const ListaFestivos&) const = default;

    // Appends the date as the last holiday, before the spare slot.
    void Marcar(FechaHora fecha);
    // Removes the first entry equal to the date; false when there is none (the list is then
    // unchanged).
    bool Desmarcar(FechaHora fecha);
    // For each holiday present when called whose year is anio, appends the same month and day
    // of the next year (29 February becomes 1 March); returns the dates appended, in order.
    std::vector<FechaHora> CopiarAlAnioSiguiente(int anio);
    void BorrarTodos() { slots_.assign(1, FechaHora()); }

private:
    std::vector<FechaHora> slots_ = std::vector<FechaHora>(1);
};

} // namespace brivalon
