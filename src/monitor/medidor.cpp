#include "monitor/medidor.h"

#include <algorithm>
#include <array>

#include "core/archivo.h"
#include "core/texto.h"

namespace brivalon {

// ---- Colours -------------------------------------------------------------------------------

ColorRgb ColorPaleta(int numero) {
    static constexpr std::array<ColorRgb, 16> kPaleta{{
        {0, 0, 0},       // 0 black
        {0, 0, 128},     // 1 blue
        {0, 128, 0},     // 2 green
        {0, 128, 128},   // 3 cyan
        {128, 0, 0},     // 4 dark red
        {128, 0, 128},   // 5 magenta
        {128, 128, 0},   // 6 olive
        {192, 192, 192}, // 7 light grey
        {128, 128, 128}, // 8 grey
        {0, 0, 255},     // 9 light blue
        {0, 255, 0},     // 10 light green
        {0, 255, 255},   // 11 light cyan
        {255, 0, 0},     // 12 light red
        {255, 0, 255},   // 13 light magenta
        {255, 255, 0},   // 14 light yellow
        {255, 255, 255}, // 15 white
    }};
    if (numero < 0 || numero >= static_cast<int>(kPaleta.size())) return {};
    return kPaleta[static_cast<size_t>(numero)];
}

// ---- Connection state monitor --------------------------------------------------------------

namespace {

// No connection, or one that reports itself down: the display goes to "disconnected" unless it
// is there already, and a call in progress ends.
void Desconectado(PasoMonitor& paso, bool en_llamada) {
    if (paso.estado != EstadoMonitor::Desconectado) {
        paso.mostrar_estado = false;
        paso.lampara = kLamparaDesconectado;
        paso.estado = EstadoMonitor::Desconectado;
    }
    if (en_llamada) paso.terminar_llamada = true;
}

} // namespace

PasoMonitor PasoDelMonitor(const std::vector<ConexionActiva>& lista, EstadoMonitor estado,
                           bool en_llamada, const ListaAsignaciones& asignaciones) {
    PasoMonitor paso;
    paso.estado = estado;
    if (lista.empty()) {
        Desconectado(paso, en_llamada);
        return paso;
    }
    const ConexionActiva& c = lista.front();
    paso.texto_estado = c.StrState;
    paso.entrada = c.EntryName;
    paso.tarifa = asignaciones.De(c.EntryName).tarifa;
    switch (c.IntState) {
    case kIntStateMarcando:
        paso.estado = EstadoMonitor::Marcando;
        paso.mostrar_estado = true;
        paso.lampara = kLamparaMarcando;
        break;
    case kIntStateConectado:
        // A call found connected without a dialling tick before it (already up at the start,
        // or dialled with no delay) shows its state, entry and tariff too.
        if (estado != EstadoMonitor::Marcando && estado != EstadoMonitor::Conectado)
            paso.mostrar_estado = true;
        paso.estado = EstadoMonitor::Conectado;
        if (!en_llamada) paso.iniciar_llamada = true;
        paso.lampara = kLamparaConectado;
        break;
    case 0:
    case -1:
        Desconectado(paso, en_llamada);
        break;
    default:
        break; // only the texts change
    }
    return paso;
}

std::string TipDesconectado(const std::string& titulo) {
    return titulo + "  Desconectado.";
}

// ---- Live meter ----------------------------------------------------------------------------

TickMedidor TickDelMedidor(cLlamada& llamada, const cBono& bono, FechaHora inicio, FechaHora ahora,
                           const Asignacion& asignacion, int grupo_bono,
                           const std::string& bono_queda_actual, const OpcionesMedidor& opciones,
                           Rearmes& rearmes, const std::string& titulo) {
    TickMedidor t;
    llamada.NombreTarifa(kTarifaPorDefecto);
    const bool con_bono = asignacion.descuento == kDescuentoBono;
    // The pricing charges its own working copy of the ledger: the given one stays as it is.
    // The table is the one the meter loaded when it was switched on (or last activated): a
    // tick does not look at the file.
    const bool recargar = llamada.RecargaAlTasar();
    llamada.RecargaAlTasar(false);
    llamada.Datos(inicio, ahora, con_bono ? &bono : nullptr, asignacion.tarifa);
    llamada.RecargaAlTasar(recargar);

    t.duracion.Valor(llamada.Duracion());
    if (opciones.aviso_tiempo && rearmes.tiempo &&
        t.duracion.EsMayor(opciones.tiempo_limite.Valor())) {
        t.aviso_tiempo = true;
        rearmes.tiempo = false;
    }

    float coste = llamada.importe();
    if (opciones.con_impuestos) coste = (1.0f + opciones.impuestos / 100.0f) * llamada.importe();
    t.coste_texto = Formato0_00(coste);
    if (opciones.aviso_importe && rearmes.importe) {
        // The alert compares what is shown: the cost text has "," for its decimals; the limit
        // is whole units, maybe grouped by thousands.
        const double limite = LimiteImporte(opciones.importe_limite);
        if (limite <= LeerImporte(t.coste_texto)) {
            t.aviso_importe = true;
            rearmes.importe = false;
        }
    }

    t.tipo = llamada.TipoActual();
    t.bono = llamada.BonoNetActual();
    if (con_bono) {
        const cBono& trabajo = llamada.Bono();
        // What can still be charged now, as the pricing counts it.
        t.bono_gastado = trabajo.TiempoGastadoGrupo(grupo_bono, ahora);
        t.bono_queda = trabajo.TotalTiempoGrupo(grupo_bono, ahora);
    }
    if (opciones.aviso_bono && rearmes.bono) {
        // Compared as durations: "109:59:59" is more than "20:00:00". A remaining time that
        // does not read as one (nothing shown yet) sounds nothing.
        const std::string& queda = t.bono_queda ? *t.bono_queda : bono_queda_actual;
        std::optional<int32_t> segundos;
        try {
            if (!queda.empty()) segundos = cTiempo::SegundosDe(queda);
        } catch (const std::exception&) {
        }
        if (segundos && *segundos < opciones.umbral_bono.ConvSegundos()) {
            t.aviso_bono = true;
            rearmes.bono = false;
        }
    }

    if (opciones.color_tarifa)
        t.color = t.tipo != 0 ? kTextoVerde : kTextoGranate;
    else
        t.color = kTextoNegro;
    t.duracion_texto = t.duracion.Valor();
    t.tarifa_texto = t.tipo != 0 ? "Reducida" : "Normal";
    t.bono_texto = t.bono ? kDescuentoBono : "";
    t.tip = titulo + " " + t.duracion_texto + "  " + t.coste_texto;
    return t;
}

// ---- Clock ---------------------------------------------------------------------------------

RelojAvisos::Paso RelojAvisos::Tick(FechaHora ahora, bool aviso_hora, FechaHora hora_aviso,
                                    uint8_t& mes_recarga, cBono& bono) {
    Paso p;
    p.hora = ahora.TextoHora();
    p.fecha = FormatoFechaLarga(ahora);
    if (aviso_hora && ahora.SegundosDelDia() == hora_aviso.SegundosDelDia()) timbres_ = 4;
    if (timbres_ != 0) {
        p.sonar = true;
        --timbres_;
    }
    int mes = mes_recarga;
    if (bono.RecargaMensual(ahora, mes)) {
        mes_recarga = static_cast<uint8_t>(mes);
        p.recargado = true;
    }
    return p;
}

// ---- End of a call -------------------------------------------------------------------------

PasosFinLlamada::Resultado PasosFinLlamada::Intentar(Log& log, cBono& bono,
                                                     const ListaFestivos& festivos,
                                                     colConexion& diario, FechaHora ahora) {
    if (!HayLog(log)) {
        PasoLog nada;
        nada.fallo = PasoLog::Fallo::SinLog;
        return Evaluar(std::move(nada), ahora);
    }
    return Evaluar(log.AnadirLog(bono, festivos, diario), ahora);
}

bool PasosFinLlamada::HayLog(const Log& log) const {
    // No modem log: nothing to take (a log without a name is a failure of its own, below).
    return log.NombreLog().empty() || ExisteArchivo(log.NombreLog()) || log.EsSpool();
}

PasosFinLlamada::Resultado PasosFinLlamada::Evaluar(PasoLog paso, FechaHora ahora) {
    problema_.clear();
    // Seconds since the first pass: by the clock, or by the passes when the clock went back.
    const int64_t esperado = std::max<int64_t>(LapsoEntre(inicio_, ahora).Segundos(),
                                               int64_t{intentos_} * kIntervaloMs / 1000);
    ++intentos_;
    ultimo_ = std::move(paso);
    if (ultimo_.exito) return Resultado::Hecho;
    switch (ultimo_.fallo) {
    case PasoLog::Fallo::SinLog:
        return Resultado::Hecho; // gone between the test and the read
    case PasoLog::Fallo::SeccionAbierta:
    case PasoLog::Fallo::LogVacio:
        if (esperado < kEsperaMaxima) return Resultado::Repetir;
        problema_ = ultimo_.fallo == PasoLog::Fallo::LogVacio
                        ? "El registro del módem sigue vacío; la llamada se leerá más adelante."
                    : !ultimo_.problema.empty()
                        ? ultimo_.problema
                        : "La llamada aún no ha terminado en el registro del módem; se leerá "
                          "más adelante.";
        return Resultado::Abandonar;
    default:
        problema_ = !ultimo_.problema.empty()
                        ? ultimo_.problema
                        : std::string("No se ha podido leer el registro del módem.");
        return Resultado::Abandonar;
    }
}

} // namespace brivalon
