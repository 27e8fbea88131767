#pragma once
// The register commands of brivalon-cli: registro, leer-log, recalcular and ajustes.

#include <cstdio>
#include <string>
#include <vector>

namespace brivalon::cli {

// Exit code of leer-log when the pass failed (the log is kept, nothing is written).
inline constexpr int kPasoFallido = 3;
// Exit code of leer-log and recalcular while the meter runs on the data folder (nothing is
// written: the meter keeps the register and the settings and would save over the changes).
inline constexpr int kMedidorEnMarcha = 4;

int ComandoRegistro(const std::vector<std::string>& args, std::FILE* salida);
int ComandoLeerLog(const std::vector<std::string>& args, std::FILE* salida);
int ComandoRecalcular(const std::vector<std::string>& args, std::FILE* salida);
int ComandoAjustes(const std::vector<std::string>& args, std::FILE* salida);

} // namespace brivalon::cli
