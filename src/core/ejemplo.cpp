#include "core/ejemplo.h"

#include "core/archivo.h"
#include "core/errores.h"
#include "core/llamada.h"

namespace brivalon {
namespace {

struct Muestra {
    const char* nombre;
    const char* cuota;
    int incluido_min, incluido_s;
    // Price per minute of each day kind's normal and reduced period.
    const char* precios[3][2];
};

constexpr FechaHora H(int h, int m, int s) {
    return FechaHora::Hora(h, m, s);
}

// Every sample tariff keeps the same schedule: weekday day time 08:00-17:59:59, Saturday
// mornings 08:00-13:59:59; Sundays and holidays are reduced all day (an empty normal period).
struct Limites {
    FechaHora inicio, fin;
};
constexpr Limites kHorario[3][2] = {
    {{H(8, 0, 0), H(17, 59, 59)}, {H(18, 0, 0), H(7, 59, 59)}},
    {{H(8, 0, 0), H(13, 59, 59)}, {H(14, 0, 0), H(7, 59, 59)}},
    {{H(0, 0, 0), H(0, 0, 0)}, {H(0, 0, 0), H(23, 59, 59)}},
};

const Muestra kMuestras[] = {
    {"Metropolitana", "8.28", 3, 0, {{"2.76", "1.16"}, {"2.76", "1.16"}, {"0", "1.16"}}},
    // While bono time is used the call costs nothing in the bono's own period.
    {"10DIA", "0", 0, 0, {{"0", "1.16"}, {"0", "1.16"}, {"0", "1.16"}}},
    {"50DIA", "0", 0, 0, {{"0", "1.16"}, {"0", "1.16"}, {"0", "1.16"}}},
    {"10NOCHE", "0", 0, 0, {{"2.76", "0"}, {"2.76", "0"}, {"0", "0"}}},
    {"50NOCHE", "0", 0, 0, {{"2.76", "0"}, {"2.76", "0"}, {"0", "0"}}},
    {"Provincial", "12.5", 1, 0, {{"9.89", "4.8"}, {"9.89", "4.8"}, {"0", "4.8"}}},
    {"Nacional", "12.5", 1, 0, {{"19.56", "9.45"}, {"19.56", "9.45"}, {"0", "9.45"}}},
};

} // namespace

void RellenarTarifasEjemplo(cLlamada& tabla) {
    while (tabla.Count() > 0) tabla.Delete(0);
    static constexpr const char* kDias[] = {"Semana", "Sabado", "Festivo"};
    static constexpr const char* kPeriodos[] = {"Normal", "Reducida"};
    for (const Muestra& m : kMuestras) {
        tabla.Add();
        const int p = tabla.Count() - 1;
        tabla.Valor(p, "Nombre", std::string(m.nombre));
        tabla.Valor(p, "Conexion.Importe", std::string(m.cuota));
        // The included time is stored with its minutes as hours and its seconds as minutes.
        tabla.Valor(p, "Conexion.Tiempo", FechaHora::Hora(m.incluido_min, m.incluido_s, 0));
        for (int d = 0; d < 3; ++d)
            for (int k = 0; k < 2; ++k) {
                const std::string clave = std::string(kDias[d]) + "." + kPeriodos[k] + ".";
                tabla.Valor(p, clave + "Importe", std::string(m.precios[d][k]));
                tabla.Valor(p, clave + "Inicio", kHorario[d][k].inicio);
                tabla.Valor(p, clave + "Fin", kHorario[d][k].fin);
            }
    }
}

void EscribirTarifasEjemplo(const std::filesystem::path& archivo) {
    if (std::filesystem::exists(archivo))
        throw ErrorArchivo("Ya existe un archivo de tarifas en " + archivo.string() +
                           "; no se sobrescribe.");
    cLlamada tabla(archivo);
    RellenarTarifasEjemplo(tabla);
    tabla.Save();
}

} // namespace brivalon
