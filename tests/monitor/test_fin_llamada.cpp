// The passes over the modem log at the end of a call: done, repeated while the call's section
// is still open (up to 15 s of the given clock), or given up.
//
// The test's modem log holds one call on Monday 15 March 1999: the modem in use at 10:00:00,
// connected at 10:00:30, closed at 10:05:30. The journal gives it the tariff "Plana", 6 a minute
// all day with no fee: 5 min cost 30.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/bono.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "core/festivos.h"
#include "core/llamada.h"
#include "core/texto.h"
#include "monitor/medidor.h"
#include "register/log.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"
#include "support/zona.h"

namespace brivalon {
namespace {

using namespace prueba;

const FechaHora kUso = F(1999, 3, 15, 10, 0, 0), kConecta = F(1999, 3, 15, 10, 0, 30),
                kCierre = F(1999, 3, 15, 10, 5, 30);
// When the end of the call began, by the given clock.
const FechaHora kFin = F(1999, 3, 15, 10, 5, 31);

// A modem-log line: "MM-DD-AAAA HH:MM:SS.hh - text".
std::string Linea(FechaHora t, const std::string& texto) {
    char sello[32];
    std::snprintf(sello, sizeof sello, "%02d-%02d-%04d %02d:%02d:%02d", t.Mes(), t.Dia(), t.Anio(),
                  t.Horas(), t.Minutos(), t.Segs());
    return std::string(sello) + ".12 - " + texto + "\n";
}

// The section up to the connection: the call is still up.
std::string Abierta() {
    return Linea(kUso, "Standard Modem in use.") + Linea(kUso, "Modem type: Standard Modem") +
           Linea(kUso + 2, "Dialing.") + Linea(kConecta, "Recv: CONNECT 28800");
}

std::string Cerrada() {
    return Abierta() + Linea(kCierre, "Hanging up the modem.") +
           Linea(kCierre, "Session Statistics:") +
           Linea(kCierre, "               Reads : 2048 bytes") +
           Linea(kCierre, "               Writes: 1024 bytes") +
           Linea(kCierre, "Standard Modem closed.");
}

class FinLlamada : public ::testing::Test {
protected:
    using R = PasosFinLlamada::Resultado;

    FinLlamada() {
        FijarCarpetaDatos(dir_.Ruta());
        EscribirTabla(dir_ / "Tarifas.Dat", {TarifaEjemplo(), TarifaPlana("Plana", "6")});
        log_.NombreLog(modem_);
        log_.NombreSaveLog(dir_ / "RegDat.log");
        diario_.Add(kUso, "Plana", "Ninguno", "MiProveedor");
    }
    void Escribir(const std::string& texto) const {
        std::ofstream(modem_, std::ios::binary) << texto;
    }
    R Intentar(PasosFinLlamada& pasos, int segundos) {
        return pasos.Intentar(log_, bono_, festivos_, diario_, kFin + segundos);
    }
    // The call of the test's section, priced with the journal's tariff.
    void EsperarLlamada() const {
        ASSERT_EQ(log_.Count(), 1);
        EXPECT_EQ(log_.Dia(0), F(1999, 3, 15));
        EXPECT_EQ(log_.Hora(0), H(10, 0, 30));
        EXPECT_EQ(log_.Duracion(0), "00:05:00");
        EXPECT_EQ(log_.importe(0), "30");
        EXPECT_EQ(log_.Tarifa(0), "Plana");
        EXPECT_EQ(log_.Conexion(0), "MiProveedor");
        EXPECT_FALSE(std::filesystem::exists(modem_));
        EXPECT_EQ(diario_.Count(), 0);
    }

    CarpetaTemporal dir_;
    std::filesystem::path modem_ = dir_ / "modemlog.txt";
    Log log_;
    cBono bono_;
    ListaFestivos festivos_;
    colConexion diario_;
};

TEST_F(FinLlamada, SinRegistroDelModem) {
    PasosFinLlamada pasos(kFin);
    EXPECT_EQ(Intentar(pasos, 0), R::Hecho);
    EXPECT_EQ(log_.Count(), 0);
    EXPECT_EQ(pasos.Problema(), "");
    EXPECT_EQ(diario_.Count(), 1); // no pass ran: the journal keeps the call for a later one
}

TEST_F(FinLlamada, SeccionCerrada) {
    Escribir(Cerrada());
    PasosFinLlamada pasos(kFin);
    EXPECT_EQ(Intentar(pasos, 0), R::Hecho);
    EXPECT_TRUE(pasos.UltimoPaso().exito);
    EXPECT_EQ(pasos.UltimoPaso().anadidas, 1);
    EXPECT_EQ(pasos.Problema(), "");
    EsperarLlamada();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "RegDat.log"));
}

