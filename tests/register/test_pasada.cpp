// The pass as one step: sections with repeated or missing parts, a failed save after the log was
// taken, a log met twice, a damaged pass journal, the journal a kill or a power cut leaves in the
// pass lock file.
//
// Calls on Monday 14 December 2026 with the tariff "Otra" (6 a minute, reduced all day) through
// journal items, so each minute costs 6, and the bono tariffs free of charge.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>

#include "core/bono.h"
#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "core/festivos.h"
#include "register/lectura.h"
#include "register/log.h"
#include "support/carpeta_temporal.h"
#include "support/linea_modem.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using namespace prueba;

const FechaHora kUso = F(2026, 12, 14, 10, 0, 0), kConecta = kUso + 30, kCierre = kUso + 330;

std::string EnUso(FechaHora t = kUso) {
    return LineaModem(t, "Standard Modem in use.");
}
std::string Conecta(FechaHora t = kConecta) {
    return LineaModem(t, "Recv: CONNECT 28800");
}
std::string Estadisticas(FechaHora t = kCierre) {
    return LineaModem(t, "Session Statistics:") +
           LineaModem(t, "               Reads : 4096 bytes") +
           LineaModem(t, "               Writes: 2048 bytes");
}
std::string Cierre(FechaHora t = kCierre) {
    return LineaModem(t, "Standard Modem closed.");
}

class Pasada : public ::testing::Test {
protected:
    Pasada() {
        FijarCarpetaDatos(dir_.Ruta());
        TarifaPrueba gratis = TarifaSinCuota("10DIA");
        for (int i = 0; i < 6; ++i) gratis.Precio(i, "0");
        EscribirTabla(dir_ / "Tarifas.Dat",
                      {TarifaEjemplo(), gratis, gratis.Nombre("50DIA"), gratis.Nombre("10NOCHE"),
                       gratis.Nombre("50NOCHE"), TarifaPlana("Otra", "6")});
        Preparar(log_);
        bono_.DarAlta(0, F(2026, 12, 1));
        bono_.tiempo(0, "01:00:00");
    }
    void Preparar(Log& log) {
        log.NombreLog(modem_);
        log.NombreSaveLog(dir_ / "RegDat.log");
        log.GuardarAjustesCon([this](const cBono& b, const colConexion& d) {
            if (fallos_ajustes_ > 0) {
                --fallos_ajustes_;
                throw ErrorArchivo("No se puede escribir Varibles.Dat: disco lleno");
            }
            ++guardados_;
            guardado_bono_ = b.tiempo(0);
            guardado_diario_ = d.Count();
        });
    }
    void Escribir(const std::string& texto) const { EscribirAtomico(modem_, texto); }
    Log Leido() const {
        Log l;
        l.NombreSaveLog(dir_ / "RegDat.log");
        l.CargarLog();
        return l;
    }

    CarpetaTemporal dir_;
    fs::path modem_ = dir_ / "modemlog.txt";
    Log log_;
    cBono bono_;
    ListaFestivos festivos_;
    colConexion diario_;
    int fallos_ajustes_ = 0, guardados_ = 0, guardado_diario_ = -1;
    std::string guardado_bono_;
};

