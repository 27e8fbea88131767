// The road of a call over sequences of status lists, as the window drives it: which ticks start
// and end a call and from which moment it is metered, the connect button, failed and cancelled
// dials, and what a hang-up leaves behind while the links wind down.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "monitor/camino.h"

namespace brivalon {
namespace {

using Lista = std::vector<ConexionActiva>;

// Minutes and seconds past 10:00:00 on one fixed day: T(15, 38) is 10:15:38. Every instant of a
// case shares that hour, so the expected texts can leave it out.
FechaHora T(int m, int s) {
    return FechaHora::Crear(2026, 12, 14, 10, m, s);
}
// A link that is up, with its own identifier, which is what tells two link-ups of one entry apart.
// Both instants get the same value, so in these cases the start and the "sello" differ just where
// the start is held back to the present.
ConexionActiva Arriba(const std::string& entrada, const std::string& enlace, FechaHora desde) {
    return {"Conectado", entrada, kIntStateConectado, enlace, desde, desde};
}
// No link exists yet, so the identifier is empty and neither instant is set.
ConexionActiva Marcando(const std::string& entrada) {
    return {"Marcando...", entrada, kIntStateMarcando, {}, std::nullopt, std::nullopt};
}
// Same shape as a dial; the state is what tells a pppd that waits for traffic from one that is
// dialling.
ConexionActiva Espera(const std::string& entrada) {
    return {"En espera", entrada, kIntStateEnEspera, {}, std::nullopt, std::nullopt};
}

// One step: a tick at an instant with the status list (and the backend's reason for a failed
// dial), or the user hanging up.
struct Tick {
    FechaHora ahora;
    Lista lista;
    // Left empty by default, so a case names a reason just on the tick where the backend reports
    // one.
    std::optional<std::string> fallo = std::nullopt;
};
// Carries no data and adds no text to the result: a sequence of six steps with one Colgar in it
// expects five texts.
struct Colgar {};
using Paso = std::variant<Tick, Colgar>;

// What the window did on a tick, in short: "inicia <entry> <mm:ss> sello <mm:ss>", "termina",
// "boton 1"/"boton 0", "fallo <text>", "colgando" (the state text while links go), joined by
// "; ". Ticks that do none of these give "".
std::vector<std::string> Recorrer(const std::vector<Paso>& pasos) {
    // One object for the whole sequence, as what it remembers from earlier ticks and from the
    // hang-up is under test.
    CaminoLlamada camino;
    // The caller keeps the state and the in-call flag and hands them back at each tick, so they
    // must follow what each step returned.
    EstadoMonitor estado = EstadoMonitor::Desconectado;
    bool en_llamada = false;
    std::vector<std::string> r;
    // Numbers go without leading zeros: T(2, 0) reads "2:0" and T(8, 59) reads "8:59".
    const auto mmss = [](FechaHora t) {
        return std::to_string(t.Minutos()) + ":" + std::to_string(t.Segs());
    };
    for (const Paso& p : pasos) {
        if (std::holds_alternative<Colgar>(p)) {
            camino.Colgado();
            // The hang-up itself ends the call, so the flag drops here and no "termina" is
            // expected at a later tick. The state stays as the last tick left it.
            en_llamada = false;
            continue;
        }
        const Tick& t = std::get<Tick>(p);
        const CaminoLlamada::Paso paso =
            camino.Tick(t.lista, t.fallo, estado, en_llamada, ListaAsignaciones(), t.ahora);
        std::vector<std::string> hechos;
        estado = paso.estado;
        // The end is handled before the start because one tick can bring both, when link "a" gives
        // way to "b". In the other order the flag would finish false with the new call running,
        // and the next tick would be told there is none.
        if (paso.terminar_llamada) {
            hechos.push_back("termina");
            en_llamada = false;
        }
        if (paso.iniciar_llamada) {
            hechos.push_back("inicia " + paso.entrada_llamada + " " + mmss(paso.inicio) +
                             (paso.sello ? " sello " + mmss(*paso.sello) : ""));
            en_llamada = true;
        }
        // An empty value means the button is left alone, which differs from an explicit release,
        // "boton 0".
        if (paso.boton) hechos.push_back(*paso.boton ? "boton 1" : "boton 0");
        if (paso.fallo) hechos.push_back("fallo " + *paso.fallo);
        // Other status texts are not noted, so a case that depends on one has to look at the step
        // directly.
        if (paso.texto_estado == std::string(CaminoLlamada::kTextoColgando))
            hechos.push_back("colgando");
        std::string s;
        for (const std::string& h : hechos) s += (s.empty() ? "" : "; ") + h;
        // Pushed even when empty, so that each text lines up with its tick and a quiet tick is
        // checked too.
        r.push_back(s);
    }
    return r;
}

// The expected list has one text for each Tick, not for each step.
struct Caso {
    const char* que;
    std::vector<Paso> pasos;
    std::vector<std::string> esperado;
};

// A call is metered from the moment its link came up, not from the tick that noticed it: in the
// first case the tick at 0:30 sees a link up since 0:27 and the call starts at 0:27. The dialling
// between 5:01 and 15:38 belongs to no call.
TEST(CaminoLlamada, CadaSubidaEsUnaLlamadaYUnaLineaCaidaNoSeMide) {
    const Caso casos[] = {
        {"persist: a drop ends the call, the redial is another with its own start",
         {Tick{T(0, 0), {Marcando("provider")}},
          Tick{T(0, 30), {Arriba("provider", "a", T(0, 27))}},
          Tick{T(5, 0), {Arriba("provider", "a", T(0, 27))}},
          Tick{T(5, 1), {Marcando("provider")}}, // the line dropped; pppd redials
          Tick{T(15, 0), {Marcando("provider")}},
          Tick{T(15, 40), {Arriba("provider", "b", T(15, 38))}}},
         {"boton 1", "inicia provider 0:27 sello 0:27", "", "termina; boton 1", "",
          "inicia provider 15:38 sello 15:38"}},
        {"a new link-up of the same entry in the very tick the old one is gone",
         {Tick{T(0, 0), {Arriba("provider", "a", T(0, 0))}},
          Tick{T(9, 0), {Arriba("provider", "b", T(8, 59))}},
          Tick{T(9, 1), {Arriba("provider", "b", T(8, 59))}}},
         {"inicia provider 0:0 sello 0:0", "termina; inicia provider 8:59 sello 8:59", ""}},
        {"demand: waiting is no call, the link up is one",
         {Tick{T(0, 0), {Espera("casa")}}, Tick{T(3, 0), {Espera("casa")}},
          Tick{T(3, 20), {Arriba("casa", "a", T(3, 18))}}, Tick{T(3, 41), {Espera("casa")}},
          Tick{T(9, 0), {Espera("casa")}}},
         {"boton 1", "", "inicia casa 3:18 sello 3:18", "termina; boton 1", ""}},
        {"demand: a waiting pppd that ends is no failed dial",
         {Tick{T(0, 0), {Espera("casa")}}, Tick{T(3, 0), {}}},
         {"boton 1", "boton 0"}},
        {"pppd killed: the link is gone, the call ends",
         {Tick{T(0, 0), {Arriba("casa", "a", T(0, 0))}}, Tick{T(4, 0), {}}},
         {"inicia casa 0:0 sello 0:0", "termina"}},
        {"two links: the call follows its own; the other is the next call",
         {Tick{T(0, 0), {Arriba("casa", "a", T(0, 0)), Arriba("trabajo", "b", T(0, 0))}},
          Tick{T(1, 0), {Marcando("otra"), Arriba("casa", "a", T(0, 0))}},
          Tick{T(2, 0), {Arriba("trabajo", "b", T(0, 0))}},
          Tick{T(2, 1), {Arriba("trabajo", "b", T(0, 0))}}},
         {"inicia casa 0:0 sello 0:0", "", "termina; inicia trabajo 0:0 sello 0:0", ""}},
        {"a stamp in the future is no start: the present is",
         {Tick{T(0, 0), {Arriba("casa", "a", T(0, 9))}}},
         {"inicia casa 0:0 sello 0:9"}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Recorrer(c.pasos), c.esperado) << c.que;
}

// In the first case link "a" is still listed at 1:00 and a dial shows at 1:01, and both read as
// winding down. The empty list at 1:02 ends that, so link "b" at 2:00 counts as a new call.
TEST(CaminoLlamada, TrasColgarNadaVuelveAEmpezarHastaQueElEnlaceSeVa) {
    const Caso casos[] = {
        {"the link is still up at the next ticks: no phantom call",
         {Tick{T(0, 0), {Arriba("casa", "a", T(0, 0))}}, Colgar{},
          Tick{T(1, 0), {Arriba("casa", "a", T(0, 0))}}, Tick{T(1, 1), {Marcando("casa")}},
          Tick{T(1, 2), {}}, Tick{T(2, 0), {Arriba("casa", "b", T(2, 0))}}},
         {"inicia casa 0:0 sello 0:0", "colgando", "colgando", "", "inicia casa 2:0 sello 2:0"}},
        {"a dial cancelled: pppd winding down is neither a dial nor a failure",
         {Tick{T(0, 0), {Marcando("casa")}}, Colgar{}, Tick{T(0, 1), {Marcando("casa")}},
          Tick{T(0, 2), {}, std::string("cancelado")}, Tick{T(0, 3), {}}},
         {"boton 1", "colgando", "", ""}},
        {"a demand pppd left waiting does not hold the hang-up",
         {Tick{T(0, 0), {Arriba("casa", "a", T(0, 0)), Espera("otro")}}, Colgar{},
          Tick{T(1, 0), {Espera("otro")}}, Tick{T(2, 0), {Arriba("otro", "c", T(2, 0))}}},
         // The pppd that waits is still one a release of the button would stop.
         {"inicia casa 0:0 sello 0:0", "boton 1", "inicia otro 2:0 sello 2:0"}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Recorrer(c.pasos), c.esperado) << c.que;
}

// The backend's reason is shown when there is one; otherwise the message is built from the name of
// the entry that was being dialled.
TEST(CaminoLlamada, UnMarcadoSinLlamadaDevuelveElBotonYDiceElMotivo) {
    const std::string motivo = "No se ha podido conectar con «casa»: el módem ha colgado.";
    const Caso casos[] = {
        {"pppd's reason",
         {Tick{T(0, 0), {Marcando("casa")}}, Tick{T(0, 40), {}, motivo}, Tick{T(0, 41), {}}},
         {"boton 1", "boton 0; fallo " + motivo, ""}},
        {"no reason from the backend",
         {Tick{T(0, 0), {Marcando("casa")}}, Tick{T(0, 40), {}}},
         {"boton 1", "boton 0; fallo No se ha podido conectar con «casa»."}},
        {"a dial that failed before it was ever seen",
         {Tick{T(0, 0), {}, motivo}},
         {"boton 0; fallo " + motivo}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Recorrer(c.pasos), c.esperado) << c.que;

    // The reason stays shown, with the lamp red, where the status text goes.
    CaminoLlamada camino;
    // Driven by hand because Recorrer drops this text and the lamp. The second tick is given
    // Marcando as its previous state, as the loop would have carried it over from the first.
    camino.Tick({Marcando("casa")}, std::nullopt, EstadoMonitor::Desconectado, false, {}, T(0, 0));
    const auto paso = camino.Tick({}, motivo, EstadoMonitor::Marcando, false, {}, T(0, 1));
    EXPECT_EQ(paso.texto_estado, motivo);
    EXPECT_EQ(paso.mostrar_estado, true);
    EXPECT_EQ(paso.lampara, kLamparaDesconectado);
}

} // namespace
} // namespace brivalon
