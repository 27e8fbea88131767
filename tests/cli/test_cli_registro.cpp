// brivalon-cli's register commands: registro, leer-log, recalcular, ajustes.

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "core/archivo.h"
#include "ejecutar.h"
#include "platform/pppd.h"
#include "platform/simulador.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "support/carpeta_temporal.h"
#include "support/sin_permiso.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;
using prueba::EjecutarCli;

constexpr const char* kCabecera =
    "Dia;Hora;Duracion;importe;Tipo;Tarifa;Conexion;Reservada;Bono;Recibidos;Enviados\n";

// One modem-log section: the modem opened at 10:00:00 on Monday 14 December 2026, connected
// at once, closed at 10:05:00 after 1536 bytes received and 2560 sent.
constexpr const char* kSeccion = "12-14-2026 10:00:00.10 - Standard Modem in use.\r\n"
                                 "12-14-2026 10:00:00.20 - Recv: CONNECT 33600\r\n"
                                 "12-14-2026 10:05:00.00 - Hanging up the modem.\r\n"
                                 "12-14-2026 10:05:00.00 - Session Statistics:\r\n"
                                 "12-14-2026 10:05:00.00 -                Reads : 1536 bytes\r\n"
                                 "12-14-2026 10:05:00.00 -                Writes: 2560 bytes\r\n"
                                 "12-14-2026 10:05:00.50 - Standard Modem closed.\r\n";
// The call it gives: the sample tariff charges the fee 10 with one minute included, then four
// minutes at 20 a minute (weekday normal period) = 90; no journal item, so tariff and entry
// stay empty; 1536 / 1024 = 1.5 and 2560 / 1024 = 2.5 both round to the even 2.
constexpr const char* kFila = "2026-12-14;10:00:00;00:05:00;90;0;;;;0;2;2\n";

class CliRegistro : public ::testing::Test {
protected:
    void SetUp() override {
        prueba::EscribirTabla(datos_ / "Tarifas.Dat", {prueba::TarifaEjemplo()});
    }
    std::vector<std::string> Orden(std::string orden, std::vector<std::string> resto = {}) {
        std::vector<std::string> a{std::move(orden), "--datos", datos_.Ruta().string()};
        a.insert(a.end(), resto.begin(), resto.end());
        return a;
    }
    std::string ModemLog(const std::string& texto) {
        const auto ruta = datos_ / "modemlog.txt";
        EscribirAtomico(ruta, texto);
        return ruta.string();
    }
    // A register of one five-minute call a tariff, at 10:00 on Monday 14 December 2026, each
    // stored with a wrong cost of 1.
    void GuardarRegistro(std::initializer_list<const char*> tarifas) {
        Log log;
        log.NombreSaveLog(datos_ / "RegDat.log");
        for (const char* tarifa : tarifas)
            log.AnadirItem(FechaHora::Serial(2026, 12, 14), FechaHora::Hora(10, 0, 0), "00:05:00",
                           "1", 1, tarifa, "Casa", "", -1, 3, 4);
        log.SalvarLog();
    }
    CarpetaTemporal datos_;
};

