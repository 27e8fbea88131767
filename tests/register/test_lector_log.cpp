// The pass over the modem log (AnadirLog, CrearLog, LeerLog) and DateConexion.
//
// Calendar used below: 1 March 1999 is a Monday, so 15 March 1999 is a Monday and 15 April 1999
// a Thursday. Tariffs of the data folder: "Metropolitana" (weekdays normal 08:00:00-21:59:59 at
// 20 a minute, fee 10 with 1 min included), the four bono tariffs with the same schedule at no
// cost and no fee, and "Otra", 6 a minute all day with no fee (reduced all day: period kind 1).
// The pricing takes bills in odd months on the ledger's billing day, so none of the calls below
// crosses a billing-period boundary.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/bono.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "core/festivos.h"
#include "register/log.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"
#include "support/zona.h"

namespace brivalon {
namespace {

using namespace prueba;

struct Formato {
    const char* fraccion = ".12"; // hundredths, or thousandths
    const char* fin = "\n";
};

// A modem-log line: "MM-DD-AAAA HH:MM:SS", the fraction, " - " and the text.
std::string Linea(FechaHora t, std::string_view texto, const Formato& f = {}) {
    char sello[32];
    std::snprintf(sello, sizeof sello, "%02d-%02d-%04d %02d:%02d:%02d", t.Mes(), t.Dia(), t.Anio(),
                  t.Horas(), t.Minutos(), t.Segs());
    return std::string(sello) + f.fraccion + " - " + std::string(texto) + f.fin;
}

std::string Apertura(FechaHora en_uso, const Formato& f = {}) {
    return Linea(en_uso, "Standard Modem in use.", f) +
           Linea(en_uso, "Modem type: Standard Modem", f) + Linea(en_uso + 2, "Dialing.", f);
}

// One use of the modem with a connection, as the driver writes it.
std::string Seccion(FechaHora en_uso, FechaHora conexion, FechaHora cierre,
                    std::string_view leidos = "1536 bytes",
                    std::string_view escritos = "2560 bytes", const Formato& f = {}) {
    return Apertura(en_uso, f) + Linea(conexion, "Recv: CONNECT 28800", f) +
           Linea(cierre, "Hanging up the modem.", f) + Linea(cierre, "Session Statistics:", f) +
           Linea(cierre, "               Reads : " + std::string(leidos), f) +
           Linea(cierre, "               Writes: " + std::string(escritos), f) +
           Linea(cierre, "Standard Modem closed.", f);
}

// A dial that never connected.
std::string Fallida(FechaHora en_uso) {
    return Apertura(en_uso) + Linea(en_uso + 30, "Recv: NO CARRIER") +
           Linea(en_uso + 40, "Standard Modem closed.");
}

// A call still up: connected, nothing more yet.
std::string Abierta(FechaHora en_uso, FechaHora conexion) {
    return Apertura(en_uso) + Linea(conexion, "Recv: CONNECT 28800");
}

// The text with the stamp of the line that holds `que` made unreadable (its hours).
std::string Danar(std::string texto, std::string_view que) {
    const size_t en = texto.find(que);
    if (en == std::string::npos) ADD_FAILURE() << "no line holds " << que;
    const size_t linea = texto.rfind('\n', en) + 1; // npos + 1 is 0: the first line
    texto[linea + 11] = 'x';
    return texto;
}

std::string LeerBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::string Bytes(const Log::Registro& r) {
    return {reinterpret_cast<const char*>(r.data()), r.size()};
}

// The call of the reference section: the modem opened at 10:00:00, connected at 10:00:30,
// closed at 10:05:30 on Monday 15 March 1999.
const FechaHora kUso = F(1999, 3, 15, 10, 0, 0), kConecta = F(1999, 3, 15, 10, 0, 30),
                kCierre = F(1999, 3, 15, 10, 5, 30);

class LectorLog : public ::testing::Test {
protected:
    LectorLog() {
        FijarCarpetaDatos(dir_.Ruta());
        EscribirTabla(dir_ / "Tarifas.Dat",
                      {TarifaEjemplo(), Gratis("10DIA"), Gratis("50DIA"), Gratis("10NOCHE"),
                       Gratis("50NOCHE"), TarifaPlana("Otra", "6")});
        Preparar(log_);
    }
    static TarifaPrueba Gratis(std::string nombre) {
        TarifaPrueba t = TarifaSinCuota(std::move(nombre));
        for (int i = 0; i < 6; ++i) t.Precio(i, "0");
        return t;
    }
    void Preparar(Log& log) const {
        log.NombreLog(modem_);
        log.NombreSaveLog(registro_);
    }
    void Escribir(const std::string& texto) const {
        std::ofstream(modem_, std::ios::binary) << texto;
    }
    // One 10DIA bono, contracted long before the calls, with the time left.
    void UnBono(const char* resto) {
        bono_.DarAlta(0, F(1998, 1, 1));
        bono_.tiempo(bono_.Count() - 1, resto);
    }
    void Previa(Log& log) const {
        log.AnadirItem(F(1999, 3, 1), H(9, 0), "00:01:00", "1", 0, "Metropolitana", "antes", "", 0,
                       0, 0);
    }
    std::set<std::string> Nombres() const {
        std::set<std::string> r;
        for (const auto& e : std::filesystem::directory_iterator(dir_.Ruta()))
            r.insert(e.path().filename().string());
        return r;
    }