// While the section is open (or the log is empty) the passes repeat for less than 15 s of the
// given clock; at 15 s they give up with a message and leave the log and the journal as they
// were.
TEST_F(FinLlamada, SeccionAbiertaOLogVacio) {
    for (const std::string& texto : {Abierta(), std::string()}) {
        SCOPED_TRACE(texto.empty() ? "vacio" : "abierta");
        Escribir(texto);
        PasosFinLlamada pasos(kFin);
        for (const int s : {0, 1, 14}) {
            SCOPED_TRACE(s);
            EXPECT_EQ(Intentar(pasos, s), R::Repetir);
            EXPECT_EQ(pasos.Problema(), "");
        }
        EXPECT_EQ(Intentar(pasos, 15), R::Abandonar);
        EXPECT_NE(pasos.Problema(), "");
        EXPECT_EQ(log_.Count(), 0);
        EXPECT_TRUE(std::filesystem::exists(modem_));
        EXPECT_EQ(diario_.Count(), 1);
    }
}

// The wait is real time: the clock going back an hour in autumn does not make the passes
// repeat for an hour, nor does a clock set back by hand.
TEST_F(FinLlamada, LaEsperaEsTiempoReal) {
    Escribir(Abierta());
    {
        SCOPED_TRACE("autumn back");
        const Zona zona(kMadrid);
        PasosFinLlamada pasos(F(2026, 10, 25, 2, 59, 50));
        EXPECT_EQ(pasos.Intentar(log_, bono_, festivos_, diario_, F(2026, 10, 25, 2, 59, 50)),
                  R::Repetir);
        // 14 s later, in winter time.
        EXPECT_EQ(pasos.Intentar(log_, bono_, festivos_, diario_, F(2026, 10, 25, 2, 0, 4)),
                  R::Repetir);
        EXPECT_EQ(pasos.Intentar(log_, bono_, festivos_, diario_, F(2026, 10, 25, 2, 0, 5)),
                  R::Abandonar);
    }
    {
        SCOPED_TRACE("clock set back an hour");
        PasosFinLlamada pasos(kFin);
        const int pasadas = PasosFinLlamada::kEsperaMaxima * 1000 / PasosFinLlamada::kIntervaloMs;
        for (int i = 0; i < pasadas; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Intentar(pasos, i == 0 ? 0 : -3600), R::Repetir);
        }
        EXPECT_EQ(Intentar(pasos, -3600), R::Abandonar);
    }
    EXPECT_EQ(log_.Count(), 0);
    EXPECT_TRUE(std::filesystem::exists(modem_));
}

