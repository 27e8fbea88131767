#pragma once
// The archive of the call register: the folder Copias/ in the data folder, its index Index.dat
// and the copy files ("Copia000.CPR" and any other name) that hold archived calls.
//
// Index.dat: text, Windows-1252, lines ending in CR LF, two quoted values per entry (the copy's
// file name, then its description), no header and no count.
//
// A copy file: text, Windows-1252, one value per line ending in CR LF, eleven lines per call in
// the order of the call record: day #AAAA-MM-DD#, time #HH:MM:SS#, duration (its 8 characters,
// blanks kept), amount, period kind (digits), tariff, entry, reserved, bono #TRUE#/#FALSE#,
// kilobytes received, kilobytes sent. Texts are between double quotes.
//
// In both files a double quote inside a text is written twice and a line end inside a text is
// written as it is; texts without such characters read exactly as in the files earlier versions
// wrote. Readers go value by value (a comma or a line end separates values; LF-only line ends are
// accepted), so a quoted text may span lines.
//
// Every file is written atomically (core/archivo.h): a failure leaves the old file as it was.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/fecha.h"
#include "register/log.h"

namespace brivalon {

// CarpetaDatos() / "Copias"
std::filesystem::path CarpetaCopias();
inline constexpr const char* kArchivoIndice = "Index.dat";

// One entry of the archive index: the copy's file name (no folder) and its description.
struct EntradaIndice {
    std::string nombre, descripcion;
    bool operator==(const EntradaIndice&) const = default;
};

// What reading Index.dat gave: the whole entries read up to the end or up to the first damage.
struct LecturaIndice {
    std::vector<EntradaIndice> entradas;
    bool completa = true; // false when the file was damaged (the rest was left out)
};

std::string TextoIndice(const std::vector<EntradaIndice>& indice);
LecturaIndice LeerIndice(std::string_view datos);
// Loads carpeta/Index.dat. A missing file gives no entries; an unreadable or damaged one the
// entries read so far, and a damaged one is kept under a dated name in the same folder before the
// next save replaces it. Never throws.
std::vector<EntradaIndice> CargarIndice(const std::filesystem::path& carpeta);
// Replaces carpeta/Index.dat by the entries, atomically. Throws ErrorArchivo.
void SalvarIndice(const std::filesystem::path& carpeta, const std::vector<EntradaIndice>& indice);

// "Copia" + the number of entries with at least three digits + ".CPR": Copia000.CPR, Copia012.CPR,
// Copia1000.CPR.
std::string NombrePropuesto(size_t entradas);
// The name an existing copy is kept under before it is replaced: the last three characters
// replaced by "bak" (Copia003.CPR gives Copia003.bak); a name of fewer characters gets "bak"
// added.
std::string NombreBak(std::string_view nombre);
// Why a typed copy name cannot be used, in Spanish; empty when it can. A copy name must name a
// file directly inside the archive folder: not empty, no folder separator, not "." or "..", no
// control character, nothing outside the Windows-1252 code page of the index, and not the index
// itself.
std::string ProblemaNombreCopia(std::string_view nombre);

// The copy file's text for the calls of the register whose day lies between desde and hasta
// (days, both included), in register order.
std::string TextoCopia(const Log& log, FechaHora desde, FechaHora hasta);

// What reading a copy gave.
struct LecturaCopia {
    bool completa = false;
    int llamadas = 0;
    std::string problema; // Spanish, empty when the copy was read whole
};
// Reads a copy file's text into the register given (which it first empties). When the text is not
// a whole copy (a value of the wrong kind, a call cut short, more calls than a register holds),
// the register holds the calls read before the damage and `problema` says where it was.
LecturaCopia LeerCopia(std::string_view datos, Log& destino);

// The copy reader: reads carpeta/nombre whole into a separate register and, only when it was read
// completely, replaces the calls of destino by its calls (destino's file names stay). Otherwise
// destino is left as it was and `problema` tells why. Never throws.
LecturaCopia RecuperarCopia(const std::filesystem::path& carpeta, const std::string& nombre,
                            Log& destino);

// How many calls of the register are in none of the index's copies in the folder: the calls that
// replacing the register would leave in no file. A copy that cannot be read whole counts as
// holding none of them.
int LlamadasSinCopia(const Log& log, const std::filesystem::path& carpeta,
                     const std::vector<EntradaIndice>& indice);

// What the archive writer did.
struct ResultadoArchivo {
    bool escrito = false; // a copy file was written and its entry added
    int archivadas = 0;   // calls written to the copy
    int borradas = 0;     // calls removed from the register
    std::string problema; // Spanish, empty when nothing went wrong
};
// The archive writer. With a valid name: an existing copy of that name is kept under its "bak"
// name; an empty register stops there (no file, no entry); otherwise the calls of the range are
// written to carpeta/nombre, the entry (nombre, descripcion) is appended to the index and, with
// `borrar`, the calls of the range are removed from the register. When the name is not valid or
// the file cannot be written, nothing is written, the index and the register stay as they were
// and `problema` tells why. Never throws.
ResultadoArchivo ArchivarCopia(Log& log, std::vector<EntradaIndice>& indice,
                               const std::filesystem::path& carpeta, const std::string& nombre,
                               const std::string& descripcion, FechaHora desde, FechaHora hasta,
                               bool borrar);

// Removes from the register every call whose day lies between desde and hasta (both included),
// keeping the others in their order; returns how many were removed. Runs in one pass over the
// register.
int BorrarRango(Log& log, FechaHora desde, FechaHora hasta);

// The register kept whole as a dated copy of the archive, "SustituidoAAAAMMDD-HHMMSS.CPR" with
// the description "Registro sustituido el DD/MM/AAAA HH:MM:SS", before a recovered copy replaces
// it; it can be recovered like any other. An empty register needs none (nothing is written).
ResultadoArchivo GuardarSustituido(Log& log, std::vector<EntradaIndice>& indice,
                                   const std::filesystem::path& carpeta, FechaHora ahora);

// The range the period page proposes: with `todos`, from the register's first call's day to
// today; otherwise up to the day before the current billing period begins (periods built with the
// billing day and cycle over the first call's day and today). Today stands for the first call's
// day when the register is empty.
struct RangoArchivo {
    FechaHora desde, hasta;
};
RangoArchivo RangoPropuesto(const Log& log, bool todos, uint8_t dia_factura, uint8_t per_factura,
                            FechaHora hoy);

// The current period the main window shows after a copy was recovered: the last billing period
// over the first and last call's days; today to today when the register holds no call.
RangoArchivo PeriodoRecuperado(const Log& log, uint8_t dia_factura, uint8_t per_factura,
                               FechaHora hoy);

// The view grid's rows for a register: ten texts per call ("Dia", "Hora", "Duracion", "Coste",
// "Tarifa", "Tipo", "Bono", "Conexion", "Kbs Recibidos", "Kbs Enviados"); one row of empty texts
// when the register holds no call. The cost: with taxes, the amount's leading number times (1 +
// rate / 100) rounded down; without, the amount as stored in the first row and rounded to the
// nearest whole number (halves to even) in the others.
using FilaVista = std::vector<std::string>;
std::vector<FilaVista> FilasVista(const Log& log, bool con_impuestos, float impuestos);
// "first call's day - last call's day"; empty when the register holds no call.
std::string PeriodoVista(const Log& log);

} // namespace brivalon
