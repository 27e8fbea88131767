// The simulator backend: its line through dialling, connected and free, the modem log it
// writes (read back by the register's own reader), the shared state between processes, its
// settings file and its resistance to damaged files.
//
// Calendar: 14 December 2026 is a Monday. The tariff "Otra" charges 6 a minute all day with no
// connection fee.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/bono.h"
#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "core/festivos.h"
#include "core/texto.h"
#include "platform/simulador.h"
#include "register/log.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using namespace prueba;
using namespace std::string_literals;

constexpr const char* kModem = Simulador::kClaveModem;

// Two entries, a 20-second dial that always connects at 33600 bit/s.
constexpr const char* kConfiguracion = "entrada = Casa\n"
                                       "entrada = Trabajo\n"
                                       "retardo = 20\n"
                                       "fallo = 0\n"
                                       "velocidad = 33600\n";

struct LineaLog {
    std::string sello; // "MM-DD-AAAA HH:MM:SS"
    int centesimas = -1;
    std::string texto;
};

// "MM-DD-AAAA HH:MM:SS" of a date-time, the stamp of a modem-log line.
std::string Sello(FechaHora t) {
    char s[24];
    std::snprintf(s, sizeof s, "%02d-%02d-%04d %02d:%02d:%02d", t.Mes(), t.Dia(), t.Anio(),
                  t.Horas(), t.Minutos(), t.Segs());
    return s;
}

// "MM-DD-AAAA HH:MM:SS.cc - ": digits where the pattern has '9'.
bool TieneSello(std::string_view linea) {
    constexpr std::string_view kForma = "99-99-9999 99:99:99.99 - ";
    if (linea.size() <= kForma.size()) return false;
    for (size_t i = 0; i < kForma.size(); ++i)
        if (kForma[i] == '9' ? linea[i] < '0' || linea[i] > '9' : linea[i] != kForma[i])
            return false;
    return true;
}

// The log's lines; each must have the driver's shape and end with CR LF.
std::vector<LineaLog> Partir(const std::string& texto) {
    std::vector<LineaLog> r;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        const size_t fin = texto.find("\r\n", inicio);
        if (fin == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF: " << texto.substr(inicio);
            break;
        }
        const std::string linea = texto.substr(inicio, fin - inicio);
        inicio = fin + 2;
        if (!TieneSello(linea) || linea.find_first_of("\r\n") != std::string::npos) {
            ADD_FAILURE() << "not a modem-log line: " << linea;
            continue;
        }
        r.push_back({linea.substr(0, 19), std::stoi(linea.substr(20, 2)), linea.substr(25)});
    }
    return r;
}

// The lines that contain the text.
std::vector<LineaLog> Con(const std::vector<LineaLog>& lineas, std::string_view que) {
    std::vector<LineaLog> r;
    for (const LineaLog& l : lineas)
        if (l.texto.find(que) != std::string::npos) r.push_back(l);
    return r;
}

// The number after "Reads :" or "Writes:" of the log's only such line; -1 when there is none.
long long Cuenta(const std::vector<LineaLog>& lineas, std::string_view clave) {
    const auto l = Con(lineas, clave);
    if (l.size() != 1) return -1;
    return std::stoll(l[0].texto.substr(l[0].texto.find(clave) + clave.size()));
}

class SimuladorPrueba : public ::testing::Test {
protected:
    void Configurar(const std::string& texto) const {
        EscribirAtomico(dir_ / Simulador::kArchivoConfiguracion, texto);
    }
    std::string TextoLog() const { return LeerArchivo(log_).value_or(""); }
    std::vector<LineaLog> LineasLog() const { return Partir(TextoLog()); }
    std::unique_ptr<Simulador> Otro() const {
        return std::make_unique<Simulador>(dir_.Ruta(), reloj_);
    }
    void Expect(Simulador& s, int int_state, const std::string& entrada) {
        const auto lista = s.Lista();
        if (int_state < 0) {
            EXPECT_TRUE(lista.empty());
            return;
        }
        ASSERT_EQ(lista.size(), 1u);
        EXPECT_EQ(lista[0].IntState, int_state);
        EXPECT_EQ(lista[0].StrState, int_state == 3 ? "Marcando..." : "Conectado");
        EXPECT_EQ(lista[0].EntryName, entrada);
    }

