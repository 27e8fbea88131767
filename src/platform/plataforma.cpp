/*
 * Hooks a platform clock into the model and switches a modem's log on through the modem source
 * interface.
 */
#include "platform/plataforma.h"

#include "core/reloj.h"

namespace brivalon {

FechaHora RelojSistema::Ahora() const {
    return HoraDelSistema();
}

void UsarReloj(const Reloj* reloj) {
    if (!reloj) {
        FijarReloj({});
        return;
    }
    // Keeps the bare pointer, so each reading asks the clock anew.
    FijarReloj([reloj] { return reloj->Ahora(); });
}

std::string ConectarLogModem(FuenteModems& modems, const std::string& clave) {
    std::string ruta = modems.RutaLog(clave);
    if (ruta.empty()) {
        modems.FijarRutaLog(clave, modems.RutaLogPorDefecto());
        ruta = modems.RutaLog(clave);
    }
    modems.ActivarLog(clave);
    return ruta;
}

} // namespace brivalon
