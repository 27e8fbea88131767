#pragma once
// The tariff table as CSV, so that tariffs can be kept in a spreadsheet.
//
// One header line with the field keys ("Nombre", "Conexion.Importe", "Conexion.Tiempo",
// "Semana.Normal.Importe"...), then one line per tariff in table order. Fields are separated by
// ";" (a spreadsheet set up for Spanish takes "," as the decimal comma); a field holding the
// separator, quotes or a line break is quoted, with its quotes doubled. Amounts are written with
// "." and read with "." or ","; period bounds are hh:mm:ss; the included time is minutes and
// seconds, mm:ss (mm:ss:00, as a spreadsheet may rewrite it, is read the same).

#include <string>
#include <string_view>

namespace brivalon {

class cLlamada;

std::string ExportarCsv(const cLlamada& tabla);
// Replaces the table's tariffs with those of the CSV text (UTF-8, with or without a byte-order
// mark; ";" or "," as separator, whichever the header uses). Columns are found by their header,
// in any order; others are ignored. Returns an empty text on success; otherwise a Spanish text
// naming the line and the problem, and the table is left as it was.
std::string ImportarCsv(std::string_view texto, cLlamada& tabla);

} // namespace brivalon
