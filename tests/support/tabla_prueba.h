#pragma once
// Compact tariff fixtures for the tests of the tariff table and of pricing. Tariffs are built
// with the table's own writer (cLlamada::Add and Valor set) and saved with cLlamada::Save.

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "core/archivo.h"
#include "core/fecha.h"
#include "core/llamada.h"

namespace brivalon::prueba {

constexpr FechaHora H(int h, int m, int s = 0) {
    return FechaHora::Hora(h, m, s);
}
inline FechaHora F(int anio, int mes, int dia, int h = 0, int m = 0, int s = 0) {
    return FechaHora::Crear(anio, mes, dia, h, m, s);
}

struct FranjaPrueba {
    std::string importe = "0";
    FechaHora inicio, fin;
};

// Positions of TarifaPrueba::franjas, in file order.
enum : int { kSemN, kSemR, kSabN, kSabR, kFesN, kFesR };

struct TarifaPrueba {
    std::string nombre;
    std::string cuota = "0";
    // The included time in minutes and seconds (stored as the hour and the minute of a time).
    int incluido_min = 0, incluido_s = 0;
    std::array<FranjaPrueba, 6> franjas; // Semana, Sabado, Festivo; each Normal, Reducida

    TarifaPrueba& Nombre(std::string n) {
        nombre = std::move(n);
        return *this;
    }
    TarifaPrueba& Cuota(std::string c, int min = 0, int s = 0) {
        cuota = std::move(c);
        incluido_min = min;
        incluido_s = s;
        return *this;
    }
    TarifaPrueba& Franja(int i, std::string importe, FechaHora inicio, FechaHora fin) {
        franjas[static_cast<size_t>(i)] = {std::move(importe), inicio, fin};
        return *this;
    }
    TarifaPrueba& Precio(int i, std::string importe) {
        franjas[static_cast<size_t>(i)].importe = std::move(importe);
        return *this;
    }
};

inline const char* const kClavesFranja[6] = {"Semana.Normal",  "Semana.Reducida",
                                             "Sabado.Normal",  "Sabado.Reducida",
                                             "Festivo.Normal", "Festivo.Reducida"};

// Appends the tariff to the table through Add and Valor set.
inline void Anadir(cLlamada& tabla, const TarifaPrueba& t) {
    tabla.Add();
    const int p = tabla.Count() - 1;
    tabla.Valor(p, "Nombre", t.nombre);
    tabla.Valor(p, "Conexion.Importe", t.cuota);
    tabla.Valor(p, "Conexion.Tiempo", H(t.incluido_min, t.incluido_s));
    for (size_t i = 0; i < 6; ++i) {
        const std::string clave = kClavesFranja[i];
        tabla.Valor(p, clave + ".Importe", t.franjas[i].importe);
        tabla.Valor(p, clave + ".Inicio", t.franjas[i].inicio);
        tabla.Valor(p, clave + ".Fin", t.franjas[i].fin);
    }
}

// Writes a tariff file holding exactly these tariffs, in order.
inline void EscribirTabla(const std::filesystem::path& archivo,
                          std::initializer_list<TarifaPrueba> tarifas) {
    cLlamada tabla(archivo);
    for (const auto& t : tarifas) Anadir(tabla, t);
    tabla.Save();
}

// Writes a tariff file of n records, each the tariff's, in one go (for tables of tens of
// thousands).
inline void EscribirTablaRepetida(const std::filesystem::path& archivo, const TarifaPrueba& t,
                                  size_t n) {
    cLlamada tabla(archivo);
    Anadir(tabla, t);
    const std::string registro = tabla.En(0).Codificar();
    std::string datos;
    datos.reserve(registro.size() * n);
    for (size_t i = 0; i < n; ++i) datos += registro;
    EscribirAtomico(archivo, datos);
}

// The reference tariff of the pricing tests. Weekdays: normal 08:00:00-21:59:59 at 20 a minute,
// reduced 22:00:00-07:59:59 at 8; connection fee 10 with 1 min 0 s included. Saturdays: normal
// 08:00:00-13:59:59 at 15, reduced 14:00:00-07:59:59 at 5. Sundays and holidays: an empty
// normal period (reduced all day), reduced 00:00:00-23:59:59 at 3.
inline TarifaPrueba TarifaEjemplo(std::string nombre = "Metropolitana") {
    TarifaPrueba t;
    t.Nombre(std::move(nombre))
        .Cuota("10", 1, 0)
        .Franja(kSemN, "20", H(8, 0), H(21, 59, 59))
        .Franja(kSemR, "8", H(22, 0), H(7, 59, 59))
        .Franja(kSabN, "15", H(8, 0), H(13, 59, 59))
        .Franja(kSabR, "5", H(14, 0), H(7, 59, 59))
        .Franja(kFesN, "0", H(0, 0), H(0, 0))
        .Franja(kFesR, "3", H(0, 0), H(23, 59, 59));
    return t;
}

// The same schedule without connection fee or included time, so that every second is charged.
inline TarifaPrueba TarifaSinCuota(std::string nombre = "Metropolitana") {
    return TarifaEjemplo(std::move(nombre)).Cuota("0");
}

// One price all day, every day: reduced all day (empty normal period) at the given price.
inline TarifaPrueba TarifaPlana(std::string nombre, std::string importe) {
    TarifaPrueba t;
    t.Nombre(std::move(nombre));
    for (int d = 0; d < 3; ++d) {
        t.Franja(2 * d, "0", H(0, 0), H(0, 0));
        t.Franja(2 * d + 1, importe, H(0, 0), H(23, 59, 59));
    }
    return t;
}

} // namespace brivalon::prueba