    CarpetaTemporal dir_;
    const FechaHora inicio_ = F(2026, 12, 14, 10, 0, 0);
    std::shared_ptr<RelojManual> reloj_ = std::make_shared<RelojManual>(inicio_);
    Simulador sim_{dir_.Ruta(), reloj_};
    std::filesystem::path log_ = dir_ / "modemlog.txt";
};

constexpr int kLibre = -1, kMarcando = 3, kConectado = 2;

// --- The life of a call -----------------------------------------------------------------------

// Dial at D = 10:00:00 with a 20 s delay; seen connected only at 10:02:00, long after the
// connection at D + 20 = 10:00:20; hung up 300 s after the connection. The register's reader
// then prices exactly those 300 s with the journal item's tariff and entry.
TEST_F(SimuladorPrueba, UnaLlamadaEnteraYSuPaso) {
    Configurar(kConfiguracion);
    const ResultadoMarcado r = sim_.Marcar("Casa");
    ASSERT_TRUE(r.iniciado) << r.mensaje;
    EXPECT_EQ(r.mensaje, "");

    // Before anyone looks at the line, the log already opens the section at D.
    auto lineas = LineasLog();
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas.front().texto, "Modem simulado in use.");
    EXPECT_EQ(lineas.front().sello, "12-14-2026 10:00:00");
    EXPECT_EQ(Con(lineas, "Dialing").size(), 1u);
    EXPECT_TRUE(Con(lineas, "CONNECT").empty());
    EXPECT_TRUE(Con(lineas, "closed").empty());
    Log lector;
    lector.NombreLog(log_);
    const FechaHora sello = lector.DateConexion();
    EXPECT_EQ(sello, inicio_);

    Expect(sim_, kMarcando, "Casa");
    reloj_->Fijar(inicio_ + 19);
    Expect(sim_, kMarcando, "Casa");
    EXPECT_TRUE(Con(LineasLog(), "CONNECT").empty());

    reloj_->Fijar(inicio_ + 120);
    Expect(sim_, kConectado, "Casa");
    lineas = LineasLog();
    const auto connect = Con(lineas, "CONNECT");
    ASSERT_EQ(connect.size(), 1u);
    EXPECT_EQ(connect[0].sello, "12-14-2026 10:00:20"); // D + R, not the moment it was seen
    EXPECT_EQ(connect[0].texto, "Recv: <cr><lf>CONNECT 33600<cr><lf>");

    reloj_->Fijar(inicio_ + 20 + 300);
    sim_.ColgarTodas();
    Expect(sim_, kLibre, "");
    lineas = LineasLog();
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas.back().texto, "Modem simulado closed.");
    EXPECT_EQ(lineas.back().sello, "12-14-2026 10:05:20");
    ASSERT_EQ(Con(lineas, "Hanging up").size(), 1u);
    EXPECT_EQ(Con(lineas, "Hanging up")[0].sello, "12-14-2026 10:05:20");
    // 300 s at 33600 bit/s: 300 * 33600 / 16 = 630000 bytes read, a tenth of that written.
    EXPECT_EQ(Cuenta(lineas, "Reads :"), 630000);
    EXPECT_EQ(Cuenta(lineas, "Writes:"), 63000);
    EXPECT_EQ(Con(lineas, "in use").size(), 1u);
    // Within one second the hundredths count up, so that the lines stay in order.
    for (size_t i = 1; i < lineas.size(); ++i) {
        if (lineas[i].sello == lineas[i - 1].sello) {
            EXPECT_GT(lineas[i].centesimas, lineas[i - 1].centesimas) << lineas[i].texto;
        }
    }

    // Hanging up a free line writes nothing.
    const std::string antes = TextoLog();
    sim_.ColgarTodas();
    EXPECT_FALSE(sim_.Colgar());
    EXPECT_EQ(TextoLog(), antes);

    // The register's pass, with the journal item the monitor adds at call start.
    FijarCarpetaDatos(dir_.Ruta());
    EscribirTabla(dir_ / "Tarifas.Dat", {TarifaEjemplo(), TarifaPlana("Otra", "6")});
    lector.NombreSaveLog(dir_ / "RegDat.log");
    colConexion diario;
    diario.Add(sello, "Otra", kSinDescuento, "Casa");
    cBono bono;
    ListaFestivos festivos;
    festivos.Marcar(F(2026, 12, 8));
    const PasoLog paso = lector.AnadirLog(bono, festivos, diario);
    EXPECT_TRUE(paso.exito) << paso.problema;
    EXPECT_EQ(paso.danadas, 0);
    ASSERT_EQ(lector.Count(), 1);
    EXPECT_EQ(lector.Dia(0), F(2026, 12, 14));
    EXPECT_EQ(lector.Hora(0), H(10, 0, 20));
    EXPECT_EQ(lector.Duracion(0), "00:05:00");
    EXPECT_EQ(lector.importe(0), "30"); // 5 min at 6
    EXPECT_EQ(lector.Tarifa(0), "Otra");
    EXPECT_EQ(lector.Conexion(0), "Casa");
    EXPECT_EQ(lector.Recibidos(0), 615); // 630000 / 1024 = 615.2
    EXPECT_EQ(lector.Enviados(0), 62);   // 63000 / 1024 = 61.5 -> 62
    EXPECT_EQ(diario.Count(), 0);
    EXPECT_FALSE(ExisteArchivo(log_));
}