// Each keyword counts once in a section, and a section that connected and was closed is a call
// even without its statistics or its "in use" line: kept with 0 KB where the counts are missing
// (0 seconds where the times run backwards) and with the log kept as a dated copy.
TEST_F(Pasada, LasPartesRepetidasOQueFaltanDeUnaSeccion) {
    struct Caso {
        const char* que;
        std::string texto;
        const char* duracion;
        int32_t recibidos, enviados;
        bool incompleta;
    } casos[] = {
        {"complete", EnUso() + Conecta() + Estadisticas() + Cierre(), "00:05:00", 4, 2, false},
        {"two CONNECT lines: the first is the connection",
         EnUso() + Conecta() + Conecta(kConecta + 60) + Estadisticas() + Cierre(), "00:05:00", 4, 2,
         false},
        {"Writes: twice and no Reads :",
         EnUso() + Conecta() + LineaModem(kCierre, "               Writes: 2048 bytes") +
             LineaModem(kCierre, "               Writes: 9999 bytes") + Cierre(),
         "00:05:00", 0, 2, true},
        {"no statistics", EnUso() + Conecta() + Cierre(), "00:05:00", 0, 0, true},
        {"no in use line", Conecta() + Estadisticas() + Cierre(), "00:05:00", 4, 2, true},
        {"closed before it connected", EnUso() + Conecta() + Estadisticas(kUso) + Cierre(kUso),
         "00:00:00", 4, 2, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        fs::remove(dir_ / "RegDat.log");
        Escribir(c.texto);
        Log log;
        Preparar(log);
        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario_);
        ASSERT_TRUE(paso.exito) << paso.problema;
        ASSERT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Hora(0), kConecta.HoraDelDia());
        EXPECT_EQ(log.Duracion(0), c.duracion);
        EXPECT_EQ(log.Recibidos(0), c.recibidos);
        EXPECT_EQ(log.Enviados(0), c.enviados);
        EXPECT_EQ(paso.incompletas, c.incompleta ? 1 : 0);
        EXPECT_FALSE(ExisteArchivo(modem_));
        EXPECT_EQ(!paso.copia.empty(), c.incompleta);
        if (c.incompleta) {
            EXPECT_EQ(LeerArchivo(paso.copia), c.texto);
            ASSERT_EQ(paso.avisos.size(), 1u);
            EXPECT_NE(paso.avisos[0].find("0 KB"), std::string::npos) << paso.avisos[0];
            fs::remove(paso.copia);
        }
    }
}

// An open section stays open whatever its repeated lines: two CONNECT lines with the
// statistics do not add up to an end.
TEST_F(Pasada, DosConnectNoCierranUnaSeccion) {
    const std::string texto = EnUso() + Conecta() + Conecta(kConecta + 5) + Estadisticas();
    Escribir(texto);
    diario_.Add(kUso, "Otra", "Ninguno", "Casa");
    const PasoLog paso = log_.AnadirLog(bono_, festivos_, diario_);
    EXPECT_FALSE(paso.exito);
    EXPECT_EQ(paso.fallo, PasoLog::Fallo::SeccionAbierta);
    EXPECT_EQ(log_.Count(), 0);
    EXPECT_EQ(diario_.Count(), 1);
    EXPECT_EQ(LeerArchivo(modem_), texto);
    EXPECT_FALSE(ExisteArchivo(dir_ / Log::kArchivoPasada));
}