TEST_F(CliRegistro, RegistroListsCallsAsCsvAndJson) {
    Log log;
    log.NombreSaveLog(datos_ / "RegDat.log");
    log.AnadirItem(FechaHora::Serial(2026, 12, 1), FechaHora::Hora(9, 5, 7), "01:02:03", "12.5", 1,
                   "Metropolitana", "Casa;\"Pepe\"", "", -1, 300, 40);
    log.AnadirItem(FechaHora::Serial(2026, 12, 2), FechaHora::Hora(23, 0, 0), "00:00:30", "3", 0,
                   "Otra", "Módem", "x", 0, 0, 1);
    log.SalvarLog();

    auto r = EjecutarCli(Orden("registro"));
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, std::string(kCabecera) +
                            "2026-12-01;09:05:07;01:02:03;12.5;1;Metropolitana;"
                            "\"Casa;\"\"Pepe\"\"\";;-1;300;40\n"
                            "2026-12-02;23:00:00;00:00:30;3;0;Otra;Módem;x;0;0;1\n");

    r = EjecutarCli(Orden("registro", {"--formato", "json"}));
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida,
              "[\n"
              "  {\"Dia\": \"2026-12-01\", \"Hora\": \"09:05:07\", \"Duracion\": \"01:02:03\", "
              "\"importe\": \"12.5\", \"Tipo\": 1, \"Tarifa\": \"Metropolitana\", "
              "\"Conexion\": \"Casa;\\\"Pepe\\\"\", \"Reservada\": \"\", \"Bono\": -1, "
              "\"Recibidos\": 300, \"Enviados\": 40},\n"
              "  {\"Dia\": \"2026-12-02\", \"Hora\": \"23:00:00\", \"Duracion\": \"00:00:30\", "
              "\"importe\": \"3\", \"Tipo\": 0, \"Tarifa\": \"Otra\", \"Conexion\": \"Módem\", "
              "\"Reservada\": \"x\", \"Bono\": 0, \"Recibidos\": 0, \"Enviados\": 1}\n"
              "]\n");

    r = EjecutarCli(Orden("registro", {"--formato", "xml"}));
    EXPECT_EQ(r.codigo, 2);
}

TEST_F(CliRegistro, RegistroOfAMissingRegisterIsEmpty) {
    auto r = EjecutarCli(Orden("registro"));
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, kCabecera);
    r = EjecutarCli(Orden("registro", {"--formato", "json"}));
    EXPECT_EQ(r.salida, "[]\n");
}

TEST_F(CliRegistro, LeerLogAddsTheCallsSavesAndDeletesTheLog) {
    const std::string log = ModemLog(kSeccion);
    auto r = EjecutarCli(Orden("leer-log", {"--log", log}));
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, std::string(kCabecera) + kFila);
    EXPECT_FALSE(ExisteArchivo(log));
    EXPECT_TRUE(ExisteArchivo(datos_ / "Varibles.Dat"));

    r = EjecutarCli(Orden("registro"));
    EXPECT_EQ(r.salida, std::string(kCabecera) + kFila);

    // A second pass adds its new call after the first; the call the register already holds,
    // met again in a log, is not added twice.
    std::string otra(kSeccion);
    for (size_t en; (en = otra.find("12-14-2026 10:")) != std::string::npos;)
        otra.replace(en, 14, "12-14-2026 11:");
    ModemLog(std::string(kSeccion) + otra);
    r = EjecutarCli(Orden("leer-log", {"--log", log}));
    ASSERT_EQ(r.codigo, 0) << r.errores;
    std::string fila_otra(kFila);
    fila_otra.replace(fila_otra.find("10:00:00"), 8, "11:00:00");
    EXPECT_EQ(r.salida, std::string(kCabecera) + fila_otra);
    r = EjecutarCli(Orden("registro"));
    EXPECT_EQ(r.salida, std::string(kCabecera) + kFila + fila_otra);
}

// A new user's first leer-log, before the meter has ever run: the standard data folder is made
// as the meter makes it, and the call is taken (with no tariff table yet, at no cost).
TEST_F(CliRegistro, LeerLogMakesTheStandardDataFolderOnFirstUse) {
    const std::string log = ModemLog(kSeccion);
    const auto xdg = datos_ / "datos-del-usuario";
    const auto r = EjecutarCli({"leer-log", "--log", log}, {}, {"XDG_DATA_HOME=" + xdg.string()});
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_NE(r.errores.find("sin coste"), std::string::npos) << r.errores;
    EXPECT_TRUE(ExisteArchivo(xdg / "Brivalon" / "RegDat.log"));
    EXPECT_FALSE(ExisteArchivo(log));
    const auto listado = EjecutarCli({"registro"}, {}, {"XDG_DATA_HOME=" + xdg.string()});
    EXPECT_NE(listado.salida.find("2026-12-14;10:00:00;00:05:00;"), std::string::npos)
        << listado.salida;
}

