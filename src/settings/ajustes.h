#pragma once
// The settings file Varibles.Dat: the options and alerts of the main window, the bono ledger
// with its billing settings, the programs launched on connect, the connection assignments, the
// holidays, the remembered choices of the graphs window and the connection journal.
//
// The file is text, one value per line ending in CR LF, Windows-1252 on disk (UTF-8 in memory):
// booleans #TRUE# / #FALSE#; whole numbers in decimal; the tax percentage as a single-precision
// number with "." as decimal point; texts between double quotes, a double quote inside written
// twice; dates #AAAA-MM-DD#, times of day #HH:MM:SS# (a date-time with a zero day part), both
// #AAAA-MM-DD HH:MM:SS#. The groups of lines, in order:
//
//    1-5   always on top, autostart, colour by tariff, mini window, launch programs (booleans)
//    6-7   number of programs n, then n program paths (texts)
//    8-13  sound on connect, sound at end, alerts: time of day, time limit, money limit, bono
//   14     alert time of day (date)          15  time limit (cTiempo text)
//   16     money limit (text)                17  bono threshold (cTiempo text)
//   18     alert sound file (text)           19  bono refill month (0..12)
//   20     billing day                       21  billing cycle (perFactura, 1 or 2)
//   22-23  number of bonos b, then per bono: type 0..3, start date, cancellation (a date, a
//          text holding a date, or "" for none), remaining time (cTiempo text)
//   24     graphs window: data kind, chart kind, scale (three lines)
//   25-26  number of assignments m, then per assignment: entry, tariff, discount (texts)
//   27     tax percentage                    28  tax option (boolean)
//   29-30  number of holidays k, then k dates
//   31-32  number of journal items c, then per item: connection, discount, start stamp (date),
//          tariff
//
// Reading goes value by value, so a quoted text may hold line ends; LF-only line ends and ","
// as decimal point in the tax percentage are accepted as well. A damaged file (cut short, a
// value of the wrong kind, a count out of range) never stops the program: what was read up to
// the damage is kept (lists keep their whole entries only), the rest takes the defaults, the
// problem is reported in Spanish with its line, and a dated copy of the file is kept so that the
// next save does not lose it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bono.h"
#include "core/conexion.h"
#include "core/fecha.h"
#include "core/festivos.h"
#include "core/tiempo.h"

namespace brivalon {

struct Ajustes {
    bool encima = false;      // always-on-top flag
    bool autoarranque = true; // autostart option
    bool color_tarifa = false, mini_ventana = false, cargar_programas = false;
    std::vector<std::string> programas; // programs launched on connect, in order
    bool sonido_conectar = false, sonido_acabar = false;
    bool aviso_hora = false, aviso_tiempo = false, aviso_importe = false, aviso_bono = false;
    FechaHora hora_aviso; // time of day
    cTiempo tiempo_limite;
    std::string importe_limite; // money limit text
    cTiempo umbral_bono;
    std::string sonido;      // alert sound file
    uint8_t mes_recarga = 0; // bono refill month 0..12
    int16_t grafico_datos = 0, grafico_tipo = 0;
    uint8_t grafico_escala = 0;
    ListaAsignaciones asignaciones;
    float impuestos = 0; // tax percentage
    bool con_impuestos = false;
    ListaFestivos festivos;
};

struct CargaAjustes {
    bool existia = false;        // the file was there
    // The file is there but could not be read at all (no permission, not a plain file): it may
    // hold everything the user set, so nothing may be written over it while it stays so.
    bool ilegible = false;
    std::string problema;        // Spanish text of what was wrong; empty when all was read
    std::filesystem::path copia; // dated copy of a damaged file, empty when none was made
};

// CarpetaDatos() / "Varibles.Dat"
std::filesystem::path ArchivoAjustes();

// Loads the file into the settings, the ledger and the journal. A missing file gives the
// default settings and leaves ledger and journal untouched. An existing file replaces the
// settings and the ledger (billing day and cycle first, then the bonos, so that every
// cancellation gets its end of period under the billing settings of the file) and adds its
// journal items, without key, after those the journal already holds. A file that cannot be
// read at all (or a folder in its place) is reported in `problema`, marked `ilegible`, and
// gives the defaults; the caller then saves nothing over it. A damaged file is kept as a dated
// copy unless told not to (a dry run that must write nothing).
CargaAjustes CargarAjustes(const std::filesystem::path& archivo, Ajustes& a, cBono& bono,
                           colConexion& diario, bool copiar_danado = true);

// Writes the file afresh, atomically. Throws ErrorArchivo when it cannot be written.
void SalvarAjustes(const std::filesystem::path& archivo, const Ajustes& a, const cBono& bono,
                   const colConexion& diario);
// The file's text, as SalvarAjustes writes it (Windows-1252 bytes).
std::string TextoAjustes(const Ajustes& a, const cBono& bono, const colConexion& diario);

// One readable Spanish line per setting, list entries one line each ("Día de factura: 15",
// "Bono 1: 10DIA, alta 01/12/2026, sin baja, quedan 07:30:00", "Festivo: 06/01/2027").
std::vector<std::string> DescribirAjustes(const Ajustes& a, const cBono& bono,
                                          const colConexion& diario);

} // namespace brivalon
