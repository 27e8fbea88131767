#pragma once
// The data folder: where Tarifas.Dat, RegDat.log, Varibles.Dat and Copias/ live. It is
// $XDG_DATA_HOME/Brivalon (usually ~/.local/share/Brivalon), or the folder given with --datos.

#include <filesystem>

namespace brivalon {

// The folder in use: the one set with FijarCarpetaDatos, else the standard one.
std::filesystem::path CarpetaDatos();
void FijarCarpetaDatos(std::filesystem::path carpeta);
// $XDG_DATA_HOME/Brivalon, or $HOME/.local/share/Brivalon, or ./Brivalon without a home.
std::filesystem::path CarpetaDatosEstandar();

} // namespace brivalon
