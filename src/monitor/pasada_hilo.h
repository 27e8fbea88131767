#pragma once
// A pass over the modem log on a thread of its own, so that the window's thread never waits for
// the disk: the pass works on copies of the register, the ledger, the journal, the holidays and
// the assignments, exactly as Log::AnadirLog works (its journal, its order of writes, its
// flushes), and the caller takes the result back on its own thread once it has ended.

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/bono.h"
#include "core/conexion.h"
#include "register/log.h"
#include "settings/ajustes.h"

namespace brivalon {

class PasadaEnHilo {
public:
    // Copies what the pass reads and changes, and starts it; the pass saves the settings given
    // (with the ledger and the journal it leaves) to `archivo_ajustes`. `al_terminar` runs on
    // the pass's thread once the pass has ended.
    PasadaEnHilo(const Log& log, const cBono& bono, const Ajustes& ajustes,
                 const colConexion& diario, std::filesystem::path archivo_ajustes,
                 std::function<void()> al_terminar);
    // Waits for the pass.
    ~PasadaEnHilo();
    PasadaEnHilo(const PasadaEnHilo&) = delete;
    PasadaEnHilo& operator=(const PasadaEnHilo&) = delete;

    bool Terminada() const { return terminada_; }
    // Waits for the pass, then brings the register, the ledger and the journal that the copies
    // were made of to the pass's end: the calls it added; the ledger it charged, when that still
    // is the one it was priced from; the journal items it took, removed. Once only.
    PasoLog Adoptar(Log& log, cBono& bono, colConexion& diario);
    // After Adoptar: the settings file's text as the pass saved it (empty when it saved none).
    // Settings that differ from it now (changed while the pass ran) must be saved again.
    const std::string& AjustesGuardados() const { return guardado_; }

private:
    Log copia_;
    uint64_t version_;
    int desde_;
    cBono bono_antes_, bono_;
    colConexion diario_antes_, diario_;
    Ajustes ajustes_;
    std::filesystem::path archivo_ajustes_;
    std::string guardado_;
    PasoLog paso_;
    std::atomic<bool> terminada_{false};
    std::thread hilo_;
};

} // namespace brivalon
