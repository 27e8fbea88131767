#pragma once
// What the register grid shows, decided in plain C++: the criteria a call must meet, the cost
// column, the duration totals and the range label. The grid's controller, the filter, the
// printed report and the archive copies all use them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/fecha.h"
#include "core/llamada.h"
#include "register/log.h"

namespace brivalon {

// The date (or time) -1 with which callers such as the filter say that a date criterion is off:
// 1899-12-29 00:00:00, the day before the date origin.
inline constexpr FechaHora kFechaMenosUno = FechaHora::DesdeSegundos(-kSegundosDia);

// What the grid shows: a call passes when it meets every criterion given. A criterion left
// empty (a date or time not given), or given as -1 (kFechaMenosUno, -1, the text "-1"), is not
// tested. The difference between "not given" and "-1" matters only for the range label.
struct CriteriosGrid {
    std::optional<FechaHora> desde, hasta;         // on or after / on or before, by day
    std::optional<FechaHora> horaDesde, horaHasta; // start time at or after / at or before
    int tipo = -1;     // period kind stored with the call: 0 normal, 1 reduced
    int bono = -1;     // 1 bono time was available at the call's start, 0 it was not
    int dia = -1;      // day kind: 0 weekday, 1 Saturday, 2 Sunday or holiday
    int operador = -1; // with duracion: 0 longer than, 1 shorter than, 2 equal; else no test
    std::string duracion = "-1"; // a time text, compared by total seconds

    // The calls of a range of days (both ends included), no other criterion.
    static CriteriosGrid Rango(FechaHora desde, FechaHora hasta) {
        CriteriosGrid c;
        c.desde = desde;
        c.hasta = hasta;
        return c;
    }
};

// Whether a date or time criterion is to be tested: given, and not given as -1.
bool CriterioDado(const std::optional<FechaHora>& f);

// The criteria made ready to test the calls of a whole register: the duration criterion's text
// is read once, not once per call. The day kind is the one that para_tipo_dia gives, with the
// holidays it was last given.
class FiltroGrid {
public:
    FiltroGrid(const CriteriosGrid& criterios, const cLlamada& para_tipo_dia);

    // The seconds of the duration of the call at position i of the register when it passes the
    // criteria (its duration is read once, for the test and for the totals), none when it does
    // not; the tests run in the order of the fields and stop at the first that fails.
    std::optional<int64_t> Pasa(const Log& log, int i) const;

private:
    const CriteriosGrid& c_;
    const cLlamada& para_tipo_dia_;
    int64_t referencia_ = 0; // the seconds of c_.duracion, when a duration is tested
};

// Whether the call at position i of the register passes the criteria (FiltroGrid, for one call).
bool PasaFiltro(const Log& log, int i, const CriteriosGrid& criterios,
                const cLlamada& para_tipo_dia);

// The cost column of a stored amount, in whole currency units: with taxes, the amount times
// (1 + rate / 100) rounded down; without, the amount rounded to the nearest, halves to even.
int64_t CosteGrid(double importe, bool con_impuestos, float impuestos);

// The seconds of a stored duration text; 0 when it cannot be read (a damaged record).
int64_t SegundosGrid(std::string_view duracion);

// A total of seconds as hours:minutes:seconds with at least two digits each; the hours are not
// limited to what a 16-bit time holds.
std::string TextoDuracionGrid(int64_t segundos);

// The days the grid's calls are chosen from: the first day given (else the first call's day,
// else today with an empty register) and the last day given (else today), without their times.
std::pair<FechaHora, FechaHora> DiasGrid(const Log& log, const CriteriosGrid& criterios,
                                         FechaHora hoy);

// The text of the range label lPeriodo2 for the criteria: the days of DiasGrid joined by " - ";
// empty when a first day is given and either end is given as -1.
std::string TextoRangoGrid(const Log& log, const CriteriosGrid& criterios, FechaHora hoy);

// The totals of the last fill, which the "Llamada" page shows.
struct TotalesGrid {
    int16_t llamadas = 0;
    std::string duracion = "00:00:00";
    std::string coste_texto = "0"; // the total cost, plain digits
    int64_t segundos = 0;
    int64_t coste = 0;
};

} // namespace brivalon