    CarpetaTemporal dir_;
    std::filesystem::path modem_ = dir_ / "modemlog.txt", registro_ = dir_ / "RegDat.log";
    Log log_;
    cBono bono_;
    ListaFestivos festivos_;
    colConexion diario_;
};

// --- Complete sections ----------------------------------------------------------------------

// One section with a journal item for its stamp, whatever the line ends and the digits after
// the seconds: one call with the journal's tariff, discount and entry; the register is saved,
// the log deleted and the journal emptied.
TEST_F(LectorLog, UnaSeccionCompletaConSuApunte) {
    UnBono("00:01:00");
    const Formato formatos[] = {{".12", "\n"}, {".12", "\r\n"}, {".123", "\n"}, {".123", "\r\n"}};
    for (const Formato& f : formatos) {
        SCOPED_TRACE(std::string(f.fraccion) + (f.fin[0] == '\r' ? " CR LF" : " LF"));
        std::filesystem::remove(registro_);
        Log log;
        Preparar(log);
        colConexion diario;
        diario.Add(kUso, "Otra", "Ninguno", "MiProveedor");
        Escribir(Seccion(kUso, kConecta, kCierre, "1536 bytes", "2560 bytes", f));

        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario);
        EXPECT_TRUE(paso.exito);
        EXPECT_EQ(paso.anadidas, 1);
        EXPECT_EQ(paso.danadas, 0);
        EXPECT_EQ(paso.problema, "");
        EXPECT_TRUE(paso.copia.empty());
        ASSERT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Dia(0), F(1999, 3, 15));
        EXPECT_EQ(log.Hora(0), H(10, 0, 30));
        EXPECT_EQ(log.Duracion(0), "00:05:00");
        EXPECT_EQ(log.importe(0), "30"); // 5 min of "Otra" at 6
        EXPECT_EQ(log.Tipo(0), 1);
        EXPECT_EQ(log.Tarifa(0), "Otra");
        EXPECT_EQ(log.Conexion(0), "MiProveedor");
        EXPECT_EQ(log.Reservada(0), "Ninguno"); // the discount, kept for repricing
        EXPECT_EQ(log.Bono(0), 0);
        EXPECT_EQ(log.Recibidos(0), 2); // 1536 / 1024 = 1.5, to even 2
        EXPECT_EQ(log.Enviados(0), 2);  // 2560 / 1024 = 2.5, to even 2
        // "Ninguno": the ledger was not charged (with it the minute of bono would be free).
        EXPECT_EQ(bono_.tiempo(0), "00:01:00");

        EXPECT_FALSE(std::filesystem::exists(modem_));
        EXPECT_EQ(diario.Count(), 0);
        EXPECT_EQ(LeerBytes(registro_), Bytes(log.RegistroEn(0)));
        // Only the locks of the pass and of the log's writers stay beside the register.
        EXPECT_EQ(Nombres(), (std::set<std::string>{"Tarifas.Dat", "RegDat.log", "Pasada.bloqueo",
                                                    "modemlog.txt.lock"}));
    }
}

// Two calls in log order; the second is priced with the bono time the first left.
TEST_F(LectorLog, DosSeccionesLaSegundaConElBonoQueDejaLaPrimera) {
    UnBono("00:03:00");
    Escribir(Seccion(kUso, kConecta, F(1999, 3, 15, 10, 2, 30)) +
             Seccion(F(1999, 3, 15, 10, 59, 50), F(1999, 3, 15, 11, 0), F(1999, 3, 15, 11, 3)));
    const PasoLog paso = log_.AnadirLog(bono_, festivos_, diario_);
    EXPECT_TRUE(paso.exito);
    ASSERT_EQ(log_.Count(), 2);
    // No journal item: "Metropolitana" with bono time. First call: 2 min, all on the bono
    // (its tariff has no fee and no cost); 1 min left.
    EXPECT_EQ(log_.Hora(0), H(10, 0, 30));
    EXPECT_EQ(log_.Duracion(0), "00:02:00");
    EXPECT_EQ(log_.importe(0), "0");
    EXPECT_EQ(log_.Bono(0), -1);
    EXPECT_EQ(log_.Tarifa(0), "");
    EXPECT_EQ(log_.Conexion(0), "");
    // Second call: 3 min, the minute left free, then 11:01:00-11:03:00 at 20 = 40 (the fee is
    // decided at the start by the bono tariff). With a full bono it would cost 0.
    EXPECT_EQ(log_.Hora(1), H(11, 0));
    EXPECT_EQ(log_.Duracion(1), "00:03:00");
    EXPECT_EQ(log_.importe(1), "40");
    EXPECT_EQ(log_.Bono(1), -1);
    EXPECT_EQ(bono_.tiempo(0), "00:00:00");
}

