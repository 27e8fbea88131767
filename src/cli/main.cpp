// brivalon-cli: the headless front end of the meter. Messages go to standard error in Spanish;
// exit code 2 for bad arguments, 1 for a failed operation.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/argumentos.h"
#include "cli/festivos.h"
#include "cli/precio.h"
#include "cli/registro.h"
#include "cli/simulador.h"
#include "core/errores.h"

namespace {

constexpr const char* kUso =
    "Uso:\n"
    "  brivalon-cli precio [--datos DIR] [--tarifa NOMBRE] [--festivos AAAA-MM-DD,...]\n"
    "                      [--bono TIPO:RESTANTE]... [--dia-factura N] [--per-factura 1|2]\n"
    "                      INICIO FIN\n"
    "  brivalon-cli precio --lote FICHERO [las mismas opciones]\n"
    "  brivalon-cli tarifas [--datos DIR]\n"
    "  brivalon-cli tarifas --ejemplo DIR\n"
    "  brivalon-cli registro [--datos DIR] [--formato csv|json]\n"
    "  brivalon-cli leer-log [--datos DIR] [--log FICHERO] [--prueba]\n"
    "  brivalon-cli recalcular [--datos DIR]\n"
    "  brivalon-cli ajustes [--datos DIR]\n"
    "  brivalon-cli festivos AÑO [--region NOMBRE] [--datos DIR]\n"
    "  brivalon-cli simulador marcar ENTRADA | colgar | estado [--datos DIR]\n"
    "  brivalon-cli --ayuda | --version\n"
    "\n"
    "INICIO y FIN se escriben \"AAAA-MM-DD HH:MM:SS\". Cada línea del lote es\n"
    "INICIO;FIN[;TARIFA]; FICHERO - es la entrada estándar.\n"
    "Sin --log, leer-log lee el registro del módem que usa el medidor.\n"
    "leer-log termina con 3 cuando el registro del módem no se ha podido leer entero\n"
    "(se conserva y no se escribe nada).\n"
    "Mientras el medidor está en marcha con la carpeta de datos, leer-log (sin --prueba)\n"
    "y recalcular no cambian nada y terminan con 4: el medidor guarda el registro y los\n"
    "ajustes, y añade cada llamada él mismo al colgar.\n"
    "festivos escribe los festivos nacionales del año (AAAA-MM-DD, uno por línea) y el\n"
    "de Semana Santa o Pascua de la comunidad autónoma: la de --region o la guardada.\n";

} // namespace

int main(int argc, char** argv) {
    using namespace brivalon::cli;
    std::vector<std::string> args(argv + (argc > 1 ? 2 : argc), argv + argc);
    const std::string orden = argc > 1 ? argv[1] : "";
    try {
        if (orden == "precio") return ComandoPrecio(args, stdout);
        if (orden == "tarifas") return ComandoTarifas(args, stdout);
        if (orden == "registro") return ComandoRegistro(args, stdout);
        if (orden == "leer-log") return ComandoLeerLog(args, stdout);
        if (orden == "recalcular") return ComandoRecalcular(args, stdout);
        if (orden == "ajustes") return ComandoAjustes(args, stdout);
        if (orden == "festivos") return ComandoFestivos(args, stdout);
        if (orden == "simulador") return ComandoSimulador(args, stdout);
        if (orden == "--ayuda" || orden == "-h" || orden == "--help") {
            std::fputs(kUso, stdout);
            return 0;
        }
        if (orden == "--version") {
            std::printf("brivalon-cli %s\n", BRIVALON_VERSION);
            return 0;
        }
        if (orden.empty()) throw ErrorUso("Falta la orden.");
        throw ErrorUso("Orden desconocida: «" + orden + "».");
    } catch (const ErrorUso& e) {
        std::fprintf(stderr, "brivalon-cli: %s\n\n%s", e.what(), kUso);
        return 2;
    } catch (const ErrorOperacion& e) {
        std::fprintf(stderr, "brivalon-cli: %s\n", e.what());
        return 1;
    } catch (const brivalon::ErrorArchivo& e) {
        std::fprintf(stderr, "brivalon-cli: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brivalon-cli: error: %s\n", e.what());
        return 1;
    }
}
