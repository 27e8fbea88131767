#pragma once
// The guard against a second meter: an exclusive lock on one file, held on an open descriptor
// for as long as the guard lives. The system drops the lock when the process ends in any way,
// so a crashed meter never keeps the next one from starting.

#include <filesystem>

#include "platform/plataforma.h"

namespace brivalon {

class InstanciaUnicaArchivo final : public InstanciaUnica {
public:
    explicit InstanciaUnicaArchivo(std::filesystem::path archivo);
    ~InstanciaUnicaArchivo() override;
    InstanciaUnicaArchivo(const InstanciaUnicaArchivo&) = delete;
    InstanciaUnicaArchivo& operator=(const InstanciaUnicaArchivo&) = delete;

    // False only when another guard holds the lock; true once this one holds it (asking again
    // stays true). When the lock file cannot be opened at all (no such folder, no access, a
    // symbolic link in its place) nothing can be guarded and the answer is true, so that a
    // broken guard never keeps the meter from starting.
    bool Adquirir() override;
    // `brivalon.sock` beside the lock file.
    std::filesystem::path Canal() const override;
    // Whether this guard holds the lock now.
    bool Retenida() const { return fd_ >= 0; }

    const std::filesystem::path& Archivo() const { return archivo_; }

private:
    std::filesystem::path archivo_;
    int fd_ = -1;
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