// A "Ninguno" call after a bono call of the same pass uses no bono time, although the pass
// prices both with one pricing object.
TEST_F(LectorLog, UnaLlamadaSinDescuentoTrasUnaConBonoNoUsaBono) {
    UnBono("10:00:00");
    const FechaHora uso2 = F(1999, 3, 15, 11, 0);
    diario_.Add(uso2, "Otra", "Ninguno", "Dos");
    Escribir(Seccion(kUso, kConecta, kCierre) + Seccion(uso2, uso2 + 30, uso2 + 330));
    ASSERT_TRUE(log_.AnadirLog(bono_, festivos_, diario_).exito);
    ASSERT_EQ(log_.Count(), 2);
    EXPECT_EQ(log_.importe(0), "0"); // on the bono, whose tariff is free
    EXPECT_EQ(log_.Bono(0), -1);
    EXPECT_EQ(log_.importe(1), "30"); // 5 min of "Otra" at 6
    EXPECT_EQ(log_.Bono(1), 0);
    EXPECT_EQ(bono_.tiempo(0), "09:55:00"); // only the first call's 5 min charged
}

// A dial that never connected, after a complete section: the section's call, and success.
TEST_F(LectorLog, UnaLlamadaFallidaTrasUnaSeccionCompleta) {
    diario_.Add(kUso, "Otra", "Ninguno", "MiProveedor");
    Escribir(Seccion(kUso, kConecta, kCierre) + Fallida(F(1999, 3, 15, 11, 0)));
    const PasoLog paso = log_.AnadirLog(bono_, festivos_, diario_);
    EXPECT_TRUE(paso.exito);
    ASSERT_EQ(log_.Count(), 1);
    EXPECT_EQ(log_.Conexion(0), "MiProveedor");
    EXPECT_FALSE(std::filesystem::exists(modem_));
    EXPECT_EQ(diario_.Count(), 0);
}

// Of two journal items with the same stamp the first is used.
TEST_F(LectorLog, ConDosApuntesDelMismoSelloValeElPrimero) {
    diario_.Add(kUso, "Otra", "Ninguno", "Primero");
    diario_.Add(kUso, "Metropolitana", "BonoNet", "Segundo");
    Escribir(Seccion(kUso, kConecta, kCierre));
    ASSERT_TRUE(log_.AnadirLog(bono_, festivos_, diario_).exito);
    ASSERT_EQ(log_.Count(), 1);
    EXPECT_EQ(log_.Conexion(0), "Primero");
    EXPECT_EQ(log_.Tarifa(0), "Otra");
    EXPECT_EQ(log_.importe(0), "30");
}

// A journal tariff that the table no longer holds prices, and is recorded, as "Metropolitana";
// the pricing must not keep the results of the call before.
TEST_F(LectorLog, UnaTarifaQueYaNoExisteEsMetropolitana) {
    const FechaHora uso2 = F(1999, 3, 15, 11, 0);
    diario_.Add(kUso, "Otra", "Ninguno", "Uno");
    diario_.Add(uso2, "Borrada", "Ninguno", "Dos");
    Escribir(Seccion(kUso, kConecta, kCierre) + Seccion(uso2, uso2 + 30, uso2 + 330));
    ASSERT_TRUE(log_.AnadirLog(bono_, festivos_, diario_).exito);
    ASSERT_EQ(log_.Count(), 2);
    EXPECT_EQ(log_.importe(0), "30");
    // 11:00:30-11:05:30: fee 10, 1 min included, 4 min at 20 = 80; 90 in all.
    EXPECT_EQ(log_.Tarifa(1), "Metropolitana");
    EXPECT_EQ(log_.importe(1), "90");
    EXPECT_EQ(log_.Tipo(1), 0);
    EXPECT_EQ(log_.Duracion(1), "00:05:00");
    EXPECT_EQ(log_.Conexion(1), "Dos");
}

