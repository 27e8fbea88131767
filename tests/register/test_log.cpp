// The call register Log: records by position, the register file RegDat.log with its backup, and
// the repricing of every call.
//
// Calendar used below: 1 March 1999 is a Monday, so 15 March 1999 is a Monday and 15 April 1999
// a Thursday. In the register file a date is an OLE day number: 1 January 1999 is day 36161
// (1 January 2000 is 36526, 365 days later), so 15 March 1999 is 36161 + 31 + 28 + 14 = 36234.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/bono.h"
#include "core/carpeta.h"
#include "core/errores.h"
#include "core/festivos.h"
#include "register/log.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"
#include "support/zona.h"

namespace brivalon {
namespace {

using namespace prueba;

// One 85-byte record laid out by hand, field by field, as the file holds it.
std::string Crudo(double dia, double hora, std::string_view duracion, std::string_view importe,
                  uint8_t tipo, std::string_view tarifa, std::string_view conexion,
                  std::string_view reservada, int16_t bono, int32_t recibidos, int32_t enviados,
                  char relleno = ' ') {
    std::string r(85, '\0');
    auto texto = [&](size_t en, size_t ancho, std::string_view t) {
        std::string campo(t.substr(0, std::min(t.size(), ancho)));
        campo.resize(ancho, relleno);
        std::memcpy(r.data() + en, campo.data(), ancho);
    };
    std::memcpy(r.data(), &dia, 8);
    std::memcpy(r.data() + 8, &hora, 8);
    texto(16, 8, duracion);
    texto(24, 8, importe);
    r[32] = static_cast<char>(tipo);
    texto(33, 16, tarifa);
    texto(49, 16, conexion);
    texto(65, 10, reservada);
    std::memcpy(r.data() + 75, &bono, 2);
    std::memcpy(r.data() + 77, &recibidos, 4);
    std::memcpy(r.data() + 81, &enviados, 4);
    return r;
}

// 15 March 1999 at 10:00:30 (36030 seconds into the day).
constexpr double kDia15Marzo = 36234.0;
constexpr double kHora100030 = 36030.0 / 86400.0;

std::string Bytes(const Log::Registro& r) {
    return {reinterpret_cast<const char*>(r.data()), r.size()};
}

std::string LeerBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void EscribirBytes(const std::filesystem::path& p, const std::string& datos) {
    std::ofstream(p, std::ios::binary) << datos;
}

std::set<std::string> Nombres(const std::filesystem::path& carpeta) {
    std::set<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(carpeta))
        r.insert(e.path().filename().string());
    return r;
}

// A call with only the fields a test looks at.
void Llamada(Log& log, std::string_view conexion, std::string_view duracion = "00:01:00") {
    log.AnadirItem(F(1999, 3, 15), H(10, 0, 30), duracion, "1", 0, "Metropolitana", conexion, "", 0,
                   0, 0);
}

class Registro : public ::testing::Test {
protected:
    Registro() {
        FijarCarpetaDatos(dir_.Ruta());
        log_.NombreSaveLog(archivo_);
    }