// Bytes of a call grow with the time from CONNECT to the hang-up: length * speed / 16 read,
// length * speed / 160 written (integer division). Hanging up while dialling has no statistics.
TEST_F(SimuladorPrueba, LasEstadisticasCrecenConLaDuracion) {
    Configurar("entrada = Casa\nretardo = 0\nvelocidad = 52000\n");
    struct Caso {
        int64_t segundos;
        long long leidos, escritos;
    } casos[] = {{0, 0, 0}, {1, 3250, 325}, {61, 198250, 19825}, {3600, 11700000, 1170000}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.segundos);
        std::filesystem::remove(log_);
        ASSERT_TRUE(sim_.Marcar("Casa").iniciado); // connected at once
        reloj_->Avanzar(c.segundos);
        EXPECT_TRUE(sim_.Colgar());
        const auto lineas = LineasLog();
        EXPECT_EQ(Con(lineas, "CONNECT 52000").size(), 1u);
        EXPECT_EQ(Cuenta(lineas, "Reads :"), c.leidos);
        EXPECT_EQ(Cuenta(lineas, "Writes:"), c.escritos);
        reloj_->Avanzar(10);
    }

    Configurar("entrada = Casa\nretardo = 30\n");
    std::filesystem::remove(log_);
    ASSERT_TRUE(sim_.Marcar("Casa").iniciado);
    reloj_->Avanzar(10);
    EXPECT_TRUE(sim_.Colgar());
    const auto lineas = LineasLog();
    EXPECT_TRUE(Con(lineas, "CONNECT").empty());
    EXPECT_TRUE(Con(lineas, "Reads :").empty());
    EXPECT_TRUE(Con(lineas, "Writes:").empty());
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas.back().texto, "Modem simulado closed.");
    EXPECT_EQ(lineas.back().sello, Sello(reloj_->Ahora()));
    // Nor does the delay's end, later, revive the call.
    const std::string colgado = TextoLog();
    reloj_->Avanzar(60);
    Expect(sim_, kLibre, "");
    EXPECT_EQ(TextoLog(), colgado);
}

// fallo = 100: dialling until the delay ends, then free again; no CONNECT; the pass adds no
// call and consumes the log.
TEST_F(SimuladorPrueba, UnaLlamadaFallida) {
    Configurar("entrada = Casa\nretardo = 5\nfallo = 100\n");
    ASSERT_TRUE(sim_.Marcar("Casa").iniciado);
    reloj_->Fijar(inicio_ + 4);
    Expect(sim_, kMarcando, "Casa");
    reloj_->Fijar(inicio_ + 50);
    Expect(sim_, kLibre, "");
    const auto lineas = LineasLog();
    EXPECT_TRUE(Con(lineas, "CONNECT").empty());
    ASSERT_EQ(Con(lineas, "closed").size(), 1u);
    EXPECT_EQ(Con(lineas, "closed")[0].sello, "12-14-2026 10:00:05");
    EXPECT_EQ(Con(lineas, "NO CARRIER").size(), 1u);
    // The line is free for the next dial.
    EXPECT_TRUE(sim_.Marcar("Casa").iniciado);
    sim_.ColgarTodas();

    FijarCarpetaDatos(dir_.Ruta());
    EscribirTabla(dir_ / "Tarifas.Dat", {TarifaEjemplo()});
    Log lector;
    lector.NombreLog(log_);
    lector.NombreSaveLog(dir_ / "RegDat.log");
    colConexion diario;
    diario.Add(inicio_, kTarifaPorDefecto, kSinDescuento, "Casa");
    cBono bono;
    const PasoLog paso = lector.AnadirLog(bono, ListaFestivos(), diario);
    EXPECT_TRUE(paso.exito) << paso.problema;
    EXPECT_EQ(paso.anadidas, 0);
    EXPECT_EQ(lector.Count(), 0);
    EXPECT_FALSE(ExisteArchivo(log_));
}