// The comparison is exact: "connect" in lower or mixed case is no connection.
TEST_F(LectorLog, ConnectEnMinusculasNoEsUnaConexion) {
    for (const char* otra : {"connect", "Connect"}) {
        SCOPED_TRACE(otra);
        std::string texto = Seccion(kUso, kConecta, kCierre);
        texto.replace(texto.find("CONNECT"), 7, otra);
        Escribir(texto);
        Log log;
        Preparar(log);
        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario_);
        EXPECT_TRUE(paso.exito); // the section ended: the log is consumed
        EXPECT_EQ(log.Count(), 0);
        EXPECT_FALSE(std::filesystem::exists(modem_));
    }
}

// A connect date past the billing day in a month other than the pass's refill month refills
// the ledger before the call is priced. The first such month of a pass only becomes the
// refill month: its call is priced with the ledger as given.
TEST_F(LectorLog, LaRecargaMensualVaAntesDelPrecio) {
    bono_.DiaFactura(10);
    UnBono("00:01:00");
    Escribir(Seccion(F(1999, 3, 15, 9, 59, 50), F(1999, 3, 15, 10, 0), F(1999, 3, 15, 10, 2)) +
             Seccion(F(1999, 4, 15, 9, 59, 50), F(1999, 4, 15, 10, 0), F(1999, 4, 15, 10, 2)));
    ASSERT_TRUE(log_.AnadirLog(bono_, festivos_, diario_).exito);
    ASSERT_EQ(log_.Count(), 2);
    // March: the minute left free, then 10:01:00-10:02:00 at 20 = 20.
    EXPECT_EQ(log_.importe(0), "20");
    // April: refilled to 10 hours, 2 min free. Without the refill: fee 10 + 1 min at 20 = 30.
    EXPECT_EQ(log_.importe(1), "0");
    EXPECT_EQ(log_.Bono(1), -1);
    EXPECT_EQ(bono_.tiempo(0), "09:58:00");
}

TEST_F(LectorLog, LosBytesSeLeenEnterosYSeRedondeanAPar) {
    struct Caso {
        const char* leidos;
        const char* escritos;
        int32_t recibidos, enviados;
    } casos[] = {
        {"1536 bytes", "2560 bytes", 2, 2},             // 1.5 and 2.5, both to even 2
        {"6000000000 bytes", "3584 bytes", 5859375, 4}, // 6e9 / 1024 exactly; 3.5 to 4
        {"bytes", "1535", 0, 1},                        // no number; 1.499 to 1
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.leidos);
        Escribir(Seccion(kUso, kConecta, kCierre, c.leidos, c.escritos));
        Log log;
        Preparar(log);
        ASSERT_TRUE(log.LeerLog(bono_, festivos_, diario_).exito);
        ASSERT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Recibidos(0), c.recibidos);
        EXPECT_EQ(log.Enviados(0), c.enviados);
    }
}

// --- Failed passes --------------------------------------------------------------------------

// While the last section is open the pass fails and leaves everything as it was: the calls
// already in the register, the ledger (the complete section before would have charged it),
// the journal and the log.
TEST_F(LectorLog, UnaSeccionAbiertaNoDejaNada) {
    const std::string completa = Seccion(kUso, kConecta, kCierre);
    struct Caso {
        const char* que;
        std::string texto;
    } casos[] = {
        {"without closed", completa.substr(0, completa.rfind("03-15", completa.size() - 2))},
        {"a complete section, then an open one",
         completa + Abierta(F(1999, 3, 15, 11, 0), F(1999, 3, 15, 11, 0, 30))},
    };
    ASSERT_EQ(casos[0].texto.find("closed"), std::string::npos);
    UnBono("00:01:00");
    diario_.Add(kUso, "Metropolitana", "BonoNet", "MiProveedor");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Escribir(c.texto);
        Log log;
        Preparar(log);
        Previa(log);
        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario_);
        EXPECT_FALSE(paso.exito);
        EXPECT_EQ(paso.anadidas, 0);
        EXPECT_EQ(paso.problema, "");
        ASSERT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Conexion(0), "antes");
        EXPECT_TRUE(log.Dia(1).EsCero());
        EXPECT_EQ(bono_.tiempo(0), "00:01:00");
        EXPECT_EQ(diario_.Count(), 1);
        EXPECT_EQ(LeerBytes(modem_), c.texto);
        EXPECT_FALSE(std::filesystem::exists(registro_));
    }
}

TEST_F(LectorLog, SinLogNoHayPasada) {
    struct Caso {
        const char* que;
        std::optional<std::string> nombre; // none: NombreLog left empty
        std::optional<std::string> texto;  // none: no file
        std::string problema;
    } casos[] = {
        {"no NombreLog", std::nullopt, std::nullopt,
         "No se puede crear\r\nAun no se inicializado el origen del Log."},
        {"no log", "modemlog.txt", std::nullopt, ""},
        {"an empty log", "modemlog.txt", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        std::filesystem::remove(modem_);
        if (c.texto) Escribir(*c.texto);
        Log log;
        log.NombreSaveLog(registro_);
        if (c.nombre) log.NombreLog(dir_ / *c.nombre);
        Previa(log);
        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario_);
        EXPECT_FALSE(paso.exito);
        EXPECT_EQ(paso.problema, c.problema);
        EXPECT_EQ(log.Count(), 1);
        EXPECT_EQ(std::filesystem::exists(modem_), c.texto.has_value());
        EXPECT_FALSE(std::filesystem::exists(registro_));
    }
}

