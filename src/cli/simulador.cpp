#include "cli/simulador.h"

#include <memory>

#include "cli/argumentos.h"
#include "platform/plataforma.h"
#include "platform/simulador.h"

namespace brivalon::cli {

int ComandoSimulador(const std::vector<std::string>& args, std::FILE* salida) {
    const Argumentos a = Analizar(args, {"datos"});
    const auto& p = a.posicionales;
    if (p.empty()) throw ErrorUso("Falta la orden del simulador: marcar, colgar o estado.");
    const std::string& orden = p.front();
    const size_t esperados = orden == "marcar" ? 2 : 1;
    if (orden != "marcar" && orden != "colgar" && orden != "estado")
        throw ErrorUso("Orden del simulador desconocida: «" + orden + "».");
    if (p.size() < esperados) throw ErrorUso("Falta la conexión que se ha de marcar.");
    if (p.size() > esperados) throw ErrorUso("Sobra el argumento «" + p[esperados] + "».");

    Simulador sim(CarpetaDe(a), std::make_shared<RelojSistema>());
    if (const std::string problema = sim.Problema(); !problema.empty())
        std::fprintf(stderr, "brivalon-cli: aviso: %s\n", problema.c_str());

    if (orden == "marcar") {
        const ResultadoMarcado r = sim.Marcar(p[1]);
        if (!r.iniciado) throw ErrorOperacion(r.mensaje);
        std::fprintf(salida, "Marcando «%s»...\n", p[1].c_str());
    } else if (orden == "colgar") {
        std::string problema;
        if (sim.Colgar(&problema))
            std::fputs("Línea colgada.\n", salida);
        else if (!problema.empty())
            throw ErrorOperacion(problema);
    } else {
        const auto lista = sim.Lista();
        std::fprintf(salida, "Conexiones activas: %zu\n", lista.size());
        if (!lista.empty())
            std::fprintf(salida, "StrState: %s\nEntryName: %s\nIntState: %d\n",
                         lista[0].StrState.c_str(), lista[0].EntryName.c_str(), lista[0].IntState);
    }
    return 0;
}

} // namespace brivalon::cli
