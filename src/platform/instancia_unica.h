#pragma once
// The guard against a second meter: an exclusive lock on one file, held on an open descriptor
// for as long as the guard lives. The system drops the lock when the process ends in any way,
// so a crashed meter never keeps the next one from starting.

#include <filesystem>
#include <optional>

#include "platform/plataforma.h"

namespace brivalon {

// The data folder's own lock file. The meter holds it exclusively for as long as it runs on the
// folder; a command that changes the folder's register or settings holds it shared for as long
// as it works, so that the two never run at once.
inline constexpr const char* kArchivoMedidor = "Medidor.bloqueo";

class InstanciaUnicaArchivo final : public InstanciaUnica {
public:
    // `datos`: the data folder the meter runs on, whose lock it holds too and which it writes
    // into its lock file, so that a second start can say which folder the first one uses.
    explicit InstanciaUnicaArchivo(std::filesystem::path archivo, std::filesystem::path datos = {});
    ~InstanciaUnicaArchivo() override;
    InstanciaUnicaArchivo(const InstanciaUnicaArchivo&) = delete;
    InstanciaUnicaArchivo& operator=(const InstanciaUnicaArchivo&) = delete;

    // False only when another guard holds the lock; true once this one holds it (asking again
    // stays true). When the lock file cannot be opened at all (no such folder, no access, a
    // symbolic link in its place) nothing can be guarded and the answer is true, so that a
    // broken guard never keeps the meter from starting. With a data folder, the folder's lock
    // is then taken as well, waiting (up to kEsperaCarpeta seconds) for a command that is
    // changing the folder to end.
    bool Adquirir() override;
    static constexpr int kEsperaCarpeta = 30;
    // The data folder that the guard holding the lock wrote; none when it wrote none.
    std::optional<std::filesystem::path> CarpetaDeLaOtra() const;
    // `brivalon.sock` beside the lock file.
    std::filesystem::path Canal() const override;
    // Whether this guard holds the lock now.
    bool Retenida() const { return fd_ >= 0; }

    const std::filesystem::path& Archivo() const { return archivo_; }

private:
    std::filesystem::path archivo_, datos_;
    int fd_ = -1, fd_datos_ = -1;
};

// A command's hold on a data folder: the folder's lock shared, taken without waiting. A meter
// running on the folder holds it exclusively; then `MedidorEnMarcha` is true and the command
// must not change the folder's register or settings (the meter keeps them in memory and would
// save over the changes). A folder whose lock file cannot be made holds nothing.
class UsoDeCarpeta {
public:
    explicit UsoDeCarpeta(const std::filesystem::path& datos);
    ~UsoDeCarpeta();
    UsoDeCarpeta(const UsoDeCarpeta&) = delete;
    UsoDeCarpeta& operator=(const UsoDeCarpeta&) = delete;
    bool MedidorEnMarcha() const { return medidor_; }

private:
    int fd_ = -1;
    bool medidor_ = false;
};

// Where the lock file lives: $XDG_RUNTIME_DIR/brivalon.lock when that folder is usable (an
// absolute path to a folder of the user's that nobody else may write to); else
// /tmp/brivalon-<uid>/brivalon.lock in a private folder made for it; else, when that folder
// cannot be made or is not safe, brivalon.lock in the standard data folder.
std::filesystem::path RutaInstanciaUnica();

// Makes sure that the folder is a private folder of the user: creates it with mode 0700 when it
// is missing (its parent must exist); an existing one must be a real folder (not a symbolic
// link) owned by the user and not writable by group or others. False when it is not.
bool CarpetaPrivada(const std::filesystem::path& carpeta);

} // namespace brivalon
