#pragma once
// The register commands of brivalon-cli: registro, leer-log, recalcular and ajustes.

#include <cstdio>
#include <string>
#include <vector>

namespace brivalon::cli {

// Exit code of leer-log when the pass failed (the log is kept, nothing is written).
inline constexpr int kPasoFallido = 3;

int ComandoRegistro(const std::vector<std::string>& args, std::FILE* salida);
int ComandoLeerLog(const std::vector<std::string>& args, std::FILE* salida);
int ComandoRecalcular(const std::vector<std::string>& args, std::FILE* salida);
int ComandoAjustes(const std::vector<std::string>& args, std::FILE* salida);

} // namespace brivalon::cli
