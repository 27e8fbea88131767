// The connection state monitor fed with sequences of status lists, as the window applies its
// ticks: the state, the lamp, the status block, and the call start and end it asks for.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "monitor/medidor.h"

namespace brivalon {
namespace {

using Lista = std::vector<ConexionActiva>;

Lista Con(int int_state, std::string entrada = "MiProveedor") {
    return {{"Estado " + std::to_string(int_state), std::move(entrada), int_state}};
}

// What one tick must do. lampara -1: the lamp is left as it is; mostrar -1: the status block
// is left as it is, 0 hidden, 1 shown.
struct Esperado {
    EstadoMonitor estado;
    int lampara;
    int mostrar;
    bool inicia = false, termina = false;
};

struct Secuencia {
    const char* nombre;
    EstadoMonitor desde;
    bool en_llamada;
    std::vector<Lista> ticks;
    std::vector<Esperado> esperado;
};

using E = EstadoMonitor;
constexpr int kNada = -1;

TEST(Monitor, SecuenciasDeEstados) {
    const Secuencia casos[] = {
        // A failed dial, in its three forms: yellow, then red; no call start, no call end.
        {"marcado fallido, 0",
         E::Desconectado,
         false,
         {Con(3), Con(0)},
         {{E::Marcando, kLamparaMarcando, 1}, {E::Desconectado, kLamparaDesconectado, 0}}},
        {"marcado fallido, -1",
         E::Desconectado,
         false,
         {Con(3), Con(-1)},
         {{E::Marcando, kLamparaMarcando, 1}, {E::Desconectado, kLamparaDesconectado, 0}}},
        {"marcado fallido, sin conexion",
         E::Desconectado,
         false,
         {Con(3), {}},
         {{E::Marcando, kLamparaMarcando, 1}, {E::Desconectado, kLamparaDesconectado, 0}}},
        // A call: the first connected tick starts it, the second does not start it again, and
        // the tick without connection ends it.
        {"llamada 3 2 2 nada",
         E::Desconectado,
         false,
         {Con(3), Con(2), Con(2), {}},
         {{E::Marcando, kLamparaMarcando, 1},
          {E::Conectado, kLamparaConectado, kNada, true},
          {E::Conectado, kLamparaConectado, kNada},
          {E::Desconectado, kLamparaDesconectado, 0, false, true}}},
        // A connection reported down (0) ends the call too. Connected at the first tick (no
        // dialling seen: a zero dial delay), the status block shows as for a dialled call.
        {"llamada 2 0",
         E::Desconectado,
         false,
         {Con(2), Con(0)},
         {{E::Conectado, kLamparaConectado, 1, true},
          {E::Desconectado, kLamparaDesconectado, 0, false, true}}},
        // Other IntState values change nothing but the texts, during a call as well.
        {"7 en llamada",
         E::Conectado,
         true,
         {Con(7), Con(7)},
         {{E::Conectado, kNada, kNada}, {E::Conectado, kNada, kNada}}},
        {"7 marcando", E::Marcando, false, {Con(7)}, {{E::Marcando, kNada, kNada}}},
        // A call already up when the meter starts shows its block for the whole call.
        {"conectada al arrancar",
         E::Inicial,
         false,
         {Con(2), Con(2), {}},
         {{E::Conectado, kLamparaConectado, 1, true},
          {E::Conectado, kLamparaConectado, kNada},
          {E::Desconectado, kLamparaDesconectado, 0, false, true}}},
        // At load (state 0) the first empty list sets the disconnected display; later empty
        // lists leave it as it is.
        {"arranque sin conexion",
         E::Inicial,
         false,
         {{}, {}},
         {{E::Desconectado, kLamparaDesconectado, 0}, {E::Desconectado, kNada, kNada}}},
        // Already disconnected (the user released the button) with the flag still set: the
        // display stays, the call ends.
        {"desconectado con llamada",
         E::Desconectado,
         true,
         {{}},
         {{E::Desconectado, kNada, kNada, false, true}}},
    };
    const ListaAsignaciones asignaciones;
    for (const Secuencia& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(c.ticks.size(), c.esperado.size());
        EstadoMonitor estado = c.desde;
        bool en_llamada = c.en_llamada;
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            SCOPED_TRACE("tick " + std::to_string(i));
            const Esperado& e = c.esperado[i];
            const PasoMonitor p = PasoDelMonitor(c.ticks[i], estado, en_llamada, asignaciones);
            EXPECT_EQ(p.estado, e.estado);
            EXPECT_EQ(p.lampara.value_or(kNada), e.lampara);
            EXPECT_EQ(p.mostrar_estado ? int{*p.mostrar_estado} : kNada, e.mostrar);
            EXPECT_EQ(p.iniciar_llamada, e.inicia);
            EXPECT_EQ(p.terminar_llamada, e.termina);
            // The window: the call start sets the flag, the call end clears it.
            estado = p.estado;
            if (p.iniciar_llamada) en_llamada = true;
            if (p.terminar_llamada) en_llamada = false;
        }
    }
}

// Every report of a connection shows its state text, its entry and the entry's tariff, whatever
// its IntState; an entry without assignment shows the default tariff. An empty list touches no
// text.
TEST(Monitor, TextosDeLaConexion) {
    ListaAsignaciones asignaciones;
    asignaciones.Anadir({"Casa", "Provincial", "BonoNet"});
    asignaciones.Anadir({"Oficina", "Nacional", "Ninguno"});
    struct Caso {
        const char* entrada;
        int int_state;
        const char* tarifa;
    };
    const Caso casos[] = {
        {"Oficina", 3, "Nacional"}, {"Casa", 2, "Provincial"},    {"Casa", 7, "Provincial"},
        {"Casa", 0, "Provincial"},  {"Otra", 3, "Metropolitana"}, {"casa", 2, "Metropolitana"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.entrada) + " " + std::to_string(c.int_state));
        const Lista lista = {{"Conectado a 28800", c.entrada, c.int_state}};
        const PasoMonitor p = PasoDelMonitor(lista, EstadoMonitor::Marcando, false, asignaciones);
        EXPECT_EQ(p.texto_estado, std::optional<std::string>("Conectado a 28800"));
        EXPECT_EQ(p.entrada, std::optional<std::string>(c.entrada));
        EXPECT_EQ(p.tarifa, std::optional<std::string>(c.tarifa));
    }
    const PasoMonitor vacio = PasoDelMonitor({}, EstadoMonitor::Conectado, false, asignaciones);
    EXPECT_FALSE(vacio.texto_estado || vacio.entrada || vacio.tarifa);
}

