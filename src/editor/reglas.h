#pragma once
// The rules of the tariff editor that need no window: what each table position means, which
// names and amounts Tarifas.Dat can hold, how a day's normal and reduced periods are read by
// pricing, the standard table and the editor's command line.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fecha.h"

namespace brivalon {

class cLlamada;

// Positions 1 to 4 hold the tariffs of the bono types, in this order.
inline constexpr int kPrimeraBono = 1;
inline constexpr int kUltimaBono = 4;
inline constexpr const char* kNombresBono[4] = {"10DIA", "50DIA", "10NOCHE", "50NOCHE"};
// The tariff that calls and connections without a tariff of their own are priced with.
inline constexpr const char* kTarifaPorDefecto = "Metropolitana";

inline bool EsPosicionBono(int pos) {
    return pos >= kPrimeraBono && pos <= kUltimaBono;
}
// Positions 0 to 4 stay where they are: deleting one of them would move the bono tariffs.
inline bool SePuedeBorrar(int pos) {
    return pos > kUltimaBono;
}
// What a position means to pricing, in Spanish: "Ordinaria" or the bono type it prices.
std::string SignificadoPosicion(int pos);
// The name proposed for a new tariff at this position: the bono type's name for positions 1 to
// 4, "Metropolitana" for position 0, else "Tarifa N".
std::string NombrePropuesto(int pos);

// The trimmed name when the table can take it at position pos (pos = -1 for a new tariff),
// else a Spanish text saying why not: empty, longer than 15 characters, a character that
// Tarifas.Dat cannot hold, a first character outside plain ASCII (the meter stops reading the
// table at such a name) or a name that another tariff has already.
struct Comprobacion {
    std::string valor;
    std::string error; // empty when valor is good
    bool Bien() const { return error.empty(); }
};
Comprobacion ComprobarNombre(std::string_view nombre, const cLlamada& tabla, int pos);
// A name free in the table, made from base (cut to fit, then " 2", " 3"... as needed).
std::string NombreLibre(std::string_view base, const cLlamada& tabla);

// An amount (connection fee or price per minute) as Tarifas.Dat stores it: a decimal number
// with "." as decimal point, at most 7 characters; a "," is taken as the decimal point, a
// missing leading zero is added (".5" is 0.5) and a trailing point dropped.
Comprobacion ComprobarImporte(std::string_view texto);
// A typed amount with every "," turned into ".".
std::string ComaAPunto(std::string_view texto);

// The included time is stored as a time of day whose hour counts the minutes and whose minute
// the seconds, so it can go up to 23 min 59 s.
inline constexpr int kMaxMinutosIncluidos = 23;
FechaHora IncluidoATiempo(int minutos, int segundos);
void TiempoAIncluido(FechaHora tiempo, int& minutos, int& segundos);

// How pricing sees one hour of a day kind.
enum class TipoHora { Normal, Reducida, Mixta };
// The 24 hours of a day whose normal period runs from inicio to fin (both included, times of
// day): an instant is normal when inicio <= it <= fin and inicio differs from fin, and reduced
// otherwise, so a normal period "across midnight" (inicio after fin) leaves the whole day
// reduced. An hour is Mixta when it holds instants of both kinds.
std::array<TipoHora, 24> HorasDelDia(FechaHora normal_inicio, FechaHora normal_fin);
// The reduced period that covers the rest of the day: from the second after the normal period's
// last to the second before its first; the whole day when the normal period is empty.
void ReducidaComplementaria(FechaHora normal_inicio, FechaHora normal_fin, FechaHora& inicio,
                            FechaHora& fin);
// Spanish warnings about a day kind's periods as pricing will read them; empty when all is well.
std::vector<std::string> AvisosHorario(FechaHora normal_inicio, FechaHora normal_fin,
                                       FechaHora reducida_inicio, FechaHora reducida_fin);

// Fills the table (emptied first) with the standard table: "Metropolitana" at position 0 and the
// four bono tariffs at positions 1 to 4, with made-up values for the user to edit.
void RellenarTablaEstandar(cLlamada& tabla);

// The editor's command line: --datos DIR (or --datos=DIR) and --ayuda, read as the meter reads
// them (AnalizarOpcionesPrograma of platform/sistema.h, without --simulador).
extern const char* const kUsoEditor;

} // namespace brivalon
