#pragma once
// The files of a data folder that this user cannot open or replace: a folder once used by root
// (one "sudo brivalon", one "sudo brivalon-cli") holds files of root's that the user's meter
// and commands can neither read nor take. They are found together and named in one message,
// with the command that gives them back.

#include <filesystem>
#include <string>
#include <vector>

namespace brivalon {

// The entries of the folder (and of its archive folder Copias) that this user cannot use: a
// file it cannot read, or can read but neither write nor replace (the folder itself not
// writable), a folder it cannot enter and change; the data folder itself when it cannot
// change it. Names relative to the folder, in order.
std::vector<std::string> ArchivosAjenos(const std::filesystem::path& datos);

// The Spanish message that names them and says what to do ("sudo chown -R usuario: 'carpeta'");
// empty when there are none.
std::string AvisoArchivosAjenos(const std::filesystem::path& datos,
                                const std::vector<std::string>& ajenos);
inline std::string AvisoArchivosAjenos(const std::filesystem::path& datos) {
    return AvisoArchivosAjenos(datos, ArchivosAjenos(datos));
}

} // namespace brivalon
