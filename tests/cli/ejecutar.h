#pragma once
// Runs brivalon-cli with an argument list and an optional standard input, and collects its exit
// code, standard output and standard error.

#include <string>
#include <vector>

namespace brivalon::prueba {

struct Salida {
    int codigo = -1; // -1 when it did not exit by itself
    int senal = 0;   // the signal that ended it, 0 when none did
    std::string salida, errores;
};

// `entorno` holds "NOMBRE=valor" texts added to the child's environment.
Salida EjecutarCli(const std::vector<std::string>& args, const std::string& entrada = {},
                   const std::vector<std::string>& entorno = {});
// The same as the unprivileged user "nobody" when the tests run as root, so that file modes
// stop it as they stop a user.
Salida EjecutarCliSinPrivilegios(const std::vector<std::string>& args);

} // namespace brivalon::prueba