    CarpetaTemporal dir_;
    std::filesystem::path archivo_ = dir_ / "RegDat.log", copia_ = dir_ / "RegDat.bak";
    Log log_;
};

// --- Records by position --------------------------------------------------------------------

TEST_F(Registro, AnadirItemGuardaCadaCampoEnSuAnchura) {
    log_.AnadirItem(F(1999, 3, 15), H(10, 0, 30), "00:05:00", "12.5", 1, "Metropolitana",
                    "ABCDEFGHIJKLMNOPQRST", "12345678901", -1, 2, 70000);
    // A short duration is padded and read back as stored; the accented entry name takes one
    // byte per character.
    log_.AnadirItem(F(1999, 3, 15), H(10, 0, 30), "5:00", " 7 ", 0, "Otra", "Telefónica", "", 0, -3,
                    0);
    ASSERT_EQ(log_.Count(), 2);

    EXPECT_EQ(log_.Dia(0), F(1999, 3, 15));
    EXPECT_EQ(log_.Hora(0), H(10, 0, 30));
    EXPECT_EQ(log_.Duracion(0), "00:05:00");
    EXPECT_EQ(log_.importe(0), "12.5");
    EXPECT_EQ(log_.Tipo(0), 1);
    EXPECT_EQ(log_.Tarifa(0), "Metropolitana");
    EXPECT_EQ(log_.Conexion(0), "ABCDEFGHIJKLMNOP"); // 20 characters stored as the first 16
    EXPECT_EQ(log_.Reservada(0), "1234567890");      // 11 characters stored as the first 10
    EXPECT_EQ(log_.Bono(0), -1);
    EXPECT_EQ(log_.Recibidos(0), 2);
    EXPECT_EQ(log_.Enviados(0), 70000);
    EXPECT_EQ(Bytes(log_.RegistroEn(0)),
              Crudo(kDia15Marzo, kHora100030, "00:05:00", "12.5", 1, "Metropolitana",
                    "ABCDEFGHIJKLMNOP", "1234567890", -1, 2, 70000));

    EXPECT_EQ(log_.Duracion(1), "5:00    ");
    EXPECT_EQ(log_.importe(1), "7");
    EXPECT_EQ(log_.Conexion(1), "Telefónica");
    EXPECT_EQ(log_.Recibidos(1), -3);
    EXPECT_EQ(Bytes(log_.RegistroEn(1)), Crudo(kDia15Marzo, kHora100030, "5:00", " 7 ", 0, "Otra",
                                               "Telef\xF3nica", "", 0, -3, 0));
}

// Positions 0 to Count read; Count reads the spare slot, an empty record; the rest throw.
TEST_F(Registro, LaPosicionCountEsElHuecoYLasDemasFueraSonError) {
    Llamada(log_, "A");
    Llamada(log_, "B");
    const std::vector<std::function<void(int)>> lecturas = {
        [&](int i) { log_.Dia(i); },      [&](int i) { log_.Hora(i); },
        [&](int i) { log_.Duracion(i); }, [&](int i) { log_.importe(i); },
        [&](int i) { log_.Tipo(i); },     [&](int i) { log_.Tarifa(i); },
        [&](int i) { log_.Conexion(i); }, [&](int i) { log_.Reservada(i); },
        [&](int i) { log_.Bono(i); },     [&](int i) { log_.Recibidos(i); },
        [&](int i) { log_.Enviados(i); }, [&](int i) { log_.RegistroEn(i); },
    };
    for (size_t k = 0; k < lecturas.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_THROW(lecturas[k](-1), ErrorIndice);
        EXPECT_THROW(lecturas[k](3), ErrorIndice);
        EXPECT_NO_THROW(lecturas[k](2));
    }
    EXPECT_TRUE(log_.Dia(2).EsCero());
    EXPECT_TRUE(log_.Hora(2).EsCero());
    EXPECT_EQ(log_.Duracion(2), "        ");
    EXPECT_EQ(log_.Tarifa(2), "");
    EXPECT_EQ(log_.Conexion(2), "");
    EXPECT_EQ(log_.Bono(2), 0);
    EXPECT_EQ(log_.Recibidos(2), 0);

    // A new register holds only the spare slot.
    const Log nuevo;
    EXPECT_EQ(nuevo.Count(), 0);
    EXPECT_TRUE(nuevo.NombreLog().empty());
    EXPECT_TRUE(nuevo.NombreSaveLog().empty());
    EXPECT_TRUE(nuevo.Dia(0).EsCero());
    EXPECT_THROW(nuevo.Dia(1), ErrorIndice);
}

TEST_F(Registro, BorrarItemQuitaUnaLlamadaDentroDeLosLimites) {
    struct Caso {
        int posicion;
        std::vector<std::string> quedan;
    } casos[] = {
        {3, {"A", "B", "C"}},  // Count: nothing happens
        {-1, {"A", "B", "C"}}, // nothing happens
        {4, {"A", "B", "C"}},  {0, {"B", "C"}}, {1, {"A", "C"}}, {2, {"A", "B"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.posicion);
        Log log;
        for (const char* n : {"A", "B", "C"}) Llamada(log, n);
        log.BorrarItem(c.posicion);
        ASSERT_EQ(log.Count(), static_cast<int>(c.quedan.size()));
        for (int i = 0; i < log.Count(); ++i) EXPECT_EQ(log.Conexion(i), c.quedan[i]);
        // The former last call's position is the spare slot again, empty.
        EXPECT_EQ(log.Conexion(log.Count()), "");
        EXPECT_TRUE(log.Dia(log.Count()).EsCero());
    }

    Log una;
    Llamada(una, "A");
    una.BorrarItem(0);
    EXPECT_EQ(una.Count(), 0);
    EXPECT_TRUE(una.Dia(0).EsCero());

    Log varias;
    for (const char* n : {"A", "B"}) Llamada(varias, n);
    varias.BorrarLog();
    EXPECT_EQ(varias.Count(), 0);
}

TEST_F(Registro, TotalDuracionSumaLasDuraciones) {
    EXPECT_EQ(log_.TotalDuracion(), "00:00:00");
    Llamada(log_, "A", "01:59:30");
    Llamada(log_, "B", "00:00:45");
    Llamada(log_, "C", "23:00:00");
    // 1:59:30 + 0:00:45 + 23:00:00 = 25:00:15, past a day.
    EXPECT_EQ(log_.TotalDuracion(), "25:00:15");
    log_.BorrarItem(2);
    EXPECT_EQ(log_.TotalDuracion(), "02:00:15");
}

// --- The register file ----------------------------------------------------------------------

// A file written by hand, with padding that this program would not write (NULs) and a byte
// outside ASCII, loads as its calls and is written back byte for byte.
TEST_F(Registro, UnArchivoDeNRegistrosVuelveIgualByteAByte) {
    const std::string original =
        Crudo(kDia15Marzo, kHora100030, "00:05:00", "90", 0, "Metropolitana", "Telef\xF3nica", "",
              -1, 2, 3) +
        Crudo(kDia15Marzo + 1, 0.5, "01:00:00", "12.25", 200, "Otra", "B", "reservado", 0,
              123456789, -1, '\0') +
        Crudo(kDia15Marzo + 31, 0.75, "00:00:01", "0", 1, "", "", "", 0, 0, 0);
    EscribirBytes(archivo_, original);

    const CargaLog carga = log_.CargarLog();
    EXPECT_EQ(carga.llamadas, 3);
    EXPECT_EQ(carga.bytes_sobrantes, 0u);
    ASSERT_EQ(log_.Count(), 3);
    EXPECT_EQ(log_.Dia(0), F(1999, 3, 15));
    EXPECT_EQ(log_.Hora(0), H(10, 0, 30));
    EXPECT_EQ(log_.Conexion(0), "Telefónica");
    EXPECT_EQ(log_.Bono(0), -1);
    EXPECT_EQ(log_.Dia(1), F(1999, 3, 16));
    EXPECT_EQ(log_.Hora(1), H(12, 0));
    EXPECT_EQ(log_.importe(1), "12.25");
    EXPECT_EQ(log_.Tipo(1), 200);
    EXPECT_EQ(log_.Reservada(1), "reservado");
    EXPECT_EQ(log_.Recibidos(1), 123456789);
    EXPECT_EQ(log_.Enviados(1), -1);
    EXPECT_EQ(log_.Dia(2), F(1999, 4, 15));

    log_.SalvarLog();
    EXPECT_EQ(LeerBytes(archivo_), original);
    EXPECT_EQ(LeerBytes(copia_), original);
}

// The new file is written beside the old one and renamed over it: the old file's contents stay
// intact under another link, and no temporary file is left behind.
TEST_F(Registro, SalvarLogSustituyeElArchivoSinEscribirEncima) {
    const std::string viejo =
        Crudo(kDia15Marzo, kHora100030, "00:05:00", "90", 0, "M", "A", "", 0, 0, 0) +
        Crudo(kDia15Marzo, kHora100030, "00:05:00", "90", 0, "M", "B", "", 0, 0, 0);
    EscribirBytes(archivo_, viejo);
    std::filesystem::create_hard_link(archivo_, dir_ / "enlace");
    log_.CargarLog();
    Llamada(log_, "C");
    log_.SalvarLog();

    const std::string nuevo = LeerBytes(archivo_);
    ASSERT_EQ(nuevo.size(), 3 * 85u);
    EXPECT_EQ(nuevo.substr(0, 170), viejo);
    EXPECT_EQ(nuevo.substr(170), Bytes(log_.RegistroEn(2)));
    EXPECT_EQ(LeerBytes(dir_ / "enlace"), viejo);
    EXPECT_EQ(LeerBytes(copia_), viejo);
    EXPECT_EQ(Nombres(dir_.Ruta()), (std::set<std::string>{"RegDat.log", "RegDat.bak", "enlace"}));
}

TEST_F(Registro, UnRegistroVacioNoDejaArchivoSoloLaCopia) {
    const std::string viejo =
        Crudo(kDia15Marzo, kHora100030, "00:05:00", "90", 0, "M", "A", "", 0, 0, 0);
    EscribirBytes(archivo_, viejo);
    log_.SalvarLog(); // the register was never loaded: it is empty
    EXPECT_FALSE(std::filesystem::exists(archivo_));
    EXPECT_EQ(LeerBytes(copia_), viejo);

    // Without a file there is nothing to keep and nothing is written.
    CarpetaTemporal otra;
    Log vacio;
    vacio.NombreSaveLog(otra / "RegDat.log");
    vacio.SalvarLog();
    EXPECT_TRUE(std::filesystem::is_empty(otra.Ruta()));
}

TEST_F(Registro, CargarLogTomaLosRegistrosCompletosHastaElDiaCero) {
    const std::string a = Crudo(kDia15Marzo, kHora100030, "00:01:00", "1", 0, "M", "A", "", 0, 0,
                                0),
                      b = Crudo(kDia15Marzo, kHora100030, "00:01:00", "1", 0, "M", "B", "", 0, 0,
                                0),
                      cero = Crudo(0.0, kHora100030, "00:01:00", "1", 0, "M", "X", "", 0, 0, 0);
    struct Caso {
        const char* que;
        std::optional<std::string> archivo;
        std::vector<std::string> llamadas;
        size_t sobrantes;
        int tras_fin = 0; // calls after the day-0 record, kept in the dated copy
    } casos[] = {
        {"no file", std::nullopt, {}, 0},
        {"an empty file", std::string(), {}, 0},
        {"day 0 in the middle ends the data", a + cero + b, {"A"}, 0, 1},
        {"day 0 first", cero + a, {}, 0, 1},
        {"zero padding after the data", a + cero + cero, {"A"}, 0, 0},
        {"a partial last record", a + b + b.substr(0, 40), {"A", "B"}, 40},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        std::filesystem::remove(archivo_);
        if (c.archivo) EscribirBytes(archivo_, *c.archivo);
        Log log;
        log.NombreSaveLog(archivo_);
        Llamada(log, "antes"); // replaced by the file's contents
        const CargaLog carga = log.CargarLog();
        ASSERT_EQ(log.Count(), static_cast<int>(c.llamadas.size()));
        EXPECT_EQ(carga.llamadas, log.Count());
        EXPECT_EQ(carga.bytes_sobrantes, c.sobrantes);
        EXPECT_EQ(carga.tras_fin, c.tras_fin);
        for (int i = 0; i < log.Count(); ++i) EXPECT_EQ(log.Conexion(i), c.llamadas[i]);
        EXPECT_TRUE(log.Dia(log.Count()).EsCero());
        // A file cut inside a record, or with calls after the day-0 record, stays, whole, under
        // a dated name before the next save.
        EXPECT_EQ(carga.copia.empty(), c.sobrantes == 0 && c.tras_fin == 0);
        if (!carga.copia.empty()) {
            EXPECT_EQ(LeerBytes(carga.copia), *c.archivo);
            std::filesystem::remove(carga.copia);
        }
        EXPECT_EQ(std::filesystem::exists(archivo_), c.archivo.has_value());
    }
}

// An empty NombreSaveLog stands for RegDat.log of the data folder, and is set to it.
TEST_F(Registro, SinNombreElArchivoEsRegDatDeLaCarpetaDeDatos) {
    Log log;
    Llamada(log, "A");
    log.SalvarLog();
    EXPECT_EQ(log.NombreSaveLog(), dir_ / "RegDat.log");
    EXPECT_EQ(log.NombreCopia(), dir_ / "RegDat.bak");
    EXPECT_EQ(LeerBytes(archivo_), Bytes(log.RegistroEn(0)));

    Log otro;
    otro.CargarLog();
    EXPECT_EQ(otro.Count(), 1);
    EXPECT_EQ(otro.NombreSaveLog(), dir_ / "RegDat.log");
}

// 32 767 calls fill the register: a further append throws and leaves every position as it
// was; a file with more calls loads the first 32 767.
TEST_F(Registro, UnRegistroLlenoNoAdmiteMas) {
    for (int i = 0; i < kMaxLlamadas; ++i) Llamada(log_, i == kMaxLlamadas - 1 ? "ultima" : "A");
    ASSERT_EQ(log_.Count(), 32767);
    EXPECT_THROW(Llamada(log_, "sobra"), ErrorRegistro);
    EXPECT_EQ(log_.Count(), 32767);
    EXPECT_EQ(log_.Conexion(32766), "ultima");
    EXPECT_EQ(log_.Conexion(32767), "");
    EXPECT_TRUE(log_.Dia(32767).EsCero());
    EXPECT_THROW(log_.Dia(32768), ErrorIndice);

    log_.SalvarLog();
    std::ofstream(archivo_, std::ios::binary | std::ios::app)
        << Crudo(kDia15Marzo, kHora100030, "00:01:00", "1", 0, "M", "sobra", "", 0, 0, 0);
    Log otro;
    otro.NombreSaveLog(archivo_);
    const CargaLog carga = otro.CargarLog();
    EXPECT_EQ(otro.Count(), 32767);
    EXPECT_EQ(carga.sin_cabida, 1);
    EXPECT_EQ(otro.Conexion(32766), "ultima");
    // The call left out survives in the dated copy.
    ASSERT_FALSE(carga.copia.empty());
    EXPECT_EQ(LeerBytes(carga.copia), LeerBytes(archivo_));
}

// --- Repricing ------------------------------------------------------------------------------

// The table of the repricing tests, in the data folder: "Metropolitana" (the reference tariff:
// weekdays normal 08:00:00-21:59:59 at 20 a minute, fee 10 with 1 min included), the four bono
// tariffs with the same schedule at no cost and no fee, and "Otra", 6 a minute all day.
class Recalculo : public Registro {
protected:
    Recalculo() {
        EscribirTabla(dir_ / "Tarifas.Dat",
                      {TarifaEjemplo(), Gratis("10DIA"), Gratis("50DIA"), Gratis("10NOCHE"),
                       Gratis("50NOCHE"), TarifaPlana("Otra", "6")});
        bono_.DarAlta(0, F(1998, 1, 1)); // one 10DIA bono, billing day 1
    }
    static TarifaPrueba Gratis(std::string nombre) {
        TarifaPrueba t = TarifaSinCuota(std::move(nombre));
        for (int i = 0; i < 6; ++i) t.Precio(i, "0");
        return t;
    }
    // A call whose stored results repricing must replace, and whose other fields it must keep.
    void Vieja(FechaHora inicio, std::string_view duracion,
               std::string_view tarifa = "Metropolitana") {
        log_.AnadirItem(inicio.Fecha(), inicio.HoraDelDia(), duracion, "999", 5, tarifa, "X", "R",
                        0, 7, 8);
    }

    cBono bono_;
    ListaFestivos festivos_;
};

TEST_F(Recalculo, ModificarLogRepreciaConElBonoDeLlamadaEnLlamada) {
    bono_.tiempo(0, "00:00:00"); // spent: repricing starts from a full refill
    Vieja(F(1999, 3, 15, 8, 0), "09:58:00");
    Vieja(F(1999, 3, 15, 20, 0), "00:05:00");
    Vieja(F(1999, 4, 15, 10, 0), "00:05:00");

    EXPECT_EQ(log_.ModificarLog(bono_, festivos_).sin_cambio, 0);

    struct Esperado {
        const char* importe;
        int16_t bono;
    } esperado[] = {
        // 10 hours of bono from the refill; 9:58 of day time on it, free. 2 min left.
        {"0", -1},
        // The 2 min left at no cost, then 20:02:00-20:05:00 at 20 a minute = 60 (the fee is
        // decided at the start, by the bono tariff: none).
        {"60", -1},
        // April, past billing day 1, is a new refill month: 10 hours again, 5 min free. Without
        // the refill: fee 10 + 4 min at 20 = 90.
        {"0", -1},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log_.importe(i), esperado[i].importe);
        EXPECT_EQ(log_.Tipo(i), 0); // every start is in the weekday normal period
        EXPECT_EQ(log_.Bono(i), esperado[i].bono);
        EXPECT_EQ(log_.Tarifa(i), "Metropolitana");
        EXPECT_EQ(log_.Conexion(i), "X");
        EXPECT_EQ(log_.Reservada(i), "R");
        EXPECT_EQ(log_.Recibidos(i), 7);
        EXPECT_EQ(log_.Enviados(i), 8);
    }
    EXPECT_EQ(log_.Duracion(0), "09:58:00");
    EXPECT_EQ(log_.Inicio(1), F(1999, 3, 15, 20, 0));
    // The ledger as the whole register left it: 10 hours - 5 min of the April call.
    EXPECT_EQ(bono_.tiempo(0), "09:55:00");
    EXPECT_FALSE(std::filesystem::exists(archivo_)); // repricing touches no file
}

TEST_F(Recalculo, ModificarLogDeUnRegistroVacioSoloRecargaElBono) {
    bono_.tiempo(0, "00:01:00");
    bono_.DarAlta(3, F(1998, 1, 1));
    bono_.tiempo(1, "03:00:00");
    EXPECT_EQ(log_.ModificarLog(bono_, festivos_).recalculadas, 0);
    EXPECT_EQ(log_.Count(), 0);
    EXPECT_EQ(bono_.tiempo(0), "10:00:00");
    EXPECT_EQ(bono_.tiempo(1), "50:00:00");
}

// Each call is repriced with its own tariff; "Metropolitana" stands in only for a tariff the
// table no longer holds (and the call then says so), and the user is told which.
TEST_F(Recalculo, ModificarLogConLaTarifaDeCadaLlamada) {
    struct Caso {
        const char* guardada;
        const char* importe;
        const char* tarifa;
    } casos[] = {
        // Monday 23:00, five minutes, night: no bono. "Otra": 5 min at 6 = 30. The default:
        // fee 10 with 1 min included, then 4 min reduced at 8 = 42.
        {"Otra", "30", "Otra"},
        {"Metropolitana", "42", "Metropolitana"},
        {"Perdida", "42", "Metropolitana"},
        {"", "42", ""}, // no tariff of its own: the default, with no name to correct
        {"Vieja", "42", "Metropolitana"},
        {"Perdida", "42", "Metropolitana"},
    };
    for (const Caso& c : casos) Vieja(F(1999, 3, 15, 23, 0), "00:05:00", c.guardada);
    const brivalon::Recalculo r = log_.ModificarLog(bono_, festivos_);
    for (int i = 0; i < log_.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log_.importe(i), casos[i].importe);
        EXPECT_EQ(log_.Tarifa(i), casos[i].tarifa);
    }
    EXPECT_EQ(r.recalculadas, 6);
    EXPECT_EQ(r.con_defecto, 3);
    EXPECT_EQ(r.ausentes, (std::vector<std::string>{"Perdida", "Vieja"}));
    const std::string aviso = AvisoRecalculo(r);
    EXPECT_NE(aviso.find("3 llamadas"), std::string::npos) << aviso;
    EXPECT_NE(aviso.find("«Perdida» y «Vieja»"), std::string::npos) << aviso;
    EXPECT_EQ(AvisoRecalculo(brivalon::Recalculo{1, 0, 0, {}}), "");
}