// --- The shared state ---------------------------------------------------------------------

// Another object on the same folder stands for another process: each sees what the other
// did, and the connection is written once although both see it.
TEST_F(SimuladorPrueba, OtroProcesoVeLosCambios) {
    Configurar(kConfiguracion);
    const auto otro = Otro();
    ASSERT_TRUE(otro->Marcar("Trabajo").iniciado);
    Expect(sim_, kMarcando, "Trabajo");
    EXPECT_FALSE(sim_.Marcar("Casa").iniciado);

    reloj_->Avanzar(25);
    Expect(sim_, kConectado, "Trabajo");
    Expect(*otro, kConectado, "Trabajo");
    EXPECT_EQ(Con(LineasLog(), "CONNECT").size(), 1u);

    EXPECT_TRUE(otro->Colgar());
    Expect(sim_, kLibre, "");
    EXPECT_FALSE(sim_.Colgar());
    EXPECT_EQ(Con(LineasLog(), "closed").size(), 1u);
    ASSERT_TRUE(sim_.Marcar("Casa").iniciado);
    Expect(*otro, kMarcando, "Casa");
}

// Runs the function in that many processes at once; how many of them returned true.
template <class F> int EnProcesos(int procesos, F funcion) {
    std::vector<pid_t> hijos;
    for (int i = 0; i < procesos; ++i) {
        const pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) _exit(funcion() ? 0 : 1);
        hijos.push_back(pid);
    }
    EXPECT_EQ(hijos.size(), static_cast<size_t>(procesos));
    int si = 0;
    for (const pid_t pid : hijos) {
        int estado = 0;
        EXPECT_EQ(waitpid(pid, &estado, 0), pid);
        if (WIFEXITED(estado) && WEXITSTATUS(estado) == 0) ++si;
    }
    return si;
}

// Real processes at once: of those that dial, exactly one gets the line; of those that look
// after the delay, exactly one writes the connection.
TEST_F(SimuladorPrueba, VariosProcesosALaVez) {
    Configurar(kConfiguracion);
    sim_.Entradas(); // the settings are in place before the processes start
    const auto ruta = dir_.Ruta();
    const auto reloj = reloj_;
    EXPECT_EQ(EnProcesos(8, [&] { return Simulador(ruta, reloj).Marcar("Casa").iniciado; }), 1);
    EXPECT_EQ(Con(LineasLog(), "in use").size(), 1u);

    reloj_->Avanzar(30); // the children start with the clock past the delay
    EXPECT_EQ(EnProcesos(8,
                         [&] {
                             const auto l = Simulador(ruta, reloj).Lista();
                             return l.size() == 1 && l[0].IntState == 2;
                         }),
              8);
    EXPECT_EQ(Con(LineasLog(), "CONNECT").size(), 1u);
    Expect(sim_, kConectado, "Casa");
}

// --- Refusals -------------------------------------------------------------------------------

TEST_F(SimuladorPrueba, MarcarSeRechaza) {
    Configurar(kConfiguracion);
    for (const char* entrada : {"Oficina", "casa", ""}) {
        SCOPED_TRACE(entrada);
        const ResultadoMarcado r = sim_.Marcar(entrada);
        EXPECT_FALSE(r.iniciado);
        EXPECT_NE(r.mensaje, "");
        Expect(sim_, kLibre, "");
        EXPECT_FALSE(ExisteArchivo(log_));
    }

    ASSERT_TRUE(sim_.Marcar("Casa").iniciado);
    const std::string marcando = TextoLog();
    for (const char* entrada : {"Casa", "Trabajo"}) {
        SCOPED_TRACE(std::string("dialling, then ") + entrada);
        const ResultadoMarcado r = sim_.Marcar(entrada);
        EXPECT_FALSE(r.iniciado);
        EXPECT_NE(r.mensaje.find("Casa"), std::string::npos) << r.mensaje;
        EXPECT_EQ(TextoLog(), marcando);
        Expect(sim_, kMarcando, "Casa");
    }
    reloj_->Avanzar(20);
    Expect(sim_, kConectado, "Casa");
    const std::string conectado = TextoLog();
    const ResultadoMarcado r = sim_.Marcar("Trabajo");
    EXPECT_FALSE(r.iniciado);
    EXPECT_NE(r.mensaje, "");
    EXPECT_EQ(TextoLog(), conectado);
    Expect(sim_, kConectado, "Casa");
}