TEST_F(CliRegistro, LeerLogOfAnOpenSectionFailsWithThreeAndWritesNothing) {
    std::string abierta(kSeccion);
    abierta.resize(abierta.find("12-14-2026 10:05:00.50")); // no "closed" line yet
    const std::string log = ModemLog(abierta);
    auto r = EjecutarCli(Orden("leer-log", {"--log", log}));
    EXPECT_EQ(r.codigo, 3);
    EXPECT_EQ(r.salida, "");
    EXPECT_NE(r.errores.find("aún no ha terminado"), std::string::npos) << r.errores;
    EXPECT_TRUE(ExisteArchivo(log));
    EXPECT_FALSE(ExisteArchivo(datos_ / "RegDat.log"));
    EXPECT_FALSE(ExisteArchivo(datos_ / "Varibles.Dat"));

    r = EjecutarCli(Orden("leer-log", {"--log", (datos_ / "no-existe.txt").string()}));
    EXPECT_EQ(r.codigo, 3);
}

TEST_F(CliRegistro, LeerLogPruebaPrintsTheCallsAndWritesNothing) {
    const std::string log = ModemLog(kSeccion);
    const auto r = EjecutarCli(Orden("leer-log", {"--log", log, "--prueba"}));
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, std::string(kCabecera) + kFila);
    EXPECT_TRUE(ExisteArchivo(log));
    EXPECT_FALSE(ExisteArchivo(datos_ / "RegDat.log"));
    EXPECT_FALSE(ExisteArchivo(datos_ / "Varibles.Dat"));
}

TEST_F(CliRegistro, LeerLogWithoutALogReadsTheConfiguredModemsLog) {
    // The simulator is the data folder's system (whatever this machine has installed); its
    // modem keeps its log in the data folder until a path is set for it.
    EscribirAtomico(datos_ / "Brivalon.cfg", "sistema = simulador\n");
    ModemLog(kSeccion);
    auto r = EjecutarCli(Orden("leer-log"));
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, std::string(kCabecera) + kFila);
    EXPECT_FALSE(ExisteArchivo(datos_ / "modemlog.txt"));

    // A path set for the modem is the one read.
    const auto otro = datos_ / "otro.log";
    {
        Simulador sim(datos_.Ruta(), nullptr);
        ASSERT_TRUE(sim.FijarRutaLog(Simulador::kClaveModem, otro.string()));
    }
    r = EjecutarCli(Orden("leer-log"));
    EXPECT_EQ(r.codigo, 3);
    EXPECT_NE(r.errores.find(otro.string()), std::string::npos) << r.errores;
    EscribirAtomico(otro, kSeccion);
    r = EjecutarCli(Orden("leer-log"));
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_FALSE(ExisteArchivo(otro));

    r = EjecutarCli(Orden("leer-log", {"--log="}));
    EXPECT_EQ(r.codigo, 2);
}

// A log path written into the simulator's state by hand, outside the data folder, is never
// read or removed: leer-log takes the data folder's own log.
TEST_F(CliRegistro, LeerLogNeverFollowsTheSimulatorsStateOutsideTheFolder) {
    EscribirAtomico(datos_ / "Brivalon.cfg", "sistema = simulador\n");
    CarpetaTemporal fuera;
    const auto ajeno = fuera / "ajeno.txt";
    EscribirAtomico(ajeno, kSeccion);
    EscribirAtomico(datos_ / Simulador::kArchivoEstado,
                    "linea = libre\nlog = si\nruta_log = " + ajeno.string() + "\n");
    auto r = EjecutarCli(Orden("leer-log"));
    EXPECT_EQ(r.codigo, 3);
    EXPECT_NE(r.errores.find((datos_ / "modemlog.txt").string()), std::string::npos) << r.errores;
    EXPECT_EQ(LeerArchivo(ajeno), kSeccion);
    ModemLog(kSeccion);
    r = EjecutarCli(Orden("leer-log"));
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(LeerArchivo(ajeno), kSeccion);
}