// Only the first connection of the list counts.
TEST(Monitor, SoloCuentaLaPrimeraConexion) {
    const Lista lista = {{"Marcando", "Primera", 3}, {"Conectado", "Segunda", 2}};
    const PasoMonitor p = PasoDelMonitor(lista, EstadoMonitor::Desconectado, false, {});
    EXPECT_EQ(p.estado, EstadoMonitor::Marcando);
    EXPECT_FALSE(p.iniciar_llamada);
    EXPECT_EQ(p.entrada, std::optional<std::string>("Primera"));
}

TEST(Monitor, TipConLaLineaLibre) {
    EXPECT_EQ(TipDesconectado("Brivalon"), "Brivalon  Desconectado.");
}

// The palette numbers the lamp and the texts use, and a number outside the palette.
TEST(Monitor, ColoresDeLaPaleta) {
    struct Caso {
        int numero;
        ColorRgb color;
    };
    const Caso casos[] = {
        {kTextoNegro, {0, 0, 0}},
        {kTextoVerde, {0, 128, 0}},
        {kTextoGranate, {128, 0, 0}},
        {kLamparaConectado, {0, 255, 0}},
        {kLamparaDesconectado, {255, 0, 0}},
        {kLamparaMarcando, {255, 255, 0}},
        {15, {255, 255, 255}},
        {16, {0, 0, 0}},
        {-1, {0, 0, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(ColorPaleta(c.numero), c.color);
    }
}

} // namespace
} // namespace brivalon