// --- The modem and its log ------------------------------------------------------------------

TEST_F(SimuladorPrueba, ElModemYSuLog) {
    Configurar(kConfiguracion);
    const auto modems = sim_.Modems();
    ASSERT_TRUE(modems);
    ASSERT_EQ(modems->size(), 1u);
    EXPECT_EQ((*modems)[0].clave, "0000");
    EXPECT_EQ((*modems)[0].modelo, "Modem simulado");

    // A fresh state: the default path, logging on.
    EXPECT_EQ(sim_.RutaLogPorDefecto(), log_.string());
    EXPECT_EQ(sim_.RutaLog(kModem), log_.string());
    EXPECT_TRUE(sim_.LogActivo(kModem));
    // Another key has nothing and changes nothing.
    EXPECT_EQ(sim_.RutaLog("0001"), "");
    EXPECT_FALSE(sim_.FijarRutaLog("0001", "/tmp/x"));
    EXPECT_FALSE(sim_.ActivarLog("0001"));
    EXPECT_FALSE(sim_.DesactivarLog("0001"));

    // Another path, seen by another process, and the call's lines go there.
    const auto otra = dir_ / "otro log.txt";
    ASSERT_TRUE(sim_.FijarRutaLog(kModem, otra.string()));
    EXPECT_EQ(Otro()->RutaLog(kModem), otra.string());
    ASSERT_TRUE(sim_.Marcar("Casa").iniciado);
    sim_.ColgarTodas();
    EXPECT_FALSE(ExisteArchivo(log_));
    const auto lineas = Partir(LeerArchivo(otra).value_or(""));
    EXPECT_EQ(Con(lineas, "in use").size(), 1u);
    EXPECT_EQ(Con(lineas, "closed").size(), 1u);

    // No path: the meter's log switch writes the default one first.
    ASSERT_TRUE(sim_.FijarRutaLog(kModem, ""));
    EXPECT_EQ(sim_.RutaLog(kModem), "");
    EXPECT_EQ(ConectarLogModem(sim_, kModem), log_.string());
    EXPECT_EQ(Otro()->RutaLog(kModem), log_.string());
}

// Logging off: the call goes through the same states and no log line is written; switched on
// again, the next call writes its section.
TEST_F(SimuladorPrueba, ConElLogApagadoNoSeEscribeNada) {
    Configurar("entrada = Casa\nretardo = 5\n");
    ASSERT_TRUE(sim_.DesactivarLog(kModem));
    EXPECT_FALSE(Otro()->LogActivo(kModem));
    ASSERT_TRUE(sim_.Marcar("Casa").iniciado);
    Expect(sim_, kMarcando, "Casa");
    reloj_->Avanzar(5);
    Expect(sim_, kConectado, "Casa");
    reloj_->Avanzar(60);
    EXPECT_TRUE(sim_.Colgar());
    Expect(sim_, kLibre, "");
    EXPECT_FALSE(std::filesystem::exists(log_));

    ASSERT_TRUE(sim_.ActivarLog(kModem));
    EXPECT_TRUE(sim_.LogActivo(kModem));
    ASSERT_TRUE(sim_.Marcar("Casa").iniciado);
    EXPECT_EQ(Con(LineasLog(), "in use").size(), 1u);
    sim_.ColgarTodas();
}

// --- The settings file ----------------------------------------------------------------------

