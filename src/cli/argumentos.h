#pragma once
// Command-line parsing for brivalon-cli: options of the form "--name VALUE" or "--name=VALUE",
// flags without value, and positional arguments.

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace brivalon::cli {

// Bad arguments: the command ends with exit code 2.
struct ErrorUso : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A failed operation: the command ends with exit code 1.
struct ErrorOperacion : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Argumentos {
    std::map<std::string, std::vector<std::string>> opciones;
    std::vector<std::string> posicionales;

    bool Tiene(const std::string& nombre) const { return opciones.count(nombre) != 0; }
    // The value of an option given at most once; throws ErrorUso when it is repeated.
    const std::string* Uno(const std::string& nombre) const;
    const std::vector<std::string>& Todos(const std::string& nombre) const;
};

// con_valor: options that take a value; sin_valor: flags. Anything else starting with "--" is an
// unknown option (ErrorUso). "--" ends the options.
Argumentos Analizar(const std::vector<std::string>& args, const std::set<std::string>& con_valor,
                    const std::set<std::string>& sin_valor = {});

// The data folder: the one given with --datos, else the standard one.
std::filesystem::path CarpetaDe(const Argumentos& a);

} // namespace brivalon::cli
