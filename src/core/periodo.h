#pragma once
// cPeriodo: the billing periods between two dates. A period runs from the day after one billing
// date to the next billing date; the first period of a range begins at the range start and the
// last is cut at the range end. Periods are handed out as texts "first - last" in the fixed
// form dd/mm/yyyy (with hh:mm:ss where a time shows) and read back with FechaIni and FechaFin.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/fecha.h"

namespace brivalon {

class cPeriodo {
public:
    // Billing day and cycle code: 0 monthly, 1 bimonthly with bills in even months,
    // 2 bimonthly in odd months; any other code counts as 1.
    void Datos(uint8_t dia_factura, uint8_t ciclo);
    // The range; the cursor goes back to its start.
    void Periodos(FechaHora inicio, FechaHora fin);
    // Only periods that begin in this year are produced; 9999 means no filter.
    void Filtro(int16_t anio) { filtro_ = anio; }
    // The next period text, "Otro" for a period before the filter's year, "" when done.
    std::string Periodo();
    // The last period of the range (the cursor is left at the end).
    std::string PeriodoActual();
    static FechaHora FechaIni(std::string_view periodo);
    static FechaHora FechaFin(std::string_view periodo);
    void Reset() { primero_ = true, cursor_ = inicio_; }

    // One step of the generator without texts: the period's first instant and its last
    // instant as the text would read back.
    enum class Paso { Fin, Otro, Periodo };
    struct Tramo {
        Paso paso = Paso::Fin;
        FechaHora ini, fin;
        bool primero = false;
    };
    Tramo Siguiente();

private:
    static std::string Texto(const Tramo& t);

    uint8_t dia_factura_ = 1;
    uint8_t ciclo_ = 0; // 2 monthly, 0 bimonthly even months, 1 bimonthly odd months
    FechaHora inicio_, fin_, cursor_;
    bool primero_ = true;
    int16_t filtro_ = 9999;
};

// The date on which the bonos are next renewed, seen from the given date: this month's billing
// day, or next month's when the day is already past it.
FechaHora ProximaRenovacion(FechaHora fecha, uint8_t dia_factura);

} // namespace brivalon