// A save that fails after the log was taken (a full disk): the calls stay taken, the pass
// journal stays, and the next pass finishes it: the calls once, the ledger charged once, the
// journal items removed once, then the log and the pass journal removed.
TEST_F(Pasada, UnGuardadoFallidoTrasTomarElLogSeTerminaEnLaPasadaSiguiente) {
    const std::string dos = EnUso() + Conecta() + Estadisticas() + Cierre() + EnUso(kUso + 3600) +
                            Conecta(kConecta + 3600) + Estadisticas(kCierre + 3600) +
                            Cierre(kCierre + 3600);
    struct Caso {
        const char* que;
        bool registro; // the register cannot be saved, else the settings
    } casos[] = {{"the settings", false}, {"the register", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        fs::remove(dir_ / "RegDat.log");
        cBono bono = bono_;
        colConexion diario;
        diario.Add(kUso, "Metropolitana", "BonoNet", "Casa");
        diario.Add(kUso + 3600, "Otra", "Ninguno", "Casa");
        Escribir(dos);
        guardados_ = 0;
        Log log;
        Preparar(log);
        if (c.registro)
            fs::create_directory(dir_ / "RegDat.log"); // nothing can be renamed over it
        else
            fallos_ajustes_ = 1;

        PasoLog paso = log.AnadirLog(bono, festivos_, diario);
        EXPECT_FALSE(paso.exito);
        EXPECT_TRUE(paso.pendiente);
        EXPECT_NE(paso.problema.find(c.registro ? "llamadas" : "bonos"), std::string::npos)
            << paso.problema;
        EXPECT_EQ(log.Count(), 2); // taken, in memory
        EXPECT_TRUE(ExisteArchivo(dir_ / Log::kArchivoPasada));
        EXPECT_TRUE(ExisteArchivo(modem_));
        EXPECT_EQ(guardados_, 0);

        // The next pass of the same process, and one of a process started afresh from the files.
        if (c.registro) fs::remove(dir_ / "RegDat.log");
        paso = log.AnadirLog(bono, festivos_, diario);
        EXPECT_FALSE(paso.exito); // nothing new: no log any more
        EXPECT_FALSE(paso.pendiente) << paso.problema;
        EXPECT_EQ(guardados_, 1);
        EXPECT_EQ(guardado_bono_, "00:55:00"); // the bono call's 5 minutes, once
        EXPECT_EQ(guardado_diario_, 0);
        EXPECT_FALSE(ExisteArchivo(modem_));
        EXPECT_FALSE(ExisteArchivo(dir_ / Log::kArchivoPasada));
        const Log leido = Leido();
        ASSERT_EQ(leido.Count(), 2);
        EXPECT_EQ(leido.importe(0), "0");
        EXPECT_EQ(leido.importe(1), "30");
    }
}

// A pass journal left by a kill is finished by a new process whose settings are still the old
// ones: the ledger is charged from there once; had the settings been saved already, it is not
// charged again.
TEST_F(Pasada, ElDiarioDeUnaPasadaCortadaSeTerminaUnaVez) {
    Escribir(EnUso() + Conecta() + Estadisticas() + Cierre());
    const auto apunte = [](colConexion& d) { d.Add(kUso, "Metropolitana", "BonoNet", "Casa"); };
    fallos_ajustes_ = 1;
    const cBono antes = bono_;
    cBono bono = bono_;
    colConexion diario;
    apunte(diario);
    ASSERT_TRUE(log_.AnadirLog(bono, festivos_, diario).pendiente);
    const std::string diario_pasada = LeerArchivo(dir_ / Log::kArchivoPasada).value();
    for (const bool ya_guardados : {false, true}) {
        SCOPED_TRACE(ya_guardados ? "settings saved before the kill" : "old settings");
        EscribirAtomico(dir_ / Log::kArchivoPasada, diario_pasada); // as the kill left it
        Log nuevo;
        Preparar(nuevo);
        nuevo.CargarLog();
        cBono b = ya_guardados ? bono : antes;
        colConexion d;
        if (!ya_guardados) apunte(d);
        const PasoLog paso = nuevo.AnadirLog(b, festivos_, d);
        EXPECT_FALSE(paso.pendiente) << paso.problema;
        EXPECT_EQ(b.tiempo(0), "00:55:00");
        EXPECT_EQ(d.Count(), 0);
        EXPECT_EQ(Leido().Count(), 1);
    }
}

// A log met again (a copy put back, a pass that could not remove it) adds and charges nothing.
TEST_F(Pasada, UnLogLeidoDosVecesNoDuplicaNiCobraDosVeces) {
    const std::string texto = EnUso() + Conecta() + Estadisticas() + Cierre();
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        Escribir(texto);
        diario_.Add(kUso, "Metropolitana", "BonoNet", "Casa");
        const PasoLog paso = log_.AnadirLog(bono_, festivos_, diario_);
        EXPECT_TRUE(paso.exito);
        EXPECT_EQ(paso.anadidas, vez == 0 ? 1 : 0);
        EXPECT_EQ(log_.Count(), 1);
        EXPECT_EQ(bono_.tiempo(0), "00:55:00");
        EXPECT_EQ(diario_.Count(), 0);
    }
}

