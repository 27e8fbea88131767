#pragma once
// The pass over the modem log: takes the calls of the modem log (a one-file log, or the finished
// files of a spool folder) into a register, each exactly once whatever instant a kill lands on,
// with its journal in the register's folder (kept in the pass lock file Pasada.bloqueo while the
// pass runs, and as Pasada.diario when an error leaves the pass to be finished later). It is made
// for one pass over one register.

#include <filesystem>
#include <string>

#include "core/archivo.h"
#include "register/log.h"

namespace brivalon {

class Pasada {
public:
    // A pass over the modem log `origen` (a file, or a spool folder read by `spool`) into
    // `registro`, whose folder is `datos`.
    Pasada(Log& registro, std::filesystem::path origen, std::filesystem::path datos, Spool& spool,
           const AjustesPasada& ajustes)
        : registro_(registro), origen_(std::move(origen)), datos_(std::move(datos)), spool_(spool),
          ajustes_(ajustes) {}

    // The durable pass:
    // 1. under the pass lock, a journal left by a pass cut short is finished first;
    // 2. under the writers' lock, the log (a one-file log, or the finished files of a spool
    //    folder) is read and its calls priced on a copy of the ledger; a one-file log whose last
    //    section is still open gives nothing (a later pass reads it all);
    // 3. the pass journal is written into the pass lock file (one flush: the file's name is on
    //    the disk already): the calls, the ledger before and after, the journal items to
    //    remove, what was taken (the log's identity, its length and checksum);
    // 4. the calls the register does not hold yet (same start, duration, entry and bytes) are
    //    appended and the register saved; the ledger becomes the one after when it still is the
    //    one before, the journal items are removed and the settings saved (GuardarAjustesCon);
    // 5. what was taken is removed (lines a writer appended since stay in the log), then the
    //    pass journal is emptied. A pass that an error stops after step 3 keeps its journal as
    //    Pasada.diario, which the next pass finishes first.
    // Calls the register already holds are never priced again. On failure before step 3 the
    // register, the ledger, the journal and the log are as they were.
    PasoLog Anadir(cBono& bono, const ListaFestivos& festivos, colConexion& diario);
    // The pass alone: reads the modem log and appends its calls, deleting and saving nothing.
    // On failure the register and the ledger are as they were; on success the journal's items
    // are removed.
    PasoLog Leer(cBono& bono, const ListaFestivos& festivos, colConexion& diario);

private:
    // Steps 2 and 3: reads the log and prices its calls on a copy of the ledger, changing
    // nothing; on failure the result says why.
    TomaPasada Tomar(const cBono& bono, const ListaFestivos& festivos, const colConexion& diario,
                     bool para_guardar);
    void TomarUnico(TomaPasada& t, const cBono& bono, const ListaFestivos& festivos,
                    const colConexion& diario, bool para_guardar);
    // Steps 4 and 5; false when something could not be saved (the journal stays). The journal
    // is in the lock file open as `bloqueo_con_diario`, or in Pasada.diario when that is -1.
    bool Aplicar(const DiarioPasada& d, cBono& bono, colConexion& diario, PasoLog& paso,
                 bool guardar, int bloqueo_con_diario = -1);

    Log& registro_;
    const std::filesystem::path origen_, datos_;
    Spool& spool_;
    const AjustesPasada& ajustes_;
};

// The pass lock of a data folder (Pasada.bloqueo), held while the object lives. Within one
// thread it nests: a pass run by a command that holds its folder's lock already takes it again
// without waiting for itself; another thread of the process waits for it like another process.
class BloqueoPasada {
public:
    explicit BloqueoPasada(const std::filesystem::path& datos);
    ~BloqueoPasada();
    BloqueoPasada(const BloqueoPasada&) = delete;
    BloqueoPasada& operator=(const BloqueoPasada&) = delete;
    // The open lock file, where the pass keeps its journal; -1 when it could not be opened.
    int Descriptor() const;

private:
    std::string clave_;
    const BloqueoArchivo* cerrojo_ = nullptr;
};

} // namespace brivalon