// A stored duration is real time: repricing a call that lived a clock change prices that time,
// each second by its wall clock. "Otra" costs 6 a minute, with no fee.
TEST_F(Recalculo, ModificarLogMideLoQueSeRegistroAlCambiarLaHora) {
    const Zona zona(kMadrid);
    struct Caso {
        FechaHora inicio;
        const char *duracion, *importe;
    } casos[] = {
        {F(2026, 3, 29, 1, 30), "02:00:00", "720"},  // ended at 04:30 summer time
        {F(2026, 10, 25, 2, 50), "00:20:00", "120"}, // ended at 02:10 winter time
        {F(2026, 10, 24, 23, 0), "06:00:00", "2160"},
        {F(2026, 12, 14, 10, 0), "00:-08:0", "0"}, // a length that makes no sense costs no time
    };
    for (const Caso& c : casos) Vieja(c.inicio, c.duracion, "Otra");
    EXPECT_EQ(log_.ModificarLog(bono_, festivos_).recalculadas, 4);
    for (int i = 0; i < log_.Count(); ++i) {
        SCOPED_TRACE(casos[i].inicio.TextoIso());
        EXPECT_EQ(log_.importe(i), casos[i].importe);
        EXPECT_EQ(log_.Duracion(i), casos[i].duracion);
    }
}

