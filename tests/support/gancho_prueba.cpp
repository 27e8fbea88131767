// A stand-in for the root hook program in the tests of the scripts that call it: the same hook
// code, run with the same environment, writing into the folder named by BRIVALON_SPOOL_PRUEBA
// instead of the system's spool folder. Never installed.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "hook/gancho.h"

int main(int argc, char** argv) {
    using namespace brivalon;
    const std::string fase = argc == 2 ? argv[1] : "";
    const char* carpeta = std::getenv("BRIVALON_SPOOL_PRUEBA");
    if ((fase != "subida" && fase != "bajada") || !carpeta) {
        std::fputs("Uso: BRIVALON_SPOOL_PRUEBA=CARPETA gancho_prueba subida|bajada\n", stderr);
        return 2;
    }
    EntornoGancho entorno;
    for (const char* nombre :
         {"PPP_IFACE", "PPP_TTY", "PPP_SPEED", "PPP_LOCAL", "PPP_REMOTE", "PPP_IPPARAM", "LINKNAME",
          "CONNECT_TIME", "BYTES_SENT", "BYTES_RCVD", "PPPD_PID", "IFNAME", "DEVICE", "SPEED"})
        if (const char* v = std::getenv(nombre)) entorno[nombre] = v;
    const ResultadoGancho r =
        EjecutarGancho(fase == "subida" ? FaseGancho::Subida : FaseGancho::Bajada, carpeta, entorno,
                       std::time(nullptr));
    if (!r.problema.empty()) {
        std::fprintf(stderr, "gancho_prueba: %s.\n", r.problema.c_str());
        return 1;
    }
    return 0;
}