// First use: the file is made with comments and two entries, and read back as the defaults.
// An existing file is used as it stands and never rewritten.
TEST_F(SimuladorPrueba, ElArchivoDeAjustesSeCreaUnaVez) {
    const auto ruta = dir_ / Simulador::kArchivoConfiguracion;
    ASSERT_FALSE(std::filesystem::exists(ruta));
    const auto entradas = sim_.Entradas();
    ASSERT_TRUE(entradas);
    ASSERT_EQ(entradas->size(), 2u);
    const std::string texto = LeerArchivo(ruta).value_or("");
    EXPECT_NE(texto.find("\n#"), std::string::npos);
    EXPECT_EQ(sim_.Problema(), "");
    const ConfiguracionSimulador c = sim_.Configuracion();
    EXPECT_EQ(c.entradas, *entradas);
    EXPECT_EQ(c.retardo, 5);
    EXPECT_EQ(c.fallo, 0);
    EXPECT_EQ(c.velocidad, 52000);
    // Every default entry can be dialled, and fits the register's 16-character field.
    for (const std::string& e : *entradas) {
        SCOPED_TRACE(e);
        EXPECT_LE(AWin1252(e).size(), 16u);
        ASSERT_TRUE(sim_.Marcar(e).iniciado);
        sim_.ColgarTodas();
    }

    Configurar("entrada = Sola\n");
    const std::string propio = LeerArchivo(ruta).value_or("");
    EXPECT_EQ(sim_.Entradas(), (std::vector<std::string>{"Sola"}));
    EXPECT_EQ(Otro()->Entradas(), (std::vector<std::string>{"Sola"}));
    EXPECT_EQ(LeerArchivo(ruta), propio);
}

// The file is read again when it changes.
TEST_F(SimuladorPrueba, LosCambiosDelArchivoSeVen) {
    Configurar("entrada = Uno\nretardo = 5\n");
    EXPECT_EQ(sim_.Entradas(), (std::vector<std::string>{"Uno"}));
    Configurar("entrada = Uno\nentrada = Dos\nretardo = 0\n");
    EXPECT_EQ(sim_.Entradas(), (std::vector<std::string>{"Uno", "Dos"}));
    ASSERT_TRUE(sim_.Marcar("Dos").iniciado);
    Expect(sim_, kConectado, "Dos"); // the new delay of 0
}

// Damaged lines and values: the rest of the file is used, the damaged values take their
// defaults, a Spanish problem text names the line, and the file is left as it was.
TEST_F(SimuladorPrueba, AjustesDanados) {
    struct Caso {
        const char* nombre;
        std::string texto;
        std::vector<std::string> entradas;
        int retardo, fallo;
        int64_t velocidad;
        int linea_problema; // 0: no problem
    } casos[] = {
        {"all valid, blanks, CR LF, upper-case keys",
         "# comentario\n\n  entrada =  Con blancos  \r\nRETARDO=0\nfallo=100\nvelocidad=9600\n",
         {"Con blancos"},
         0,
         100,
         9600,
         0},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF"
         "entrada = Conexión ñ\n",
         {"Conexión ñ"},
         5,
         0,
         52000,
         0},
        {"empty file: no entries", "", {}, 5, 0, 52000, 0},
        {"delay not a number",
         "entrada = A\nretardo = cinco\nfallo = 10\n",
         {"A"},
         5,
         10,
         52000,
         2},
        {"negative delay", "retardo = -1\n", {}, 5, 0, 52000, 1},
        {"delay past a day", "retardo = 86401\n", {}, 5, 0, 52000, 1},
        {"a valid delay then a damaged one", "retardo = 7\nretardo = x\n", {}, 5, 0, 52000, 2},
        {"chance over 100", "fallo = 101\nretardo = 3\n", {}, 3, 0, 52000, 1},
        {"chance with decimals", "fallo = 2.5\n", {}, 5, 0, 52000, 1},
        {"speed too low", "velocidad = 12\n", {}, 5, 0, 52000, 1},
        {"speed with a unit", "velocidad = 33600bps\n", {}, 5, 0, 52000, 1},
        {"line without '='", "entrada = A\nretardo 3\nentrada = B\n", {"A", "B"}, 5, 0, 52000, 2},
        {"unknown key", "color = rojo\nentrada = A\n", {"A"}, 5, 0, 52000, 1},
        {"empty entry", "entrada =\nentrada = B\n", {"B"}, 5, 0, 52000, 1},
        {"repeated entry", "entrada = A\nentrada = A\n", {"A"}, 5, 0, 52000, 2},
        {"not UTF-8", "entrada = A\nentrada = \xFF\xFE\n", {"A"}, 5, 0, 52000, 2},
        {"binary junk", "\0\x01\x02\x03"s, {}, 5, 0, 52000, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Configurar(c.texto);
        Simulador s(dir_.Ruta(), reloj_);
        const ConfiguracionSimulador leida = s.Configuracion();
        EXPECT_EQ(leida.entradas, c.entradas);
        EXPECT_EQ(leida.retardo, c.retardo);
        EXPECT_EQ(leida.fallo, c.fallo);
        EXPECT_EQ(leida.velocidad, c.velocidad);
        const auto entradas = s.Entradas();
        ASSERT_TRUE(entradas); // an empty list, never "cannot be read"
        EXPECT_EQ(*entradas, c.entradas);
        const std::string problema = s.Problema();
        if (c.linea_problema == 0) {
            EXPECT_EQ(problema, "");
        } else {
            EXPECT_NE(
                problema.find("Simulador.cfg, línea " + std::to_string(c.linea_problema) + ":"),
                std::string::npos)
                << problema;
            EXPECT_EQ(problema.find('\n'), std::string::npos) << problema; // only that line
        }
        EXPECT_EQ(LeerArchivo(dir_ / Simulador::kArchivoConfiguracion), c.texto);
    }
}

