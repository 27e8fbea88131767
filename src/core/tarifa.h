#pragma once
// One tariff of the tariff table and its 168-byte record in Tarifas.Dat.
//
// Record layout (little-endian, no padding): name (15 bytes, Windows-1252, blank-padded),
// connection fee (7-byte text), included time (8-byte OLE date: its hour counts minutes and its
// minute seconds), then for each day kind (weekday "Semana", Saturday "Sabado", holiday
// "Festivo") and each period ("Normal", "Reducida") the price per minute (7-byte text) and the
// first and last second of the period (8-byte OLE dates, time of day only).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/fecha.h"

namespace brivalon {

constexpr size_t kBytesTarifa = 168;
constexpr size_t kAnchoNombreTarifa = 15;
constexpr size_t kAnchoImporteTarifa = 7;
constexpr int kCamposTarifa = 21;

// Day kinds and period kinds as pricing numbers them.
enum DiaTarifa : int { kSemana = 0, kSabado = 1, kFestivo = 2 };
enum PeriodoTarifa : int { kNormal = 0, kReducida = 1 };

struct Tarifa {
    struct Franja {
        std::string importe = std::string(kAnchoImporteTarifa, ' '); // 7 bytes as stored
        FechaHora inicio, fin;
        // Derived for pricing by Preparar.
        float precio = 0;
        int32_t inicio_s = 0, fin_s = 0; // seconds of the day
    };

    std::string nombre = std::string(kAnchoNombreTarifa, ' '); // 15 bytes as stored
    std::string conexion_importe = std::string(kAnchoImporteTarifa, ' ');
    FechaHora conexion_tiempo;
    std::array<std::array<Franja, 2>, 3> franjas;

    // Derived by Preparar: the trimmed name in UTF-8, the fee and the included seconds.
    std::string nombre_texto;
    float cuota = 0;
    int32_t incluido_s = 0;

    // Recomputes the derived fields after a stored field changed.
    void Preparar();

    std::string Codificar() const;                     // 168 bytes
    static Tarifa Decodificar(std::string_view bytes); // at least 168 bytes
};

// The most tariffs a table holds: positions are signed 16-bit numbers.
constexpr size_t kMaxTarifas = 32767;

// The tariffs of a tariff file's bytes, in file order, up to the first record whose name
// begins with a byte below 32 or above 126; a trailing partial record is left out. At most
// kMaxTarifas are read: `sin_cabida` counts the records past them, which are left out.
struct TarifasLeidas {
    std::vector<Tarifa> tarifas;
    size_t sin_cabida = 0;
};
TarifasLeidas LeerTarifas(std::string_view datos);

// Why there is no table at all, in Spanish: no file, or a folder where the file should be.
std::string FaltaArchivoTarifas(const std::filesystem::path& archivo);
// What keeps the tariff file from pricing calls as the user expects, in Spanish: no file (or a
// folder in its place), a file that cannot be read, one without any tariff, or one with more
// tariffs than a table holds. Empty when the file can be used whole.
std::string ProblemaArchivoTarifas(const std::filesystem::path& archivo);

// The field number (0..20, in file order) of a key such as "Semana.Normal.Importe"; -1 for a
// key that names no field.
int CampoDeClave(std::string_view clave);
// The key of a field number.
const char* ClaveDeCampo(int campo);
// Kinds of field: text ("Nombre", "*.Importe") or time ("Conexion.Tiempo", "*.Inicio", "*.Fin").
bool CampoEsTexto(int campo);
size_t AnchoCampo(int campo);

} // namespace brivalon