TEST_F(CliRegistro, RecalcularRepricesTheRegister) {
    // Stored with a wrong cost; the sample tariff gives 90 for five minutes (see kFila).
    GuardarRegistro({"Metropolitana"});
    auto r = EjecutarCli(Orden("recalcular"));
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, "Recalculadas 1 llamadas.\n");
    r = EjecutarCli(Orden("registro"));
    EXPECT_EQ(r.salida, std::string(kCabecera) +
                            "2026-12-14;10:00:00;00:05:00;90;0;Metropolitana;Casa;;0;3;4\n");
    EXPECT_TRUE(ExisteArchivo(datos_ / "RegDat.bak"));
}

// Each call with its own tariff: "Provincial" keeps its price and name; a tariff the table no
// longer holds gives way to "Metropolitana", which the call then names, and the user is told.
TEST_F(CliRegistro, RecalcularPricesEachCallWithItsOwnTariff) {
    prueba::EscribirTabla(datos_ / "Tarifas.Dat",
                          {prueba::TarifaEjemplo(), prueba::TarifaPlana("Provincial", "3")});
    GuardarRegistro({"Provincial", "Perdida"});
    auto r = EjecutarCli(Orden("recalcular"));
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, "Recalculadas 2 llamadas.\n");
    EXPECT_NE(r.errores.find("aviso: 1 llamada se ha recalculado con la tarifa «Metropolitana» "
                             "porque la tabla de tarifas ya no tiene la tarifa «Perdida»."),
              std::string::npos)
        << r.errores;
    r = EjecutarCli(Orden("registro"));
    // Five minutes at 3, reduced all day (no bono tariffs in the table): 15.
    EXPECT_EQ(r.salida, std::string(kCabecera) +
                            "2026-12-14;10:00:00;00:05:00;15;1;Provincial;Casa;;0;3;4\n"
                            "2026-12-14;10:00:00;00:05:00;90;0;Metropolitana;Casa;;0;3;4\n");
}

TEST_F(CliRegistro, RecalcularWithoutTheDefaultTariffFailsAndKeepsTheRegister) {
    prueba::EscribirTabla(datos_ / "Tarifas.Dat", {prueba::TarifaEjemplo("Otra")});
    GuardarRegistro({"Metropolitana"});
    const auto antes = LeerArchivo(datos_ / "RegDat.log");
    const auto r = EjecutarCli(Orden("recalcular"));
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.errores.find("Metropolitana"), std::string::npos) << r.errores;
    EXPECT_EQ(LeerArchivo(datos_ / "RegDat.log"), antes);
}

TEST_F(CliRegistro, AjustesDescribesTheSettings) {
    auto r = EjecutarCli(Orden("ajustes"));
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_NE(r.errores.find("valores por defecto"), std::string::npos) << r.errores;
    EXPECT_FALSE(r.salida.empty());

    // After a pass the journal is empty and the settings file exists.
    ModemLog(kSeccion);
    ASSERT_EQ(EjecutarCli(Orden("leer-log", {"--log", (datos_ / "modemlog.txt").string()})).codigo,
              0);
    r = EjecutarCli(Orden("ajustes"));
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.errores, "");
}

