// brivalon-ppp: the modem-log hook that pppd runs, through the scripts of /etc/ppp/ip-up.d and
// /etc/ppp/ip-down.d, as `brivalon-ppp subida` when a link comes up and `brivalon-ppp bajada`
// when it goes down (NetworkManager's dispatcher runs it the same way); pppd's plugin runs
// `brivalon-ppp fallida` for a line that answered but whose link never came up. It writes only
// into the fixed spool folder, one file per link-up.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "hook/gancho.h"
#include "platform/pppd.h"

int main(int argc, char** argv) {
    using namespace brivalon;
    const std::string fase = argc == 2 ? argv[1] : "";
    constexpr const char* kUso = "Uso: brivalon-ppp subida|bajada|fallida (lo ejecuta pppd desde "
                                 "/etc/ppp/ip-up.d y /etc/ppp/ip-down.d, y su complemento)\n";
    if (fase == "--version") {
        std::printf("brivalon-ppp %s\n", BRIVALON_VERSION);
        return 0;
    }
    if (fase == "--ayuda" || fase == "--help" || fase == "-h") {
        std::fputs(kUso, stdout);
        return 0;
    }
    if (fase != "subida" && fase != "bajada" && fase != "fallida") {
        std::fputs(kUso, stderr);
        return 2;
    }
    ::umask(027);
    EntornoGancho entorno;
    for (const char* nombre :
         {"PPP_IFACE", "PPP_TTY", "PPP_SPEED", "PPP_LOCAL", "PPP_REMOTE", "PPP_IPPARAM", "LINKNAME",
          "CALL_FILE", "CONNECTION_ID", "BYTES_SENT", "BYTES_RCVD", "PPPD_PID", "BRIVALON_CONTESTO",
          "IFNAME", "DEVICE", "SPEED", "PPPLOGNAME"})
        if (const char* v = std::getenv(nombre)) entorno[nombre] = v;
    std::filesystem::path carpeta = kCarpetaSpoolPppd;
    RaicesGancho raices;
#ifdef BRIVALON_GANCHO_PRUEBA
    // The tests' build only: the folders of a private tree, never the system's.
    const auto raiz = [](const char* nombre, std::filesystem::path& destino) {
        if (const char* v = std::getenv(nombre)) destino = v;
    };
    raiz("BRIVALON_PRUEBA_SPOOL", carpeta);
    raices.run = carpeta.parent_path() / "run"; // never the system's, even when not given
    raiz("BRIVALON_PRUEBA_RUN", raices.run);
    raiz("BRIVALON_PRUEBA_PROC", raices.proc);
    raiz("BRIVALON_PRUEBA_SYS", raices.sys);
#endif
    const ResultadoGancho r = EjecutarGancho(fase == "subida"   ? FaseGancho::Subida
                                             : fase == "bajada" ? FaseGancho::Bajada
                                                                : FaseGancho::Fallida,
                                             carpeta, entorno, std::time(nullptr), raices);
    if (!r.problema.empty()) {
        std::fprintf(stderr, "brivalon-ppp: %s.\n", r.problema.c_str());
        return 1;
    }
    return 0;
}
