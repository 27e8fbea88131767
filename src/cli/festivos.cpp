#include "cli/festivos.h"

#include <charconv>

#include "cli/argumentos.h"
#include "core/festivos.h"

namespace brivalon::cli {

namespace {

int LeerAnio(const std::string& texto) {
    int anio = 0;
    const char* fin = texto.data() + texto.size();
    const auto [p, ec] = std::from_chars(texto.data(), fin, anio);
    if (ec != std::errc() || p != fin || anio < kPrimerAnioCalendario ||
        anio > kUltimoAnioCalendario)
        throw ErrorUso("El año debe ser un número entero entre " +
                       std::to_string(kPrimerAnioCalendario) + " y " +
                       std::to_string(kUltimoAnioCalendario) + ": «" + texto + "».");
    return anio;
}

} // namespace

int ComandoFestivos(const std::vector<std::string>& args, std::FILE* salida) {
    const Argumentos a = Analizar(args, {"datos", "region"});
    if (a.posicionales.empty()) throw ErrorUso("Falta el año.");
    if (a.posicionales.size() > 1)
        throw ErrorUso("Sobra el argumento «" + a.posicionales[1] + "».");
    const int anio = LeerAnio(a.posicionales.front());

    const Region* region = nullptr;
    FiestasRegion fiestas;
    if (const std::string* nombre = a.Uno("region")) {
        const auto encontrada = BuscarRegion(*nombre);
        if (!encontrada)
            throw ErrorUso("Comunidad autónoma desconocida: «" + *nombre + "». Se conocen: " +
                           NombresDeRegiones() + " (o " + std::string(kSinRegion) + ").");
        region = *encontrada;
        fiestas = FiestasDe(region);
    } else {
        const CargaRegion carga = LeerRegion(CarpetaDe(a) / kArchivoRegion);
        if (!carga.problema.empty())
            std::fprintf(stderr, "brivalon-cli: %s\n", carga.problema.c_str());
        region = carga.region;
        fiestas = carga.fiestas; // the Easter days ticked on the "Festivos" page
    }

    for (FechaHora f : FestivosNacionales(anio, region, fiestas))
        std::fprintf(salida, "%04d-%02d-%02d\n", f.Anio(), f.Mes(), f.Dia());
    return 0;
}

} // namespace brivalon::cli
