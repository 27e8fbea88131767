#pragma once
// Runs brivalon-cli with an argument list and an optional standard input, and collects its exit
// code, standard output and standard error.

#include <string>
#include <vector>

namespace brivalon::prueba {

struct Salida {
    int codigo = -1;
    std::string salida, errores;
};

Salida EjecutarCli(const std::vector<std::string>& args, const std::string& entrada = {});

} // namespace brivalon::prueba