// The live meter, priced from its own clock's stamps at the start and at the end, shows what
// the register records from the modem log's stamps, across clock changes too. "Plana" costs
// 6 a minute with no fee.
TEST_F(FinLlamada, ElMedidorMuestraLoQueSeRegistra) {
    struct Caso {
        const char* zona;
        const char* que;
        FechaHora conecta, cierre;
        const char* duracion;
        float importe;
    } casos[] = {
        {kMadrid, "autumn back: 02:50 summer to 02:10 winter", F(2026, 10, 25, 2, 50),
         F(2026, 10, 25, 2, 10), "00:20:00", 120},
        {kMadrid, "spring forward", F(2026, 3, 29, 1, 50), F(2026, 3, 29, 3, 10), "00:20:00", 120},
        {kMadrid, "across midnight on the change day", F(2026, 10, 24, 23, 50),
         F(2026, 10, 25, 3, 10), "04:20:00", 1560},
        {kMadrid, "a clock set back during the call", F(2026, 12, 14, 10, 0),
         F(2026, 12, 14, 9, 52), "00:00:00", 0},
        {kNuevaYork, "autumn back", F(2026, 11, 1, 1, 50), F(2026, 11, 1, 1, 10), "00:20:00", 120},
        {kSidney, "spring forward", F(2026, 10, 4, 1, 50), F(2026, 10, 4, 3, 10), "00:20:00", 120},
        {kUtc, "no change", F(2026, 10, 25, 2, 10), F(2026, 10, 25, 2, 50), "00:40:00", 240},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.zona) + ": " + c.que);
        const Zona zona(c.zona);
        const std::string nombre = "caso" + std::to_string(n++);
        Log log;
        log.NombreLog(dir_ / (nombre + ".txt"));
        log.NombreSaveLog(dir_ / (nombre + ".log"));
        colConexion diario;
        const FechaHora uso = c.conecta - 30;
        diario.Add(uso, "Plana", "Ninguno", "MiProveedor");
        std::ofstream(log.NombreLog(), std::ios::binary)
            << Linea(uso, "Standard Modem in use.") + Linea(uso, "Modem type: Standard Modem") +
                   Linea(uso + 2, "Dialing.") + Linea(c.conecta, "Recv: CONNECT 28800") +
                   Linea(c.cierre, "Hanging up the modem.") +
                   Linea(c.cierre, "Session Statistics:") +
                   Linea(c.cierre, "               Reads : 2048 bytes") +
                   Linea(c.cierre, "               Writes: 1024 bytes") +
                   Linea(c.cierre, "Standard Modem closed.");
        PasosFinLlamada pasos(c.cierre);
        pasos.Intentar(log, bono_, festivos_, diario, c.cierre);
        ASSERT_EQ(log.Count(), 1);

        cLlamada medidor(dir_ / "Tarifas.Dat");
        medidor.Load(); // as the meter does when it is switched on
        OpcionesMedidor opciones;
        Rearmes rearmes;
        const TickMedidor t =
            TickDelMedidor(medidor, bono_, c.conecta, c.cierre, {"MiProveedor", "Plana", "Ninguno"},
                           0, "", opciones, rearmes, "Brivalon");
        EXPECT_EQ(t.duracion_texto, c.duracion);
        EXPECT_FLOAT_EQ(medidor.importe(), c.importe);
        EXPECT_EQ(log.Duracion(0), t.duracion_texto);
        EXPECT_EQ(log.importe(0), TextoImporteCampo(medidor.importe()));
    }
}

// The driver writes the end of the section while the passes repeat: the next pass takes the
// call.
TEST_F(FinLlamada, LaSeccionSeCierraMientrasSeRepite) {
    Escribir(Abierta());
    PasosFinLlamada pasos(kFin);
    EXPECT_EQ(Intentar(pasos, 0), R::Repetir);
    EXPECT_EQ(Intentar(pasos, 3), R::Repetir);
    Escribir(Cerrada());
    EXPECT_EQ(Intentar(pasos, 4), R::Hecho);
    EXPECT_EQ(pasos.Problema(), "");
    EsperarLlamada();
}

// Failures that waiting does not mend give up at once, with the pass's own message.
TEST_F(FinLlamada, FallosQueNoSeEsperan) {
    // No log origin.
    {
        Log sin_origen;
        PasosFinLlamada pasos(kFin);
        EXPECT_EQ(pasos.Intentar(sin_origen, bono_, festivos_, diario_, kFin), R::Abandonar);
        EXPECT_EQ(pasos.UltimoPaso().fallo, PasoLog::Fallo::SinOrigen);
        EXPECT_EQ(pasos.Problema(), Log::kMensajeSinOrigen);
    }
    // The register is full: the call has no room.
    {
        for (int i = 0; i < kMaxLlamadas; ++i)
            log_.AnadirItem(F(1999, 3, 1), H(9, 0), "00:01:00", "1", 0, "Metropolitana", "antes",
                            "", 0, 0, 0);
        Escribir(Cerrada());
        PasosFinLlamada pasos(kFin);
        EXPECT_EQ(Intentar(pasos, 0), R::Abandonar);
        EXPECT_EQ(pasos.UltimoPaso().fallo, PasoLog::Fallo::RegistroLleno);
        EXPECT_NE(pasos.Problema(), "");
        EXPECT_EQ(pasos.Problema(), pasos.UltimoPaso().problema);
        EXPECT_EQ(log_.Count(), kMaxLlamadas);
        EXPECT_TRUE(std::filesystem::exists(modem_));
    }
}

} // namespace
} // namespace brivalon