// A full register takes no call: the pass fails without touching the positions, the log stays
// and the user is told to archive. Once there is room the same log gives its calls.
TEST_F(LectorLog, UnRegistroLlenoNoPierdeElLog) {
    for (int i = 0; i < kMaxLlamadas - 1; ++i) Previa(log_);
    UnBono("00:01:00");
    diario_.Add(kUso, "Metropolitana", "BonoNet", "MiProveedor");
    const std::string texto =
        Seccion(kUso, kConecta, kCierre) +
        Seccion(F(1999, 3, 15, 11, 0), F(1999, 3, 15, 11, 0, 30), F(1999, 3, 15, 11, 1));
    Escribir(texto);

    // One slot is left: the first call fits, the second does not; both are dropped.
    const PasoLog paso = log_.AnadirLog(bono_, festivos_, diario_);
    EXPECT_FALSE(paso.exito);
    EXPECT_NE(paso.problema.find("Archive"), std::string::npos) << paso.problema;
    EXPECT_EQ(log_.Count(), kMaxLlamadas - 1);
    EXPECT_EQ(log_.Conexion(kMaxLlamadas - 2), "antes");
    EXPECT_TRUE(log_.Dia(kMaxLlamadas - 1).EsCero());
    EXPECT_EQ(bono_.tiempo(0), "00:01:00");
    EXPECT_EQ(diario_.Count(), 1);
    EXPECT_EQ(LeerBytes(modem_), texto);
    EXPECT_FALSE(std::filesystem::exists(registro_));

    log_.BorrarItem(0);
    ASSERT_TRUE(log_.AnadirLog(bono_, festivos_, diario_).exito);
    EXPECT_EQ(log_.Count(), kMaxLlamadas);
    EXPECT_EQ(log_.Conexion(kMaxLlamadas - 2), "MiProveedor");
    EXPECT_EQ(log_.Conexion(kMaxLlamadas - 1), "");
}

// --- What a pass keeps on disk --------------------------------------------------------------

