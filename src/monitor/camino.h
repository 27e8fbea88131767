#pragma once
// The road of a call as the monitor sees it, tick by tick, over what the dial-up status
// reports: when a call starts (and from which moment it is metered), when it ends, when a dial
// has failed or been cancelled, and what is shown meanwhile. No Qt here: the main window asks
// and does.
//
// - A call is one link-up: the backend's `enlace`. When the link of the call in progress is no
//   longer reported connected (gone, redialling after a drop, replaced by another link-up),
//   the call ends; a later link-up is a new call with its own start.
// - A call is metered from the moment its line answered when the backend knows it (the stamp
//   of its "in use" line, so the live meter and the register agree), else from its first
//   connected tick.
// - After the user hangs up or cancels, the links being hung up never start a call again:
//   they show "Colgando..." until they have gone. A new dial of the user's ends that wait.
// - A dial that ends without a call puts the connect button back and says why.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/conexion.h"
#include "core/fecha.h"
#include "monitor/medidor.h"
#include "platform/plataforma.h"

namespace brivalon {

class CaminoLlamada {
public:
    static constexpr const char* kTextoColgando = "Colgando...";

    struct Paso : PasoMonitor {
        // With iniciar_llamada: the call's entry, the moment it is metered from, and the stamp
        // of its "in use" line when the backend knows it.
        std::string entrada_llamada;
        FechaHora inicio;
        std::optional<FechaHora> sello;
        // The connect button takes this state without its change handler running (pressed
        // while dialling; released when a dial ended without a call).
        std::optional<bool> boton;
        // A dial that ended without a call: what to tell the user.
        std::optional<std::string> fallo;
    };

    // One tick. `fallo` is the backend's reason for a failed dial, if it gave one; `en_llamada`
    // the call-in-progress flag.
    Paso Tick(const std::vector<ConexionActiva>& lista, const std::optional<std::string>& fallo,
              EstadoMonitor estado, bool en_llamada, const ListaAsignaciones& asignaciones,
              FechaHora ahora);

    // The user hung up or cancelled a dial: whatever the last tick saw is going away.
    void Colgado();
    // The user dialled: a hang-up no longer waited for.
    void Marcado();
    // Whether a dial is in progress, or a demand link waits (the last tick saw one, not being
    // hung up): what a release of the connect button stops.
    bool Marcando() const { return marcando_; }
    bool Colgando() const { return colgando_; }

private:
    std::vector<ConexionActiva> ultima_;
    std::string llamada_;                     // the call's link, while a call is in progress
    std::set<std::string> colgados_;          // links hung up, until they are gone
    std::set<std::string> entradas_colgadas_; // entries hung up, until they are gone
    bool colgando_ = false;
    bool cancelado_ = false; // hung up since the user's last dial
    bool marcando_ = false;  // a dial (or a demand link waiting) is in progress
    bool marcaba_ = false;   // and it was dialling when last seen
    bool mostrando_colgando_ = false;
    std::string entrada_marcada_;
};

} // namespace brivalon
