#pragma once
// A sample tariff table with made-up but realistic values (pesetas): "Metropolitana" at
// position 0, the four bono tariffs at positions 1 to 4 and two more ordinary tariffs. The demo,
// the tests and new users start from it.

#include <filesystem>

namespace brivalon {

class cLlamada;

// Fills the table (which is emptied first) with the sample tariffs; nothing is written.
void RellenarTarifasEjemplo(cLlamada& tabla);
// Writes the sample table to the file; throws ErrorArchivo when the file exists already or
// cannot be written.
void EscribirTarifasEjemplo(const std::filesystem::path& archivo);

} // namespace brivalon