// Calls are never only in memory once their log is gone: the register file is saved before the
// log is deleted, and the backup holds the register as it was before the pass.
TEST_F(LectorLog, LaPasadaGuardaElRegistroAntesDeBorrarElLog) {
    struct Caso {
        const char* que;
        bool crear;
        int llamadas;
    } casos[] = {{"AnadirLog", false, 2}, {"CrearLog", true, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Log log;
        Preparar(log);
        Previa(log);
        log.SalvarLog();
        const std::string viejo = LeerBytes(registro_);
        ASSERT_EQ(viejo.size(), 85u);
        diario_.Add(kUso, "Otra", "Ninguno", "MiProveedor");
        Escribir(Seccion(kUso, kConecta, kCierre));

        const PasoLog paso = c.crear ? log.CrearLog(bono_, festivos_, diario_)
                                     : log.AnadirLog(bono_, festivos_, diario_);
        ASSERT_TRUE(paso.exito);
        EXPECT_FALSE(std::filesystem::exists(modem_));
        EXPECT_EQ(LeerBytes(dir_ / "RegDat.bak"), viejo);
        Log leido;
        Preparar(leido);
        leido.CargarLog();
        ASSERT_EQ(leido.Count(), c.llamadas);
        EXPECT_EQ(leido.Conexion(c.llamadas - 1), "MiProveedor");
        EXPECT_EQ(LeerBytes(registro_).size(), 85u * c.llamadas);
    }
}

// When the register cannot be saved the log is not deleted, and the pass is undone.
TEST_F(LectorLog, SiNoSePuedeGuardarElLogSeQueda) {
    UnBono("00:01:00");
    diario_.Add(kUso, "Metropolitana", "BonoNet", "MiProveedor");
    const std::string texto = Seccion(kUso, kConecta, kCierre);
    Escribir(texto);
    log_.NombreSaveLog(dir_ / "no-existe" / "RegDat.log");
    Previa(log_);
    const PasoLog paso = log_.AnadirLog(bono_, festivos_, diario_);
    EXPECT_FALSE(paso.exito);
    EXPECT_FALSE(paso.problema.empty());
    EXPECT_EQ(log_.Count(), 1);
    EXPECT_EQ(bono_.tiempo(0), "00:01:00");
    EXPECT_EQ(diario_.Count(), 1);
    EXPECT_EQ(LeerBytes(modem_), texto);
}

// LeerLog is the pass alone: the calls enter the register, nothing is saved or deleted.
TEST_F(LectorLog, LeerLogNoGuardaNiBorra) {
    diario_.Add(kUso, "Otra", "Ninguno", "MiProveedor");
    const std::string texto = Seccion(kUso, kConecta, kCierre);
    Escribir(texto);
    const PasoLog paso = log_.LeerLog(bono_, festivos_, diario_);
    EXPECT_TRUE(paso.exito);
    EXPECT_EQ(log_.Count(), 1);
    EXPECT_EQ(LeerBytes(modem_), texto);
    EXPECT_FALSE(std::filesystem::exists(registro_));
    EXPECT_EQ(diario_.Count(), 0);
}

// A line whose stamp cannot be read is not used; the pass then keeps the log as a dated copy
// in the register's folder before deleting it.
TEST_F(LectorLog, UnaLineaDanadaNoSeUsaYElLogSeGuarda) {
    const std::filesystem::path spool = dir_ / "spool";
    std::filesystem::create_directory(spool);
    const FechaHora uso2 = F(1999, 3, 15, 11, 0);
    const std::string dos = Seccion(kUso, kConecta, kCierre) + Seccion(uso2, uso2 + 30, uso2 + 90);
    struct Caso {
        const char* que;
        std::string texto;
        int llamadas;
        int32_t recibidos_primera;
    } casos[] = {
        // The second section's connect time is lost: it gives no call.
        {"a CONNECT line", Danar(dos, "11:00:30.12 - Recv: CONNECT"), 1, 2},
        // Its end is lost: the section ends without a call.
        {"a closed line", Danar(dos, "11:01:30.12 - Standard Modem closed"), 1, 2},
        // A byte count on a damaged line is not taken.
        {"a Reads line", Danar(dos, "10:05:30.12 -                Reads"), 2, 0},
        // A new section starts all the same, without a journal item.
        {"an in use line", Danar(dos, "11:00:00.12 - Standard Modem in use"), 2, 2},
        // A close stamp a century after its connect time cannot be a call's end.
        {"a close stamp far off",
         [&] {
             std::string t = dos;
             t.replace(t.rfind("03-15-1999 11:01:30"), 10, "03-15-2099");
             return t;
         }(),
         1, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        std::filesystem::remove(registro_);
        std::ofstream(spool / "modemlog.txt", std::ios::binary) << c.texto;
        Log log;
        log.NombreLog(spool / "modemlog.txt");
        log.NombreSaveLog(registro_);
        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario_);
        EXPECT_TRUE(paso.exito);
        EXPECT_EQ(paso.danadas, 1);
        ASSERT_EQ(log.Count(), c.llamadas);
        EXPECT_EQ(log.Recibidos(0), c.recibidos_primera);
        EXPECT_EQ(log.Enviados(0), 2);
        EXPECT_FALSE(std::filesystem::exists(spool / "modemlog.txt"));
        ASSERT_FALSE(paso.copia.empty());
        EXPECT_EQ(paso.copia.parent_path(), dir_.Ruta());
        EXPECT_EQ(paso.copia.filename().string().rfind("modemlog-", 0), 0u);
        EXPECT_EQ(LeerBytes(paso.copia), c.texto);
        std::filesystem::remove(paso.copia);
    }
}

// --- DateConexion ---------------------------------------------------------------------------

TEST_F(LectorLog, DateConexionEsElSelloDeLaUltimaApertura) {
    const FechaHora sin_sello = FechaHora::DesdeSegundos(86400); // 1899-12-31 00:00:00
    const FechaHora actual = F(1999, 3, 15, 10, 1);
    struct Caso {
        const char* que;
        std::optional<std::string> texto; // none: no file
        FechaHora esperado;
    } casos[] = {
        {"no log", std::nullopt, sin_sello},
        {"an empty log", "", sin_sello},
        {"no in use", Linea(kUso, "Dialing.") + Linea(kConecta, "Recv: CONNECT 28800"), sin_sello},
        {"a failed dial, then the current call", Fallida(kUso) + Abierta(actual, actual + 30),
         actual},
        {"a complete section, then the current call",
         Seccion(kUso, kConecta, kCierre) + Apertura(actual), actual},
        // A hyphen before the last one of the line, or three digits after the seconds, do not
        // move the stamp: it is the start of the line.
        {"three digits after the seconds", Fallida(kUso) + Apertura(actual, {".123"}), actual},
        {"a hyphen in the modem's name",
         Fallida(kUso) + Linea(actual, "US-Robotics Sportster in use."), actual},
        {"CR LF", Apertura(kUso, {".12", "\r\n"}) + Apertura(actual, {".12", "\r\n"}), actual},
        {"a damaged stamp on that line", Danar(Fallida(kUso) + Apertura(actual), "10:01:00.12"),
         sin_sello},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        std::filesystem::remove(modem_);
        if (c.texto) Escribir(*c.texto);
        EXPECT_EQ(log_.DateConexion(), c.esperado);
    }
    Log sin_nombre;
    EXPECT_EQ(sin_nombre.DateConexion(), sin_sello);
}

// --- Repricing keeps each call's discount --------------------------------------------------

// A month of calls of every kind of discount, taken from the modem log and then repriced with
// nothing changed: every cost stays as recorded. One full 10DIA bono (10 hours).
//   15 March "Ninguno", Metropolitana 10:00:30-10:05:30: fee 10 + 4 min at 20 = 90.
//   16 March "BonoNet", Metropolitana, 5 min on the bono: 0.
//   17 March no journal item and no entry: priced with the ledger, 10 min on the bono: 0.
//   18 March "Ninguno", Otra, 5 min at 6 = 30.
// The ledger is left with 10:00:00 - 15 min = 09:45:00 after the pass and after repricing.
// The fifth call, on 19 March (a Friday) from 23:50 to 00:10 on the 20th, runs in every zone at
// the reduced 8 with no bono time: fee 10 + 19 min x 8 = 162.
TEST_F(LectorLog, RecalcularUnMesConservaLosCostesYLosDescuentos) {
    for (const char* z : {kMadrid, kNuevaYork, kSidney, kUtc}) {
        SCOPED_TRACE(z);
        const Zona zona(z);
        std::filesystem::remove(registro_);
        log_ = Log();
        Preparar(log_);
        bono_ = cBono();
        UnBono("10:00:00");
        const FechaHora dias[] = {F(1999, 3, 15), F(1999, 3, 16), F(1999, 3, 17), F(1999, 3, 18)};
        const int minutos[] = {5, 5, 10, 5};
        colConexion diario;
        diario.Add(dias[0] + 36000, "Metropolitana", "Ninguno", "Casa");
        diario.Add(dias[1] + 36000, "Metropolitana", "BonoNet", "Casa");
        diario.Add(dias[3] + 36000, "Otra", "Ninguno", "Casa");
        std::string texto;
        for (int i = 0; i < 4; ++i) {
            const FechaHora uso = dias[i] + 36000; // 10:00:00
            texto += Seccion(uso, uso + 30, uso + 30 + minutos[i] * 60);
        }
        const FechaHora noche = F(1999, 3, 19, 23, 50);
        diario.Add(noche - 30, "Metropolitana", "Ninguno", "Casa");
        texto += Seccion(noche - 30, noche, noche + 20 * 60);
        Escribir(texto);
        ASSERT_TRUE(log_.AnadirLog(bono_, festivos_, diario).exito);
        ASSERT_EQ(log_.Count(), 5);
        const char* importes[] = {"90", "0", "0", "30", "162"};
        const char* descuentos[] = {"Ninguno", "BonoNet", "", "Ninguno", "Ninguno"};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(log_.importe(i), importes[i]);
            EXPECT_EQ(log_.Reservada(i), descuentos[i]);
        }
        EXPECT_EQ(bono_.tiempo(0), "09:45:00");

        const Recalculo r = log_.ModificarLog(bono_, festivos_);
        EXPECT_EQ(r.recalculadas, 5);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(log_.importe(i), importes[i]);
            EXPECT_EQ(log_.Reservada(i), descuentos[i]);
        }
        EXPECT_EQ(bono_.tiempo(0), "09:45:00");
    }
}

