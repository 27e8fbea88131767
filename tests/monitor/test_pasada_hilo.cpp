// The pass at a call's end on a thread of its own: it works on copies, and what it did is taken
// back on the caller's thread. What it leaves on disk and in memory is what the same pass run
// on the caller's thread leaves, and changes made meanwhile to the register, the ledger or the
// journal are kept.
//
// The modem log holds one call on Monday 14 December 2026, 10:00:30 to 10:05:30, from the entry
// "Casa" whose journal item prices it with "Metropolitana" on the 10DIA bono.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/bono.h"
#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "monitor/pasada_hilo.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "support/carpeta_temporal.h"
#include "support/linea_modem.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using namespace prueba;

const FechaHora kUso = F(2026, 12, 14, 10, 0, 0), kConecta = F(2026, 12, 14, 10, 0, 30),
                kCierre = F(2026, 12, 14, 10, 5, 30);

std::string Seccion() {
    return LineaModem(kUso, "Standard Modem in use.") +
           LineaModem(kConecta, "Recv: CONNECT 28800") +
           LineaModem(kCierre, "Hanging up the modem.") +
           LineaModem(kCierre, "Session Statistics:") +
           LineaModem(kCierre, "               Reads : 2048 bytes") +
           LineaModem(kCierre, "               Writes: 1024 bytes") +
           LineaModem(kCierre, "Standard Modem closed.");
}

// A data folder with a register of two earlier calls, the settings (a 10DIA bono, the
// assignment) and the journal item of the call; the register loaded as the meter loads it.
struct Carpeta {
    CarpetaTemporal dir;
    Ajustes ajustes;
    cBono bono;
    colConexion diario;
    Log log;
    Carpeta() {
        FijarCarpetaDatos(dir.Ruta());
        // The bono tariffs in the places of the bono types, after the default one.
        EscribirTabla(dir / "Tarifas.Dat",
                      {TarifaEjemplo(), TarifaSinCuota("10DIA"), TarifaSinCuota("50DIA"),
                       TarifaSinCuota("10NOCHE"), TarifaSinCuota("50NOCHE")});
        ajustes.asignaciones.Anadir(Asignacion{"Casa", "Metropolitana", "BonoNet"});
        bono.DarAlta(0, F(2026, 12, 1));
        bono.tiempo(0, "02:00:00");
        diario.Add(kUso, "Metropolitana", "BonoNet", "Casa");
        SalvarAjustes(dir / "Varibles.Dat", ajustes, bono, diario);
        Log previo;
        previo.NombreSaveLog(dir / "RegDat.log");
        for (int k = 1; k <= 2; ++k)
            previo.AnadirItem(F(2026, 12, k), H(9, 0, 0), "00:01:00", "6", 0, "Metropolitana",
                              "Antes", "", 0, 1, 1);
        previo.SalvarLog();
        previo.SalvarLog();
        EscribirAtomico(dir / "modemlog.txt", Seccion());
        log.NombreSaveLog(dir / "RegDat.log");
        log.NombreLog(dir / "modemlog.txt");
        log.CargarLog();
        log.Asignaciones(&ajustes.asignaciones);
        log.GuardarAjustesCon([this](const cBono& b, const colConexion& d) {
            SalvarAjustes(dir / "Varibles.Dat", ajustes, b, d);
        });
    }
    std::string Archivo(const char* n) const { return LeerArchivo(dir / n).value_or(""); }
};

TEST(PasadaEnHilo, DejaLoMismoQueLaPasadaEnElHiloPropio) {
    // What the pass leaves when run on the caller's thread.
    Carpeta ref;
    ASSERT_TRUE(ref.log.AnadirLog(ref.bono, ref.ajustes.festivos, ref.diario).exito);
    ASSERT_EQ(ref.log.Count(), 3);
    ASSERT_EQ(ref.diario.Count(), 0);
    ASSERT_NE(ref.bono.tiempo(0), "02:00:00") << "the call is on the bono";

    struct Caso {
        const char* que;
        std::function<void(Carpeta&)> mientras; // done while the pass runs
        int llamadas;                           // in memory afterwards
        int diario;                             // journal items afterwards
        bool mismo_libro;                       // the ledger is the one the pass left
    } casos[] = {
        {"nothing changes meanwhile", [](Carpeta&) {}, 3, 0, true},
        {"a call removed from the register meanwhile", [](Carpeta& c) { c.log.BorrarItem(0); }, 2,
         0, true},
        {"a new call's journal item added meanwhile",
         [](Carpeta& c) {
             c.diario.Add(F(2026, 12, 14, 11, 0, 0), "Metropolitana", "Ninguno", "Casa");
         },
         3, 1, true},
        {"the ledger changed meanwhile", [](Carpeta& c) { c.bono.DarAlta(2, F(2026, 12, 10)); }, 3,
         0, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Carpeta d;
        PasadaEnHilo pasada(d.log, d.bono, d.ajustes, d.diario, d.dir / "Varibles.Dat", {});
        c.mientras(d);
        const PasoLog paso = pasada.Adoptar(d.log, d.bono, d.diario);
        EXPECT_TRUE(paso.exito) << paso.problema;
        EXPECT_EQ(paso.anadidas, 1);
        EXPECT_TRUE(pasada.Terminada());
        // On disk: the same register, backup and settings; no log, no journal.
        EXPECT_EQ(d.Archivo("RegDat.log"), ref.Archivo("RegDat.log"));
        EXPECT_EQ(d.Archivo("RegDat.bak"), ref.Archivo("RegDat.bak"));
        EXPECT_EQ(d.Archivo("Varibles.Dat"), ref.Archivo("Varibles.Dat"));
        EXPECT_EQ(pasada.AjustesGuardados(), ref.Archivo("Varibles.Dat"));
        EXPECT_FALSE(ExisteArchivo(d.dir / "modemlog.txt"));
        EXPECT_FALSE(ExisteArchivo(d.dir / Log::kArchivoPasada));
        // In memory: the pass's call at the end, the changes made meanwhile kept.
        ASSERT_EQ(d.log.Count(), c.llamadas);
        EXPECT_EQ(d.log.Conexion(d.log.Count() - 1), "Casa");
        EXPECT_EQ(d.diario.Count(), c.diario);
        // The ledger charged once, unless it changed meanwhile: then it keeps that change.
        EXPECT_EQ(d.bono.tiempo(0), c.mismo_libro ? ref.bono.tiempo(0) : "02:00:00");
        EXPECT_EQ(d.bono.Count(), c.mismo_libro ? 1 : 2);
        // Saved now, the register in memory is the file.
        d.log.GuardarNuevas();
        std::string memoria;
        for (int i = 0; i < d.log.Count(); ++i)
            memoria += std::string(reinterpret_cast<const char*>(d.log.RegistroEn(i).data()),
                                   kBytesLlamada);
        EXPECT_EQ(d.Archivo("RegDat.log"), memoria);
    }
}

} // namespace
} // namespace brivalon
