#pragma once
// The printed report's text: the register section (the register grid as shown, with the period
// it covers) and the tariff section (every tariff of the table), laid out in character columns
// with tab stops.
//
// The report ends several of its lines with a carriage return of its own (the period line, the
// grid's rows, the "Tarifas" line, each tariff's name, included-time and values lines) and
// prints one line made of two of them before "Tarifas". Each such line is written followed by
// the statement's usual line end, so a line ending in a carriage return ends once, as CR LF
// does, and looks like any other line; the line of two carriage returns gives two empty lines,
// which set the tariff section apart from what comes before it. A text that reaches past its
// next tab stop runs on, and the next column starts at that stop on the following line.

#include <string>
#include <string_view>
#include <vector>

#include "core/fecha.h"
#include "core/llamada.h"
#include "platform/plataforma.h"

namespace brivalon {

// The grid column c (from 0) ends at the tab stop 12 x (c + 1).
inline constexpr int kAnchoColumnaInforme = 12;
// The reduced period of a tariff block starts at this column.
inline constexpr int kColumnaReducida = 40;

// The first n characters of a UTF-8 text (the whole text when it is shorter).
std::string PrimerosCaracteres(std::string_view texto, size_t n);

// Writes the register section: the title, "Periodo desde el <desde> hasta el <hasta>" (dates
// only, dd/mm/yyyy), the header row (each header cut to ten characters) and every row, each
// cell whole, column c followed by a tab to 12 x (c + 1) while the cells fit; a column with a
// longer cell is that cell and a space wide, so that no row is split over lines.
void EscribirRegistro(TextoImpreso& texto, const std::vector<std::string>& cabeceras,
                      const std::vector<std::vector<std::string>>& filas, FechaHora desde,
                      FechaHora hasta);

// Writes the tariff section from the table as it is (the caller loads it first): for each
// tariff its name, connection fee, included time (mm:ss) and the normal and reduced periods of
// weekdays, Saturdays and holidays, prices cut to three characters and times to hh:mm; then two
// empty lines.
void EscribirTarifas(TextoImpreso& texto, const cLlamada& tarifas);

// Each section alone, as a report of its own.
TextoImpreso InformeRegistro(const std::vector<std::string>& cabeceras,
                             const std::vector<std::vector<std::string>>& filas, FechaHora desde,
                             FechaHora hasta);
TextoImpreso InformeTarifas(const cLlamada& tarifas);

} // namespace brivalon