// A register of an earlier version keeps no discount (the reserved field is blank): it reads
// as it was and reprices as it always has, every call with the ledger. The same four calls:
// 5 + 5 + 10 + 5 min, all on the bono at no cost, 25 min used: 09:35:00 left.
TEST_F(LectorLog, UnRegistroSinDescuentosSeRecalculaComoAntes) {
    UnBono("10:00:00");
    const FechaHora dias[] = {F(1999, 3, 15), F(1999, 3, 16), F(1999, 3, 17), F(1999, 3, 18)};
    const char* duraciones[] = {"00:05:00", "00:05:00", "00:10:00", "00:05:00"};
    const char* tarifas[] = {"Metropolitana", "Metropolitana", "", "Otra"};
    const char* recordados[] = {"90", "0", "0", "30"};
    for (int i = 0; i < 4; ++i)
        log_.AnadirItem(dias[i], H(10, 0, 30), duraciones[i], recordados[i], 0, tarifas[i], "Casa",
                        "", 0, 1, 1);
    log_.SalvarLog();
    Log leido;
    Preparar(leido);
    ASSERT_EQ(leido.CargarLog().llamadas, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(leido.importe(i), recordados[i]);
        EXPECT_EQ(leido.Reservada(i), "");
    }
    leido.ModificarLog(bono_, festivos_);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(leido.importe(i), "0");
        EXPECT_EQ(leido.Bono(i), -1);
    }
    EXPECT_EQ(bono_.tiempo(0), "09:35:00");
}

