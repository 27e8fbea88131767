#pragma once
// The commands of brivalon-cli. Each returns the exit code; bad arguments throw ErrorUso and
// failed operations ErrorOperacion.

#include <cstdio>
#include <string>
#include <vector>

namespace brivalon::cli {

int ComandoPrecio(const std::vector<std::string>& args, std::FILE* salida);
int ComandoTarifas(const std::vector<std::string>& args, std::FILE* salida);

} // namespace brivalon::cli