// A settings file that cannot be read (a folder in its place): the defaults and a problem.
TEST_F(SimuladorPrueba, AjustesIlegibles) {
    std::filesystem::create_directory(dir_ / Simulador::kArchivoConfiguracion);
    const auto c = sim_.Configuracion();
    EXPECT_EQ(c.entradas.size(), 2u);
    EXPECT_EQ(c.retardo, 5);
    EXPECT_NE(sim_.Problema(), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / Simulador::kArchivoConfiguracion));
}

// --- A damaged state file -------------------------------------------------------------------

// Whatever the state file holds (nothing at all, after a power cut), the line reads as free
// with the default log, and the next dial goes through.
TEST_F(SimuladorPrueba, UnEstadoDanadoEsUnaLineaLibre) {
    Configurar("entrada = Casa\nretardo = 5\n");
    const std::string casos[] = {
        ""s, // what a power cut can leave of it: it is written without a flush
        "\0\xFF\x01garbage\n\n=\n"s,
        "linea = conectada\n",
        "linea = marcando\nentrada = Casa\ninicio = ayer\nretardo = 5\nfalla = no\n"
        "velocidad = 52000\n",
        "linea = conectada\nentrada = Casa\ninicio = 2026-12-14 09:00:00\nretardo = -3\n"
        "falla = no\nvelocidad = 52000\n",
        "linea = volando\nentrada = Casa\nlog = quizá\nsello = mañana 3\n",
    };
    for (const std::string& texto : casos) {
        SCOPED_TRACE(texto);
        std::filesystem::remove(log_);
        EscribirAtomico(dir_ / Simulador::kArchivoEstado, texto);
        Simulador s(dir_.Ruta(), reloj_);
        Expect(s, kLibre, "");
        EXPECT_FALSE(s.Colgar());
        EXPECT_EQ(s.RutaLog(kModem), log_.string());
        EXPECT_TRUE(s.LogActivo(kModem));
        ASSERT_TRUE(s.Marcar("Casa").iniciado);
        Expect(s, kMarcando, "Casa");
        EXPECT_TRUE(s.Colgar());
        EXPECT_EQ(Con(LineasLog(), "in use").size(), 1u);
    }
}

// The log is a file of the data folder and nothing else: a path outside it, whether set or
// written into the state by hand, is never written; a FIFO or a symlink in the log's place
// makes the dial fail at once (with the state unchanged) instead of hanging or writing through.
TEST_F(SimuladorPrueba, ElLogNuncaSaleDeLaCarpetaNiSeBloquea) {
    Configurar("entrada = Casa\nretardo = 0\n");
    CarpetaTemporal fuera;
    const auto ajeno = fuera / "ajeno.txt";
    EscribirAtomico(ajeno, "de otro\n");
    EXPECT_FALSE(sim_.FijarRutaLog(kModem, ajeno.string()));
    EXPECT_FALSE(sim_.FijarRutaLog(kModem, (dir_ / ".." / "x.txt").string()));
    EscribirAtomico(dir_ / Simulador::kArchivoEstado,
                    "linea = libre\nlog = si\nruta_log = " + ajeno.string() + "\n");
    EXPECT_EQ(sim_.RutaLog(kModem), log_.string());
    ASSERT_TRUE(sim_.Marcar("Casa").iniciado);
    EXPECT_TRUE(sim_.Colgar());
    EXPECT_EQ(LeerArchivo(ajeno), "de otro\n");
    EXPECT_EQ(Con(LineasLog(), "closed").size(), 1u);

    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a symlink");
        std::filesystem::remove(log_);
        if (fifo)
            ASSERT_EQ(::mkfifo(log_.c_str(), 0600), 0);
        else
            std::filesystem::create_symlink(ajeno, log_);
        const ResultadoMarcado r = sim_.Marcar("Casa");
        EXPECT_FALSE(r.iniciado);
        EXPECT_NE(r.mensaje.find("registro del módem"), std::string::npos) << r.mensaje;
        Expect(sim_, -1, "");
        EXPECT_EQ(LeerArchivo(ajeno), "de otro\n");
    }
}