// --- Calls of 100 hours or more ------------------------------------------------------------

// The duration field holds 8 characters: a duration that fits is kept as it is; one of 100
// hours or more is kept in hours and minutes, rounded to the nearest minute (halves to even),
// and reads back as that minute.
TEST(DuracionGuardada, LasDeCienHorasOMasSeGuardanEnMinutos) {
    struct Caso {
        const char* duracion;
        const char* guardada;
        bool redondeada;
        int32_t segundos_leidos;
    } casos[] = {
        {"00:05:30", "00:05:30", false, 330},
        {"99:59:59", "99:59:59", false, 359999},
        {"100:00:00", "100:00", false, 360000},
        // 123 h 45 min 59 s: 445559 s, nearest minute 7426 (123:46): 445560 s.
        {"123:45:59", "123:46", true, 445560},
        {"123:45:29", "123:45", true, 445500},
        // Halves to even: 7425.5 min to 7426, 7426.5 min to 7426.
        {"123:45:30", "123:46", true, 445560},
        {"123:46:30", "123:46", true, 445560},
        {"1000:00:01", "1000:00", true, 3600000},
        // The longest a duration text holds: 32767:59:59 would round to 32768:00, which no
        // duration text holds, so it goes down to 32767:59 (117964740 s).
        {"32767:59:59", "32767:59", true, 117964740},
        {"-100:00:30", "-100:00", true, -360000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.duracion);
        bool redondeada = !c.redondeada;
        EXPECT_EQ(DuracionGuardada(c.duracion, redondeada), c.guardada);
        EXPECT_EQ(redondeada, c.redondeada);
        const Log::Registro r =
            Log::Componer(F(2026, 1, 5), H(10, 0), c.duracion, "1", 0, "Otra", "", "", 0, 0, 0);
        Log log;
        log.AnadirItem(F(2026, 1, 5), H(10, 0), c.duracion, "1", 0, "Otra", "", "", 0, 0, 0);
        EXPECT_EQ(Bytes(r), Bytes(log.RegistroEn(0)));
        EXPECT_EQ(cTiempo::SegundosDe(log.Duracion(0)), c.segundos_leidos);
    }
}

// A call of 123 h 45 min 59 s of real time, taken from the modem log in every zone (across a
// change of the clock where the zone has one), is recorded as 123:46, the user is told, and
// repricing prices the minute it reads back. "Otra" costs 0.1 a second, no fee: 44555.9 when
// recorded (445559 s), 44556 when repriced (445560 s).
TEST_F(LectorLog, UnaLlamadaDeMasDeCienHorasSeGuardaRedondeadaYSeAvisa) {
    struct Caso {
        const char* zona;
        FechaHora conecta, cierre;
    } casos[] = {
        // 20 October 10:00 + 123:45:59 is 25 October 13:45:59 on a clock that did not change;
        // the clock went back an hour on the 25th (an hour forward in Sydney on 4 October).
        {kMadrid, F(2026, 10, 20, 10, 0), F(2026, 10, 25, 12, 45, 59)},
        {kNuevaYork, F(2026, 10, 27, 10, 0), F(2026, 11, 1, 12, 45, 59)},
        {kSidney, F(2026, 9, 29, 10, 0), F(2026, 10, 4, 14, 45, 59)},
        {kUtc, F(2026, 10, 20, 10, 0), F(2026, 10, 25, 13, 45, 59)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.zona);
        const Zona zona(c.zona);
        std::filesystem::remove(registro_);
        Log log;
        Preparar(log);
        colConexion diario;
        diario.Add(c.conecta - 30, "Otra", "Ninguno", "Casa");
        Escribir(Seccion(c.conecta - 30, c.conecta, c.cierre));
        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario);
        ASSERT_TRUE(paso.exito);
        ASSERT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Duracion(0), "123:46  ");
        EXPECT_EQ(log.importe(0), "44555.9");
        EXPECT_NE(std::find(paso.avisos.begin(), paso.avisos.end(), AvisoRedondeadas(1)),
                  paso.avisos.end());
        Log leido;
        Preparar(leido);
        ASSERT_EQ(leido.CargarLog().llamadas, 1);
        EXPECT_EQ(cTiempo::SegundosDe(leido.Duracion(0)), 445560);
        leido.ModificarLog(bono_, festivos_);
        EXPECT_EQ(leido.importe(0), "44556");
    }
}

} // namespace
} // namespace brivalon
