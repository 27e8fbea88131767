#pragma once
// brivalon-cli simulador: dials, hangs up and shows the line of the simulator backend of a data
// folder, as another process beside the meter would.

#include <cstdio>
#include <string>
#include <vector>

namespace brivalon::cli {

// simulador marcar ENTRADA | colgar | estado [--datos DIR]
int ComandoSimulador(const std::vector<std::string>& args, std::FILE* salida);

} // namespace brivalon::cli