// Without a tariff table the pass still records the call, at cost 0, and says why.
TEST_F(CliRegistro, LeerLogWithoutATariffFileTellsTheCallsHaveNoCost) {
    struct Caso {
        const char* nombre;
        bool carpeta; // a folder where the file should be
        const char* dice;
    } casos[] = {{"sin archivo", false, "No se encuentra el archivo de tarifas"},
                 {"una carpeta", true, "es una carpeta"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::filesystem::remove_all(datos_ / "Tarifas.Dat");
        std::filesystem::remove(datos_ / "RegDat.log");
        if (c.carpeta) std::filesystem::create_directory(datos_ / "Tarifas.Dat");
        const auto r = EjecutarCli(Orden("leer-log", {"--log", ModemLog(kSeccion)}));
        ASSERT_EQ(r.codigo, 0) << r.errores;
        EXPECT_EQ(r.salida, std::string(kCabecera) + "2026-12-14;10:00:00;00:05:00;0;0;;;;0;2;2\n");
        EXPECT_NE(r.errores.find("Se ha registrado 1 llamada sin coste"), std::string::npos)
            << r.errores;
        EXPECT_NE(r.errores.find(c.dice), std::string::npos) << r.errores;
    }
}

// A folder where the register file should be: the commands that read the register end with 1
// and say so, and leave the folder as it is.
TEST_F(CliRegistro, AFolderInPlaceOfTheRegisterIsAnError) {
    std::filesystem::create_directory(datos_ / "RegDat.log");
    for (const char* orden : {"registro", "recalcular", "leer-log"}) {
        SCOPED_TRACE(orden);
        std::vector<std::string> resto;
        if (std::string(orden) == "leer-log") resto = {"--log", ModemLog(kSeccion)};
        const auto r = EjecutarCli(Orden(orden, resto));
        EXPECT_EQ(r.codigo, 1) << r.errores;
        EXPECT_EQ(r.salida, "");
        EXPECT_NE(r.errores.find("es una carpeta, no el registro de llamadas"), std::string::npos)
            << r.errores;
        EXPECT_TRUE(std::filesystem::is_directory(datos_ / "RegDat.log"));
    }
    EXPECT_TRUE(ExisteArchivo(datos_ / "modemlog.txt"));
}

// A spool folder that the user's account may not read (the dial-up group's, root:dip 2770, for
// a user outside it) is reported with the group's name and how to join it.
TEST_F(CliRegistro, LeerLogOutsideTheDialUpGroupNamesTheGroup) {
    if (::geteuid() != 0 && UsuarioPuedeMarcar())
        GTEST_SKIP()
            << "Se omite: este usuario está en el grupo dip y no puede hacer de quien no lo está.";
    const auto spool = datos_ / "spool";
    std::filesystem::create_directory(spool);
    EscribirAtomico(spool / "enlace-20261214100000-ppp0-100.log", kSeccion);
    ::chmod(datos_.Ruta().c_str(), 0777);
    ::chmod(spool.c_str(), ::geteuid() == 0 ? 0770 : 0);
    const auto r = prueba::EjecutarCliSinPrivilegios(Orden("leer-log", {"--log", spool.string()}));
    ::chmod(spool.c_str(), 0700);
    EXPECT_NE(r.codigo, 0);
    EXPECT_NE(r.errores.find("grupo «dip»"), std::string::npos) << r.errores;
    EXPECT_NE(r.errores.find("sudo adduser"), std::string::npos) << r.errores;
    EXPECT_TRUE(ExisteArchivo(spool / "enlace-20261214100000-ppp0-100.log"));
}

// A settings file the user may not read (left owned by root with mode 600 by one run under
// sudo) holds bonos, holidays and the journal that nobody knows: every command that would read
// it for the ledger ends with 1 and a message, before writing or deleting anything.
TEST_F(CliRegistro, UnreadableSettingsAreNeverWrittenOver) {
    Ajustes a;
    a.festivos.Marcar(FechaHora::Serial(2026, 12, 8));
    cBono bono;
    bono.DarAlta(0, FechaHora::Serial(2026, 12, 1));
    colConexion diario;
    const auto ajustes = datos_ / "Varibles.Dat";
    SalvarAjustes(ajustes, a, bono, diario);
    const auto texto = LeerArchivo(ajustes);
    GuardarRegistro({"Metropolitana"});
    const auto registro = LeerArchivo(datos_ / "RegDat.log");
    ::chmod(datos_.Ruta().c_str(), 0777);
    ::chmod(ajustes.c_str(), geteuid() == 0 ? 0600 : 0);

    for (const char* orden : {"leer-log", "recalcular", "ajustes"}) {
        SCOPED_TRACE(orden);
        const std::string log_modem = ModemLog(kSeccion);
        ::chmod(log_modem.c_str(), 0644);
        std::vector<std::string> resto;
        if (std::string(orden) == "leer-log") resto = {"--log", log_modem};
        const auto r = prueba::EjecutarCliSinPrivilegios(Orden(orden, resto));
        EXPECT_EQ(r.codigo, 1) << r.errores;
        EXPECT_NE(r.errores.find("No se pueden leer los ajustes"), std::string::npos) << r.errores;
        EXPECT_NE(r.errores.find("Varibles.Dat"), std::string::npos) << r.errores;
        EXPECT_EQ(r.salida, "");
        EXPECT_TRUE(ExisteArchivo(log_modem));
        EXPECT_EQ(LeerArchivo(datos_ / "RegDat.log"), registro);
        EXPECT_EQ(prueba::LeerPese(ajustes), texto);
    }
    // Nothing beside the files: no dated copy, no temporary file.
    int archivos = 0;
    for (const auto& e : std::filesystem::directory_iterator(datos_.Ruta())) {
        (void)e;
        ++archivos;
    }
    EXPECT_EQ(archivos, 4); // Tarifas.Dat, Varibles.Dat, RegDat.log, modemlog.txt

    // Readable again, the same pass takes the call, and the saved file keeps what it held.
    ::chmod(ajustes.c_str(), 0644);
    const auto r = EjecutarCli(Orden("leer-log", {"--log", (datos_ / "modemlog.txt").string()}));
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, std::string(kCabecera) + kFila);
    Ajustes leidos;
    cBono libro;
    colConexion d;
    CargarAjustes(ajustes, leidos, libro, d, false);
    EXPECT_EQ(leidos.festivos.Count(), 1);
    EXPECT_EQ(libro.Count(), 1);
}

