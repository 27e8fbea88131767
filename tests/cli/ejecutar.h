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
// The same as the unprivileged user "nobody" when the tests run as root, so that file modes
// stop it as they stop a user.
Salida EjecutarCliSinPrivilegios(const std::vector<std::string>& args);

} // namespace brivalon::prueba