// A call left with no tariff (its own gone and no "Metropolitana" in its place) would keep the
// results of the one before it: repricing refuses and changes neither the calls nor the
// ledger.
TEST_F(Recalculo, ModificarLogSinMetropolitanaNoCambiaNada) {
    bono_.tiempo(0, "00:01:00");
    Vieja(F(1999, 3, 15, 10, 0), "00:05:00", "Otra");
    Vieja(F(1999, 3, 15, 11, 0), "00:05:00", "Perdida");
    const std::string antes = Bytes(log_.RegistroEn(0));
    for (const bool sin_archivo : {false, true}) {
        SCOPED_TRACE(sin_archivo);
        if (sin_archivo)
            std::filesystem::remove(dir_ / "Tarifas.Dat");
        else
            EscribirTabla(dir_ / "Tarifas.Dat", {TarifaPlana("Otra", "6")});
        EXPECT_THROW(log_.ModificarLog(bono_, festivos_), ErrorRegistro);
        EXPECT_EQ(Bytes(log_.RegistroEn(0)), antes);
        EXPECT_EQ(log_.Tarifa(1), "Perdida");
        EXPECT_EQ(bono_.tiempo(0), "00:01:00");
    }
}

} // namespace
} // namespace brivalon

namespace brivalon {
namespace {

using namespace prueba;

// --- New calls written to the end of the file -------------------------------------------------

uint64_t Nodo(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The register loaded from a file of two calls whose backup is there, one call appended, then
// GuardarNuevas. Where the calls in memory are still the file's plus new ones and the file and
// its backup are still what they were, only the new call is written, at the file's end (the
// same file: its inode stays), and the backup gets the calls the file had. Anything else writes
// the whole register as SalvarLog does (a new file, the old one as the backup); what the file
// then holds is always the register in memory.
TEST_F(Registro, GuardarNuevasAnadeAlFinalSoloLoQueFalta) {
    struct Caso {
        const char* que;
        std::function<void(Log&)> antes; // after the load, before the new call
        bool anade;                      // written at the end of the same file
    } casos[] = {
        {"nothing else changed", [](Log&) {}, true},
        {"a call removed since the load", [](Log& l) { l.BorrarItem(0); }, false},
        {"no backup", [this](Log&) { std::filesystem::remove(copia_); }, false},
        {"a backup that is not an earlier state of the register",
         [this](Log&) {
             EscribirBytes(copia_, Crudo(kDia15Marzo, kHora100030, "00:09:00", "1", 0, "M", "X", "",
                                         0, 0, 0));
         },
         false},
        {"the backup another name of the file",
         [this](Log&) {
             std::filesystem::remove(copia_);
             std::filesystem::create_hard_link(archivo_, copia_);
         },
         false},
        {"the file replaced by someone else",
         [this](Log&) {
             const auto otro = archivo_.string() + ".otro";
             EscribirBytes(otro, LeerBytes(archivo_));
             std::filesystem::rename(otro, archivo_);
         },
         false},
        {"the file grown by someone else",
         [this](Log&) {
             std::ofstream(archivo_, std::ios::binary | std::ios::app)
                 << Crudo(kDia15Marzo, kHora100030, "00:07:00", "1", 0, "M", "Otro", "", 0, 0, 0);
         },
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        std::filesystem::remove(archivo_);
        std::filesystem::remove(copia_);
        Log previo;
        previo.NombreSaveLog(archivo_);
        Llamada(previo, "A");
        Llamada(previo, "B");
        previo.SalvarLog();
        previo.SalvarLog(); // the backup: the same two calls
        const std::string viejo = LeerBytes(archivo_);

        Log log;
        log.NombreSaveLog(archivo_);
        log.CargarLog();
        c.antes(log);
        const uint64_t nodo = Nodo(archivo_);
        Llamada(log, "C");
        log.GuardarNuevas();

        std::string memoria;
        for (int i = 0; i < log.Count(); ++i) memoria += Bytes(log.RegistroEn(i));
        EXPECT_EQ(LeerBytes(archivo_), memoria);
        EXPECT_EQ(Nodo(archivo_) == nodo, c.anade);
        if (c.anade) EXPECT_EQ(LeerBytes(copia_), viejo);
        // Saving again with nothing new writes nothing.
        const uint64_t despues = Nodo(archivo_);
        log.GuardarNuevas();
        EXPECT_EQ(Nodo(archivo_), despues);
        EXPECT_EQ(LeerBytes(archivo_), memoria);
    }
}

// A register without a file: the first new calls make it; the next save, with no backup yet,
// writes it whole and keeps the first as the backup; from then on calls are appended.
TEST_F(Registro, GuardarNuevasSinArchivoLoCrea) {
    log_.CargarLog();
    Llamada(log_, "A");
    log_.GuardarNuevas();
    const std::string a = Bytes(log_.RegistroEn(0));
    EXPECT_EQ(LeerBytes(archivo_), a);
    EXPECT_FALSE(std::filesystem::exists(copia_));
    Llamada(log_, "B");
    log_.GuardarNuevas();
    const std::string b = Bytes(log_.RegistroEn(1));
    EXPECT_EQ(LeerBytes(archivo_), a + b);
    EXPECT_EQ(LeerBytes(copia_), a);
    Llamada(log_, "C");
    const uint64_t nodo = Nodo(archivo_);
    log_.GuardarNuevas();
    EXPECT_EQ(Nodo(archivo_), nodo);
    EXPECT_EQ(LeerBytes(archivo_), a + b + Bytes(log_.RegistroEn(2)));
    EXPECT_EQ(LeerBytes(copia_), a + b);
}

// A call counts as recorded when one of the register's latest calls has its start, duration,
// entry and bytes: looking back until kVentanaRegistrada calls that start before it.
TEST_F(Registro, RegistradaMiraLasUltimasLlamadas) {
    const int ventana = Log::kVentanaRegistrada;
    // A call on 15 March 1999, `minuto` minutes after 10:00, from the entry given.
    const auto anadir = [](Log& log, int minuto, const std::string& conexion) {
        log.AnadirItem(F(1999, 3, 15), H(10, 0, 0) + minuto * 60, "00:01:00", "1", 0,
                       "Metropolitana", conexion, "", 0, 0, 0);
    };
    struct Caso {
        const char* que;
        int anteriores_antes;   // earlier calls before it
        std::string conexion;   // its entry in the register
        int posteriores;        // later calls after it
        int anteriores_despues; // earlier calls appended after it
        bool registrada;
    } casos[] = {
        {"the last call", 5, "X", 0, 0, true},
        {"another entry is another call", 5, "Y", 0, 0, false},
        {"under many later calls", 5, "X", 300, 0, true},
        {"with fewer earlier calls after it than the window", 0, "X", 0, ventana - 1, true},
        {"behind a window of earlier calls appended after it", 0, "X", 0, ventana, false},
        {"behind more later calls than are looked at", 0, "X", Log::kUltimasRegistradas, 0, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Log log;
        for (int i = 0; i < c.anteriores_antes; ++i) anadir(log, i, "A" + std::to_string(i));
        anadir(log, 500, c.conexion);
        for (int i = 0; i < c.posteriores; ++i) anadir(log, 501 + i, "X");
        for (int i = 0; i < c.anteriores_despues; ++i) anadir(log, i, "B" + std::to_string(i));
        const Log::Registro buscada =
            Log::Componer(F(1999, 3, 15), H(10, 0, 0) + 500 * 60, "00:01:00", "1", 0,
                          "Metropolitana", "X", "", 0, 0, 0);
        EXPECT_EQ(log.Registrada(buscada), c.registrada);
    }
}

} // namespace
} // namespace brivalon