// A data folder once used by root: the files root left that the user cannot read (mode 600) or
// that the user may not replace are named in one message with the command that gives them back;
// the commands that would change the folder end with 1 before touching anything, and the
// listing says it too.
TEST_F(CliRegistro, ArchivosDeRootSeNombranJuntosYNoSeTocan) {
    if (::geteuid() != 0) {
        std::puts("Se omite ArchivosDeRootSeNombranJuntosYNoSeTocan: hace falta root para dejar "
                  "archivos de root en la carpeta.");
        GTEST_SKIP();
    }
    GuardarRegistro({"Metropolitana"});
    SalvarAjustes(datos_ / "Varibles.Dat", Ajustes{}, cBono{}, colConexion{});
    EscribirAtomico(datos_ / "Pasada.bloqueo", "");
    std::filesystem::create_directory(datos_ / "Copias");
    const std::string log_modem = ModemLog(kSeccion);
    for (const char* n : {"RegDat.log", "Varibles.Dat", "Pasada.bloqueo"})
        ::chmod((datos_ / n).c_str(), 0600);
    ::chmod((datos_ / "Copias").c_str(), 0700);
    ::chmod(log_modem.c_str(), 0644);
    ::chmod((datos_ / "Tarifas.Dat").c_str(), 0644); // readable, and replaceable in the folder
    ::chmod(datos_.Ruta().c_str(), 0777);
    std::map<std::string, std::optional<std::string>> antes;
    for (const auto& e : std::filesystem::directory_iterator(datos_.Ruta()))
        antes[e.path().filename().string()] =
            e.is_regular_file() ? LeerArchivo(e.path()) : std::nullopt;

    const std::string nombres = "Copias/, Pasada.bloqueo, RegDat.log y Varibles.Dat";
    struct Caso {
        const char* orden;
        std::vector<std::string> resto;
        int codigo;
    } casos[] = {{"leer-log", {"--log", log_modem}, 1}, {"recalcular", {}, 1}, {"registro", {}, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.orden);
        const auto r = prueba::EjecutarCliSinPrivilegios(Orden(c.orden, c.resto));
        EXPECT_EQ(r.codigo, c.codigo) << r.errores;
        // One message names them all, Tarifas.Dat not among them, and says what to do.
        EXPECT_NE(r.errores.find(nombres), std::string::npos) << r.errores;
        EXPECT_EQ(r.errores.find("Tarifas.Dat"), std::string::npos) << r.errores;
        EXPECT_NE(r.errores.find("sudo chown -R nobody: '" + datos_.Ruta().string() + "'"),
                  std::string::npos)
            << r.errores;
        std::map<std::string, std::optional<std::string>> ahora;
        for (const auto& e : std::filesystem::directory_iterator(datos_.Ruta()))
            ahora[e.path().filename().string()] =
                e.is_regular_file() ? LeerArchivo(e.path()) : std::nullopt;
        EXPECT_EQ(ahora, antes);
    }
}

} // namespace
} // namespace brivalon
