#include "core/tarifa.h"

#include <bit>
#include <cstring>
#include <optional>

#include "core/archivo.h"
#include "core/texto.h"

namespace brivalon {
namespace {

static_assert(std::endian::native == std::endian::little, "the record layout is little-endian");

constexpr const char* kClaves[kCamposTarifa] = {
    "Nombre",
    "Conexion.Importe",
    "Conexion.Tiempo",
    "Semana.Normal.Importe",
    "Semana.Normal.Inicio",
    "Semana.Normal.Fin",
    "Semana.Reducida.Importe",
    "Semana.Reducida.Inicio",
    "Semana.Reducida.Fin",
    "Sabado.Normal.Importe",
    "Sabado.Normal.Inicio",
    "Sabado.Normal.Fin",
    "Sabado.Reducida.Importe",
    "Sabado.Reducida.Inicio",
    "Sabado.Reducida.Fin",
    "Festivo.Normal.Importe",
    "Festivo.Normal.Inicio",
    "Festivo.Normal.Fin",
    "Festivo.Reducida.Importe",
    "Festivo.Reducida.Inicio",
    "Festivo.Reducida.Fin",
};

void PonerDoble(std::string& s, FechaHora f) {
    const double d = f.Ole();
    char b[8];
    std::memcpy(b, &d, 8);
    s.append(b, 8);
}

FechaHora LeerDoble(std::string_view b, size_t en) {
    double d;
    std::memcpy(&d, b.data() + en, 8);
    return FechaHora::DesdeOle(d);
}

} // namespace

int CampoDeClave(std::string_view clave) {
    for (int i = 0; i < kCamposTarifa; ++i)
        if (clave == kClaves[i]) return i;
    return -1;
}

const char* ClaveDeCampo(int campo) {
    return kClaves[campo];
}

bool CampoEsTexto(int campo) {
    return campo == 0 || campo == 1 || (campo >= 3 && campo % 3 == 0);
}

size_t AnchoCampo(int campo) {
    if (campo == 0) return kAnchoNombreTarifa;
    return CampoEsTexto(campo) ? kAnchoImporteTarifa : 8;
}

void Tarifa::Preparar() {
    nombre_texto = DeWin1252(Recortar(nombre));
    cuota = static_cast<float>(NumeroInicial(conexion_importe));
    incluido_s = conexion_tiempo.Horas() * 60 + conexion_tiempo.Minutos();
    for (auto& dia : franjas)
        for (auto& f : dia) {
            f.precio = static_cast<float>(NumeroInicial(f.importe));
            f.inicio_s = static_cast<int32_t>(f.inicio.SegundosDelDia());
            f.fin_s = static_cast<int32_t>(f.fin.SegundosDelDia());
        }
}

std::string Tarifa::Codificar() const {
    std::string s;
    s.reserve(kBytesTarifa);
    s.append(nombre, 0, kAnchoNombreTarifa);
    s.append(conexion_importe, 0, kAnchoImporteTarifa);
    PonerDoble(s, conexion_tiempo);
    for (const auto& dia : franjas)
        for (const auto& f : dia) {
            s.append(f.importe, 0, kAnchoImporteTarifa);
            PonerDoble(s, f.inicio);
            PonerDoble(s, f.fin);
        }
    return s;
}

Tarifa Tarifa::Decodificar(std::string_view b) {
    Tarifa t;
    t.nombre.assign(b.substr(0, 15));
    t.conexion_importe.assign(b.substr(15, 7));
    t.conexion_tiempo = LeerDoble(b, 22);
    size_t en = 30;
    for (auto& dia : t.franjas)
        for (auto& f : dia) {
            f.importe.assign(b.substr(en, 7));
            f.inicio = LeerDoble(b, en + 7);
            f.fin = LeerDoble(b, en + 15);
            en += 23;
        }
    t.Preparar();
    return t;
}

TarifasLeidas LeerTarifas(std::string_view datos) {
    TarifasLeidas r;
    for (size_t en = 0; en + kBytesTarifa <= datos.size(); en += kBytesTarifa) {
        const auto primero = static_cast<unsigned char>(datos[en]);
        if (primero < 32 || primero > 126) break;
        if (r.tarifas.size() == kMaxTarifas) {
            ++r.sin_cabida;
            continue;
        }
        r.tarifas.push_back(Tarifa::Decodificar(datos.substr(en, kBytesTarifa)));
    }
    return r;
}

std::string FaltaArchivoTarifas(const std::filesystem::path& archivo) {
    std::error_code ec;
    if (std::filesystem::is_directory(archivo, ec))
        return archivo.string() + " es una carpeta, no el archivo de tarifas.";
    return "No se encuentra el archivo de tarifas " + archivo.string() + ".";
}

std::string ProblemaArchivoTarifas(const std::filesystem::path& archivo) {
    const std::string sin_coste = " Las llamadas se registran sin coste mientras no haya tabla de "
                                  "tarifas: créela con el editor de tarifas.";
    std::error_code ec;
    if (std::filesystem::is_directory(archivo, ec)) return FaltaArchivoTarifas(archivo) + sin_coste;
    std::optional<std::string> datos;
    try {
        datos = LeerArchivo(archivo);
    } catch (const std::exception& e) {
        return std::string("No se puede leer el archivo de tarifas: ") + e.what() + "." + sin_coste;
    }
    if (!datos) return FaltaArchivoTarifas(archivo) + sin_coste;
    const TarifasLeidas t = LeerTarifas(*datos);
    if (t.tarifas.empty())
        return "El archivo de tarifas " + archivo.string() + " no tiene ninguna tarifa." +
               sin_coste;
    if (t.sin_cabida > 0)
        return "El archivo de tarifas " + archivo.string() + " tiene " +
               std::to_string(t.sin_cabida) +
               " tarifas más de las 32 767 que caben en la tabla; no se usan.";
    return {};
}

} // namespace brivalon
