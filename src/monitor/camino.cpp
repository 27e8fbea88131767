#include "monitor/camino.h"

#include <algorithm>

namespace brivalon {

CaminoLlamada::Paso CaminoLlamada::Tick(const std::vector<ConexionActiva>& lista,
                                        const std::optional<std::string>& fallo,
                                        EstadoMonitor estado, bool en_llamada,
                                        const ListaAsignaciones& asignaciones, FechaHora ahora) {
    ultima_ = lista;
    // Links hung up are forgotten once they have gone; a hang-up is over when nothing is left.
    std::erase_if(colgados_, [&](const std::string& e) {
        return std::none_of(lista.begin(), lista.end(),
                            [&](const ConexionActiva& c) { return c.enlace == e; });
    });
    // The entries being hung up: until none of them is reported dialling or connected.
    if (std::none_of(lista.begin(), lista.end(), [&](const ConexionActiva& c) {
            return c.IntState != kIntStateEnEspera && entradas_colgadas_.count(c.EntryName);
        }))
        entradas_colgadas_.clear();
    colgando_ = !entradas_colgadas_.empty();
    // A link-up is judged by its link; a link with no identity, or one dialling, by its entry.
    const auto colgado = [&](const ConexionActiva& c) {
        if (!c.enlace.empty()) return colgados_.count(c.enlace) > 0;
        return c.IntState != kIntStateEnEspera && entradas_colgadas_.count(c.EntryName) > 0;
    };
    const auto conectada = [](const ConexionActiva& c) { return c.IntState == kIntStateConectado; };

    // What the monitor shows and decides from: the call's own link while there is a call; else
    // the first link-up that may start one; else the first connection.
    std::vector<ConexionActiva> vista;
    const ConexionActiva* propia = nullptr;
    if (en_llamada)
        for (const ConexionActiva& c : lista)
            if (conectada(c) && (llamada_.empty() || c.enlace == llamada_)) {
                propia = &c;
                break;
            }
    const bool fin_de_la_llamada = en_llamada && !propia;
    // Another link-up (a redial already up, another link) is a call of its own, started in
    // the tick the last one ends.
    if (!propia)
        for (const ConexionActiva& c : lista)
            if (conectada(c) && !colgado(c) && (!en_llamada || c.enlace != llamada_)) {
                propia = &c;
                break;
            }
    if (propia) {
        vista.push_back(*propia);
    } else if (!lista.empty()) {
        ConexionActiva c = lista.front();
        if (colgado(c)) {
            // Going away: shown as such, never a call or a dial.
            c.StrState = kTextoColgando;
            c.IntState = kIntStateDesconectado;
        }
        vista.push_back(std::move(c));
    }

    Paso paso;
    static_cast<PasoMonitor&>(paso) =
        PasoDelMonitor(vista, estado, en_llamada && !fin_de_la_llamada, asignaciones);
    if (vista.size() == 1 && vista.front().StrState == kTextoColgando) {
        // Shown with its state text while it goes (the disconnected handling hides it).
        paso.texto_estado = kTextoColgando;
        paso.mostrar_estado = true;
        mostrando_colgando_ = true;
    } else if (mostrando_colgando_) {
        mostrando_colgando_ = false;
        if (vista.empty()) paso.mostrar_estado = false;
    }
    if (fin_de_la_llamada) {
        paso.terminar_llamada = true;
        llamada_.clear();
    }
    if (paso.iniciar_llamada) {
        const ConexionActiva& c = vista.front();
        llamada_ = c.enlace;
        paso.entrada_llamada = c.EntryName;
        paso.sello = c.sello;
        paso.inicio = c.inicio && *c.inicio <= ahora ? *c.inicio : ahora;
        marcando_ = false;
        return paso;
    }

    // Dials: the button pressed while one is in progress, released when it ends without a call.
    // The reason of a dial the user cancelled is no failure to tell.
    const bool llamada = en_llamada && !fin_de_la_llamada;
    // A demand link waiting for traffic is pppd running for its entry too: the button stays
    // pressed (a release stops it), but its end is no failed dial.
    const int visto = vista.empty() ? kIntStateDesconectado : vista.front().IntState;
    const bool marca = !llamada && (visto == kIntStateMarcando || visto == kIntStateEnEspera);
    const bool callar = colgando_ || cancelado_;
    if (marca) {
        if (!marcando_) paso.boton = true;
        marcando_ = true;
        marcaba_ = visto == kIntStateMarcando;
        entrada_marcada_ = vista.front().EntryName;
    } else if (marcando_ && !llamada) {
        marcando_ = false;
        paso.boton = false;
        if (!callar && (fallo || marcaba_))
            paso.fallo =
                fallo ? *fallo : "No se ha podido conectar con «" + entrada_marcada_ + "».";
    }
    if (fallo && !paso.fallo && !llamada && !callar) {
        // A dial that failed before it was ever seen dialling.
        paso.boton = false;
        paso.fallo = *fallo;
    }
    if (paso.fallo) {
        paso.texto_estado = *paso.fallo;
        paso.mostrar_estado = true;
        paso.lampara = kLamparaDesconectado;
    }
    return paso;
}

void CaminoLlamada::Colgado() {
    marcando_ = false;
    cancelado_ = true;
    for (const ConexionActiva& c : ultima_) {
        if (!c.enlace.empty()) colgados_.insert(c.enlace);
        if (c.IntState != kIntStateEnEspera) entradas_colgadas_.insert(c.EntryName);
    }
    colgando_ = !entradas_colgadas_.empty();
    if (!llamada_.empty()) colgados_.insert(llamada_);
    llamada_.clear();
}

void CaminoLlamada::Marcado() {
    colgando_ = false;
    cancelado_ = false;
    entradas_colgadas_.clear();
}

} // namespace brivalon