// The same call twice in what one pass takes (a section copied into the log again, one call in
// two files of the spool) is recorded once and charges the ledger once.
TEST_F(Pasada, UnaLlamadaRepetidaEnUnaPasadaSeCobraUnaVez) {
    const std::string seccion = EnUso() + Conecta() + Estadisticas() + Cierre();
    Escribir(seccion + seccion);
    diario_.Add(kUso, "Metropolitana", "BonoNet", "Casa");
    const PasoLog paso = log_.AnadirLog(bono_, festivos_, diario_);
    EXPECT_TRUE(paso.exito) << paso.problema;
    EXPECT_EQ(paso.anadidas, 1);
    EXPECT_EQ(log_.Count(), 1);
    EXPECT_EQ(Leido().Count(), 1);
    EXPECT_EQ(bono_.tiempo(0), "00:55:00");
    EXPECT_EQ(guardado_bono_, "00:55:00");
}

// The journal of a pass under way is in the pass lock file. Whole, as a kill after the
// register's save leaves it, the next pass finishes it, charging the ledger the log's call no
// longer would (the register has it); cut short or over the tail of a longer one, as a power
// cut during its write can leave it (nothing after the journal had happened), it is kept as a
// dated copy, the user told, and the log taken as if it were not there. Either way the call is
// in the register once, the ledger charged once, the log gone and the lock file emptied.
TEST_F(Pasada, ElDiarioEnElBloqueoSeTerminaEnteroYSeDescartaCortado) {
    Escribir(EnUso() + Conecta() + Estadisticas() + Cierre());
    const auto apunte = [](colConexion& d) { d.Add(kUso, "Metropolitana", "BonoNet", "Casa"); };
    // The journal of a pass on this very log (its file, length and checksum): one whose
    // settings could not be saved keeps it, and the register; both are put back as they were.
    const cBono antes = bono_;
    {
        fallos_ajustes_ = 1;
        cBono b = bono_;
        colConexion d;
        apunte(d);
        ASSERT_TRUE(log_.AnadirLog(b, festivos_, d).pendiente);
    }
    const auto d = DiarioDeTexto(LeerArchivo(dir_ / Log::kArchivoPasada).value());
    ASSERT_TRUE(d);
    const std::string registro = LeerArchivo(dir_ / "RegDat.log").value();
    ASSERT_EQ(d->registros.size(), 1u);
    const std::string entero = TextoDiarioEnBloqueo(*d);
    DiarioPasada largo = *d;
    for (int i = 0; i < 40; ++i) largo.quitar.push_back(i);
    const std::string otro = TextoDiarioEnBloqueo(largo);
    ASSERT_GT(otro.size(), entero.size());
    ASSERT_TRUE(DiarioDeBloqueo(entero));

    struct Caso {
        const char* que;
        std::string texto;
        bool danado;
    } casos[] = {
        {"whole", entero, false},
        {"cut short", entero.substr(0, entero.size() - 3), true},
        {"without its checksum line", TextoDiario(*d), true},
        {"over a longer one's tail", entero + otro.substr(entero.size()), true},
    };
    const std::string log_texto = LeerArchivo(modem_).value();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        fs::remove(dir_ / Log::kArchivoPasada);
        // The register as the killed pass left it: with the call after its save, without it
        // when the kill fell inside the journal's write.
        if (c.danado)
            fs::remove(dir_ / "RegDat.log");
        else
            EscribirAtomico(dir_ / "RegDat.log", registro);
        for (const auto& e : fs::directory_iterator(dir_.Ruta()))
            if (e.path().filename().string().rfind("Pasada-", 0) == 0) fs::remove(e.path());
        if (!ExisteArchivo(modem_)) {
            // The journal names the log's file: the same one is put back.
            fs::rename(dir_ / "guardado.txt", modem_);
        }
        ASSERT_EQ(LeerArchivo(modem_), log_texto);
        fs::create_hard_link(modem_, dir_ / "guardado.txt");
        EscribirAtomico(dir_ / Log::kArchivoBloqueoPasada, c.texto);
        Log nuevo;
        Preparar(nuevo);
        nuevo.CargarLog();
        cBono b = antes;
        colConexion diario;
        apunte(diario);
        guardados_ = 0;
        const PasoLog paso = nuevo.AnadirLog(b, festivos_, diario);
        // Finishing the journal adds no call (the register had it) and leaves no log behind.
        if (c.danado)
            EXPECT_TRUE(paso.exito) << paso.problema;
        else
            EXPECT_EQ(paso.fallo, PasoLog::Fallo::SinLog) << paso.problema;
        EXPECT_FALSE(paso.pendiente);
        EXPECT_EQ(b.tiempo(0), "00:55:00");
        EXPECT_EQ(diario.Count(), 0);
        EXPECT_EQ(Leido().Count(), 1);
        EXPECT_FALSE(ExisteArchivo(modem_));
        EXPECT_FALSE(ExisteArchivo(dir_ / Log::kArchivoPasada));
        EXPECT_EQ(LeerArchivo(dir_ / Log::kArchivoBloqueoPasada), "");
        bool copia = false;
        for (const auto& e : fs::directory_iterator(dir_.Ruta()))
            if (e.path().filename().string().rfind("Pasada-", 0) == 0)
                copia = LeerArchivo(e.path()) == c.texto;
        EXPECT_EQ(copia, c.danado);
        EXPECT_EQ(paso.avisos.size(), c.danado ? 1u : 0u);
        if (c.danado && !paso.avisos.empty())
            EXPECT_NE(paso.avisos[0].find("dañado"), std::string::npos) << paso.avisos[0];
    }
}