// Four processes make 100 one-second calls on the shared simulated line while this one takes
// the modem log in a loop: what a writer appends after a pass took the log goes into a new log,
// so every call reaches the register, once. Half-way through its calls each writer waits for
// the first pass to end, so that calls are made between passes however fast the writers are.
TEST(SimuladorCarrera, LasLlamadasHechasMientrasSeLeeElLogSeRegistranUnaVez) {
    CarpetaTemporal dir;
    EscribirTabla(dir / "Tarifas.Dat", {TarifaEjemplo()});
    EscribirAtomico(dir / Simulador::kArchivoConfiguracion, "entrada = Casa\nretardo = 0\n");
    constexpr int kProcesos = 4, kLlamadas = 25;
    const FechaHora base = F(2026, 12, 14, 8, 0);
    // Each call starts at its own instant: calls of one start, length and bytes are one call.
    const auto inicio = [&](int p, int i) { return base + (p * kLlamadas + i) * 10; };
    int primera_pasada[2];
    ASSERT_EQ(::pipe(primera_pasada), 0);
    std::vector<pid_t> hijos;
    for (int p = 0; p < kProcesos; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(primera_pasada[1]); // a test that stops early never leaves it waiting
            auto reloj = std::make_shared<RelojManual>(base);
            Simulador sim(dir.Ruta(), reloj);
            for (int i = 0; i < kLlamadas; ++i) {
                char c;
                if (i == kLlamadas / 2)
                    while (::read(primera_pasada[0], &c, 1) < 0 && errno == EINTR) {
                    }
                for (int intento = 0;; ++intento) {
                    reloj->Fijar(inicio(p, i));
                    if (sim.Marcar("Casa").iniciado) break; // else another call holds the line
                    if (intento > 200000) ::_exit(3);
                    ::usleep(100);
                }
                reloj->Fijar(inicio(p, i) + 1);
                if (!sim.Colgar()) ::_exit(2);
            }
            ::_exit(0);
        }
        hijos.push_back(pid);
    }
    Log log;
    log.NombreLog(dir / "modemlog.txt");
    log.NombreSaveLog(dir / "RegDat.log");
    cBono bono;
    colConexion diario;
    int pasadas = 0;
    while (!hijos.empty()) {
        log.AnadirLog(bono, ListaFestivos(), diario);
        if (++pasadas == 1) {
            for (int p = 0; p < kProcesos; ++p) EXPECT_EQ(::write(primera_pasada[1], "x", 1), 1);
        }
        for (auto it = hijos.begin(); it != hijos.end();) {
            int estado = 0;
            if (::waitpid(*it, &estado, WNOHANG) == *it) {
                EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
                it = hijos.erase(it);
            } else {
                ++it;
            }
        }
    }
    log.AnadirLog(bono, ListaFestivos(), diario);
    ::close(primera_pasada[0]);
    ::close(primera_pasada[1]);

    Log leido;
    leido.NombreSaveLog(dir / "RegDat.log");
    leido.CargarLog();
    std::multiset<int64_t> inicios;
    for (int i = 0; i < leido.Count(); ++i) inicios.insert(leido.Inicio(i).Segundos());
    EXPECT_EQ(leido.Count(), kProcesos * kLlamadas);
    for (int p = 0; p < kProcesos; ++p)
        for (int i = 0; i < kLlamadas; ++i)
            EXPECT_EQ(inicios.count(inicio(p, i).Segundos()), 1u) << p << " " << i;
    EXPECT_GT(pasadas, 1);
}

} // namespace
} // namespace brivalon
