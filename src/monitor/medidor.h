#pragma once
// The decisions of the connection monitor, the live meter and the clock, as plain code: the main
// window asks these what to show and what to do, and does it. No Qt here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/bono.h"
#include "core/conexion.h"
#include "core/fecha.h"
#include "core/festivos.h"
#include "core/llamada.h"
#include "core/tiempo.h"
#include "platform/plataforma.h"
#include "register/log.h"

namespace brivalon {

// ---- Colours -------------------------------------------------------------------------------

struct ColorRgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const ColorRgb&) const = default;
};
// The standard 16-colour palette, numbers 0 to 15 (0 black, 2 green 0/128/0, 4 dark red
// 128/0/0, 10 light green, 12 light red, 14 light yellow...). Other numbers give black.
ColorRgb ColorPaleta(int numero);

inline constexpr int kLamparaMarcando = 14;
inline constexpr int kLamparaConectado = 10;
inline constexpr int kLamparaDesconectado = 12;
inline constexpr int kTextoNegro = 0;
inline constexpr int kTextoVerde = 2;
inline constexpr int kTextoGranate = 4;

// ---- Connection state monitor --------------------------------------------------------------

enum class EstadoMonitor : int16_t { Inicial = 0, Marcando = 1, Conectado = 2, Desconectado = 4 };

// What one tick of the monitor does to the window.
struct PasoMonitor {
    EstadoMonitor estado = EstadoMonitor::Inicial; // the monitor state after the tick
    // When set, lMsgEstado, lConectado and lTarifa2 take these texts.
    std::optional<std::string> texto_estado, entrada, tarifa;
    // When set: true makes Label25, Label28, lConectado, lTarifa2 and lMsgEstado visible and
    // hides listaConexiones; false does the reverse.
    std::optional<bool> mostrar_estado;
    std::optional<int> lampara;    // palette number the lamp (and the mini window's) takes
    bool iniciar_llamada = false;  // call start: the first connected tick without a call
    bool terminar_llamada = false; // release cmdConexion: the call is gone
};
PasoMonitor PasoDelMonitor(const std::vector<ConexionActiva>& lista, EstadoMonitor estado,
                           bool en_llamada, const ListaAsignaciones& asignaciones);

// The icon's tip text on a free line: the caption followed by "  Desconectado.".
std::string TipDesconectado(const std::string& titulo);

// ---- Live meter ----------------------------------------------------------------------------

// The options the live meter reads (from the settings).
struct OpcionesMedidor {
    bool con_impuestos = false;
    float impuestos = 0; // percentage
    bool aviso_tiempo = false;
    cTiempo tiempo_limite;
    bool aviso_importe = false;
    std::string importe_limite; // text, read by its leading number
    bool aviso_bono = false;
    cTiempo umbral_bono;
    bool color_tarifa = false;
};

// The per-call memory of the three alerts: set at load and at every call end, cleared when the
// alert sounds.
struct Rearmes {
    bool tiempo = true, importe = true, bono = true;
    void Armar() { tiempo = importe = bono = true; }
};

struct TickMedidor {
    cTiempo duracion;
    std::string duracion_texto; // lTiempo
    std::string coste_texto;    // lGasto: the cost (taxed when the option is on), "0.00" shown
    int16_t tipo = 0;           // live period kind (TipoActual)
    bool bono = false;          // live bono flag (BonoNetActual)
    int color = kTextoNegro;    // palette number of lTiempo
    std::string tarifa_texto;   // lTarifa: "Normal" or "Reducida"
    std::string bono_texto;     // lBono: "BonoNet" or ""
    // lBonoGastado and lBonoQueda, set only when the discount is "BonoNet".
    std::optional<std::string> bono_gastado, bono_queda;
    // The alerts that sounded this tick (each plays the alert sound and uses its flag up).
    bool aviso_tiempo = false, aviso_importe = false, aviso_bono = false;
    int Avisos() const { return aviso_tiempo + aviso_importe + aviso_bono; }
    std::string tip; // the icon's tip: caption, " ", duration, "  ", cost text
};

// One tick of the live meter: prices the call from `inicio` to `ahora` with the entry's
// assignment (the ledger passed to the pricing only for "BonoNet", which charges its own copy),
// decides the alerts against the re-arm flags (which it clears), and gives the texts.
// `grupo_bono` is the bono group shown (the selected tab of tabBono minus 1); `bono_queda_actual`
// is the text lBonoQueda shows now (the bono alert compares it when the discount is not
// "BonoNet"). A tariff the table does not hold leaves the pricing's figures of the previous
// tick. The tick prices with the table the pricing object holds and never reads the tariff
// file: the meter loads it (cLlamada::Load) when it is switched on at a call's start and when
// its window is activated after the table changed.
TickMedidor TickDelMedidor(cLlamada& llamada, const cBono& bono, FechaHora inicio, FechaHora ahora,
                           const Asignacion& asignacion, int grupo_bono,
                           const std::string& bono_queda_actual, const OpcionesMedidor& opciones,
                           Rearmes& rearmes, const std::string& titulo);

// ---- Clock ---------------------------------------------------------------------------------

class RelojAvisos {
public:
    struct Paso {
        std::string hora;       // lHora: "hh:mm:ss"
        std::string fecha;      // lFecha: "dd-mmm-yyyy" with the Spanish month ("18-dic-2026")
        bool sonar = false;     // play the alert sound now (the time-of-day alert's rings)
        bool recargado = false; // the ledger was refilled: refresh the bono block
    };
    // One clock tick: the time-of-day alert sets four rings at the alert time to the second
    // and each tick with rings left plays one; the monthly refill rule with today's date
    // (refills the ledger and moves the refill month).
    Paso Tick(FechaHora ahora, bool aviso_hora, FechaHora hora_aviso, uint8_t& mes_recarga,
              cBono& bono);
    int Timbres() const { return timbres_; }

private:
    int timbres_ = 0;
};

// ---- End of a call -------------------------------------------------------------------------

// The passes over the modem log at the end of a call. The first runs at once; while the log's
// last section is still open (or the log is still empty) the caller runs another pass a moment
// later, up to kEsperaMaxima seconds after the first; then it gives up and the log stays for the
// next call's end or the next start. The wait is real time: the clock's stamps read across a
// change of the local offset, or the passes made when the clock was set back.
class PasosFinLlamada {
public:
    static constexpr int kEsperaMaxima = 15; // seconds
    static constexpr int kIntervaloMs = 500; // between passes
    enum class Resultado {
        Hecho,     // the log was read (or there is none): the call is in the register
        Repetir,   // run Intentar again after kIntervaloMs
        Abandonar, // gave up; `Problema()` says why, in Spanish
    };
    explicit PasosFinLlamada(FechaHora inicio) : inicio_(inicio) {}
    Resultado Intentar(Log& log, cBono& bono, const ListaFestivos& festivos, colConexion& diario,
                       FechaHora ahora);
    // The same in two halves, for a pass run elsewhere (PasadaEnHilo): whether there is a log to
    // pass over at all (without one, Intentar ends at once), and what a pass's result means.
    bool HayLog(const Log& log) const;
    Resultado Evaluar(PasoLog paso, FechaHora ahora);
    const PasoLog& UltimoPaso() const { return ultimo_; }
    const std::string& Problema() const { return problema_; }

private:
    FechaHora inicio_;
    int intentos_ = 0;
    PasoLog ultimo_;
    std::string problema_;
};

} // namespace brivalon