// A pass journal that cannot be read is kept as a dated copy and the user told; the pass goes on.
TEST_F(Pasada, UnDiarioDePasadaDanadoSeGuardaYSeSigue) {
    EscribirAtomico(dir_ / Log::kArchivoPasada, "pasada 1\nllamada 00ff\n");
    Escribir(EnUso() + Conecta() + Estadisticas() + Cierre());
    const PasoLog paso = log_.AnadirLog(bono_, festivos_, diario_);
    EXPECT_TRUE(paso.exito);
    EXPECT_EQ(log_.Count(), 1);
    ASSERT_EQ(paso.avisos.size(), 1u);
    EXPECT_NE(paso.avisos[0].find("dañado"), std::string::npos);
    EXPECT_FALSE(ExisteArchivo(dir_ / Log::kArchivoPasada));
    bool copia = false;
    for (const auto& e : fs::directory_iterator(dir_.Ruta()))
        copia |= e.path().filename().string().rfind("Pasada-", 0) == 0;
    EXPECT_TRUE(copia);
}

// A one-file log that is not a regular file is never read or removed, and never blocks.
TEST_F(Pasada, UnLogQueNoEsUnArchivoNormalNoSeLeeNiSeBorra) {
    const fs::path otro = dir_ / "otro.txt";
    Escribir(EnUso() + Conecta() + Estadisticas() + Cierre());
    EscribirAtomico(otro, EnUso() + Conecta() + Estadisticas() + Cierre());
    struct Caso {
        const char* que;
        std::function<void()> crear;
        const char* motivo;
    } casos[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(modem_.c_str(), 0600), 0); }, "no es un archivo"},
        {"a symlink", [&] { fs::create_symlink(otro, modem_); }, "enlace simbólico"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        fs::remove(modem_);
        c.crear();
        const PasoLog paso = log_.AnadirLog(bono_, festivos_, diario_);
        EXPECT_FALSE(paso.exito);
        EXPECT_NE(paso.problema.find(c.motivo), std::string::npos) << paso.problema;
        EXPECT_EQ(log_.Count(), 0);
        EXPECT_TRUE(fs::exists(fs::symlink_status(modem_)));
        EXPECT_TRUE(ExisteArchivo(otro));
    }
}

} // namespace
} // namespace brivalon
