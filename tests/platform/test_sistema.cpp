// The meter's options, the system setting of the data folder, and the platform built for it.

#include <gtest/gtest.h>

#include <fstream>

#include "core/archivo.h"
#include "platform/pppd.h"
#include "platform/sistema.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;

TEST(OpcionesPrograma, FormasAceptadasYErrores) {
    struct Caso {
        std::vector<std::string> args;
        std::optional<std::string> datos;
        bool simulador;
        bool error;
    };
    const Caso casos[] = {
        {{}, std::nullopt, false, false},
        {{"--simulador"}, std::nullopt, true, false},
        {{"--datos", "/tmp/a b"}, "/tmp/a b", false, false},
        {{"--datos=/tmp/x", "--simulador"}, "/tmp/x", true, false},
        {{"--datos"}, std::nullopt, false, true},
        {{"--datos="}, std::nullopt, false, true},
        {{"--datos", "a", "--datos", "b"}, "a", false, true},
        {{"--desconocida"}, std::nullopt, false, true},
        {{"fichero"}, std::nullopt, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const OpcionesPrograma o = AnalizarOpcionesPrograma(c.args);
        EXPECT_EQ(!o.error.empty(), c.error) << o.error;
        if (c.error) continue;
        EXPECT_EQ(o.simulador, c.simulador);
        ASSERT_EQ(o.datos.has_value(), c.datos.has_value());
        if (c.datos) {
            EXPECT_EQ(o.datos->string(), *c.datos);
        }
    }
    EXPECT_TRUE(AnalizarOpcionesPrograma({"--ayuda"}).ayuda);
    // The tariff editor reads the same options without --simulador.
    EXPECT_FALSE(AnalizarOpcionesPrograma({"--simulador"}, false).error.empty());
    EXPECT_EQ(AnalizarOpcionesPrograma({"--datos=/x"}, false).datos, std::filesystem::path("/x"));
    // --encima (started from a meter that stays on top) is the editor's alone.
    EXPECT_TRUE(AnalizarOpcionesPrograma({"--encima"}, false).encima);
    EXPECT_FALSE(AnalizarOpcionesPrograma({"--encima"}).error.empty());
}

TEST(ElegirSistema, ArchivoDeLaCarpetaDeDatos) {
    CarpetaTemporal carpeta;
    // On a system without pppd: no setting file gives the simulator, without complaint.
    EleccionSistema e = ElegirSistema(false, carpeta.Ruta(), false);
    EXPECT_EQ(e.tipo, TipoSistema::Simulador);
    EXPECT_TRUE(e.problema.empty());

    EXPECT_EQ(e.pagina_autor, kPaginaAutorPorDefecto);

    EscribirAtomico(carpeta / kArchivoSistema,
                    "# comentario\r\n\n  sistema =  simulador  \r\npagina = https://a.b/c\n");
    e = ElegirSistema(false, carpeta.Ruta(), false);
    EXPECT_EQ(e.tipo, TipoSistema::Simulador);
    EXPECT_EQ(e.pagina_autor, "https://a.b/c");
    EXPECT_TRUE(e.problema.empty()) << e.problema;

    // A system this build does not have, and a line that is not a setting, are reported with
    // their line numbers; the simulator stays in use.
    EscribirAtomico(carpeta / kArchivoSistema, "sistema = marciano\nbasura\n");
    e = ElegirSistema(false, carpeta.Ruta(), false);
    EXPECT_EQ(e.tipo, TipoSistema::Simulador);
    EXPECT_NE(e.problema.find("línea 1"), std::string::npos) << e.problema;
    EXPECT_NE(e.problema.find("línea 2"), std::string::npos) << e.problema;
    EscribirAtomico(carpeta / kArchivoSistema, "sistema = marciano\n");
    e = ElegirSistema(false, carpeta.Ruta(), false);
    EXPECT_NE(e.problema.find("«marciano»"), std::string::npos) << e.problema;

    // --simulador takes only the page and the login choice from the file, and says nothing
    // about the rest.
    EXPECT_TRUE(ElegirSistema(true, carpeta.Ruta(), false).problema.empty());

    // A demo's folder never touches the user's login.
    struct Caso {
        const char* texto;
        bool sesion;
    };
    for (const Caso c : {Caso{"", true}, Caso{"sesion = no\n", false},
                         Caso{"sesion = si\n", true}, Caso{"sesion=no\nsistema = simulador\n", false}})
        for (const bool simulador : {false, true}) {
            SCOPED_TRACE(std::string(c.texto) + (simulador ? " --simulador" : ""));
            EscribirAtomico(carpeta / kArchivoSistema, c.texto);
            e = ElegirSistema(simulador, carpeta.Ruta(), false);
            EXPECT_EQ(e.sesion, c.sesion);
            EXPECT_TRUE(e.problema.empty()) << e.problema;
        }
}

TEST(ElegirSistema, PppdPorDefectoCuandoEstaInstalado) {
    struct Caso {
        const char* archivo; // nullptr: no setting file
        bool pedir_simulador, hay_pppd;
        TipoSistema tipo;
        bool problema;
    };
    const Caso casos[] = {
        {nullptr, false, true, TipoSistema::Pppd, false},
        {nullptr, false, false, TipoSistema::Simulador, false},
        {nullptr, true, true, TipoSistema::Simulador, false},
        {"sistema = simulador\n", false, true, TipoSistema::Simulador, false},
        {"sistema = pppd\n", false, true, TipoSistema::Pppd, false},
        {"pagina = https://a.b/\n", false, true, TipoSistema::Pppd, false},
        {"sistema = pppd\n", true, true, TipoSistema::Simulador, false},
        // Asked for but not installed: the simulator, and the user is told.
        {"sistema = pppd\n", false, false, TipoSistema::Simulador, true},
        // A system that does not exist falls back to the default, pppd here.
        {"sistema = marciano\n", false, true, TipoSistema::Pppd, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.archivo ? c.archivo : "(none)") + " simulador=" +
                     std::to_string(c.pedir_simulador) + " pppd=" + std::to_string(c.hay_pppd));
        CarpetaTemporal carpeta;
        if (c.archivo) EscribirAtomico(carpeta / kArchivoSistema, c.archivo);
        const EleccionSistema e = ElegirSistema(c.pedir_simulador, carpeta.Ruta(), c.hay_pppd);
        EXPECT_EQ(e.tipo, c.tipo);
        EXPECT_EQ(!e.problema.empty(), c.problema) << e.problema;
    }
    EXPECT_EQ(NombreSistema(TipoSistema::Pppd), "pppd");
}

TEST(ElegirSistema, NetworkManagerCuandoCorreYTieneConexionesDeLlamada) {
    struct Caso {
        const char* archivo; // nullptr: no setting file
        bool hay_pppd;
        std::optional<PresenciaNetworkManager> nm; // nullopt: nothing to ask (the command line)
        TipoSistema tipo;
        bool problema;
        bool pregunta; // NetworkManager had to be asked
    };
    const PresenciaNetworkManager con{true, true}, sin{true, false}, ausente{false, false};
    const Caso casos[] = {
        {nullptr, true, con, TipoSistema::NetworkManager, false, true},
        {nullptr, true, sin, TipoSistema::Pppd, false, true},
        {nullptr, false, sin, TipoSistema::Simulador, false, true},
        {nullptr, true, ausente, TipoSistema::Pppd, false, true},
        {nullptr, true, std::nullopt, TipoSistema::Pppd, false, false},
        // Asked for: taken while it runs, even before it has a dial-up connection.
        {"sistema = networkmanager\n", false, sin, TipoSistema::NetworkManager, false, true},
        {"sistema = networkmanager\n", true, ausente, TipoSistema::Pppd, true, true},
        {"sistema = networkmanager\n", false, std::nullopt, TipoSistema::NetworkManager, false,
         false},
        // The other systems, asked for, need no question to NetworkManager.
        {"sistema = pppd\n", true, con, TipoSistema::Pppd, false, false},
        {"sistema = simulador\n", true, con, TipoSistema::Simulador, false, false},
        {"sistema = marciano\n", true, con, TipoSistema::NetworkManager, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(
            std::string(c.archivo ? c.archivo : "(none)") + " pppd=" + std::to_string(c.hay_pppd) +
            " nm=" +
            (c.nm ? std::to_string(c.nm->presente) + std::to_string(c.nm->con_conexiones) : "?"));
        CarpetaTemporal carpeta;
        if (c.archivo) EscribirAtomico(carpeta / kArchivoSistema, c.archivo);
        int preguntas = 0;
        std::function<PresenciaNetworkManager()> sondear;
        if (c.nm)
            sondear = [&] {
                ++preguntas;
                return *c.nm;
            };
        const EleccionSistema e = ElegirSistema(false, carpeta.Ruta(), c.hay_pppd, sondear);
        EXPECT_EQ(e.tipo, c.tipo);
        EXPECT_EQ(!e.problema.empty(), c.problema) << e.problema;
        EXPECT_EQ(preguntas, c.pregunta ? 1 : 0);
    }
    // --simulador asks nothing.
    int preguntas = 0;
    CarpetaTemporal carpeta;
    EXPECT_EQ(ElegirSistema(true, carpeta.Ruta(), true,
                            [&] {
                                ++preguntas;
                                return con;
                            })
                  .tipo,
              TipoSistema::Simulador);
    EXPECT_EQ(preguntas, 0);
    EXPECT_EQ(NombreSistema(TipoSistema::NetworkManager), "networkmanager");
    // The pieces that need D-Bus are left for the meter to fill.
    const Plataforma p = CrearPlataforma(TipoSistema::NetworkManager, carpeta.Ruta());
    EXPECT_TRUE(p.reloj && p.autoarranque && p.instancia);
    EXPECT_FALSE(p.estado || p.marcador || p.entradas || p.modems);
}

TEST(CrearPlataforma, ElSimuladorDaEstadoMarcadorEntradasYModem) {
    CarpetaTemporal carpeta;
    auto reloj = std::make_shared<RelojManual>(FechaHora::Crear(2026, 12, 18, 10, 0, 0));
    Plataforma p = CrearPlataforma(TipoSistema::Simulador, carpeta.Ruta(), reloj);
    ASSERT_TRUE(p.estado && p.marcador && p.entradas && p.modems && p.autoarranque && p.instancia);
    EXPECT_EQ(p.reloj->Ahora(), reloj->Ahora());
    EXPECT_TRUE(p.estado->Lista().empty());
    const auto entradas = p.entradas->Entradas();
    ASSERT_TRUE(entradas);
    EXPECT_EQ(entradas->size(), 2u);
    const auto modems = p.modems->Modems();
    ASSERT_TRUE(modems && modems->size() == 1);
    EXPECT_EQ(modems->front().modelo, "Modem simulado");
    // The switch done at start gives the modem's log in the data folder.
    EXPECT_EQ(ConectarLogModem(*p.modems, modems->front().clave),
              (carpeta / "modemlog.txt").string());
}

TEST(CrearPlataforma, PppdDaEstadoMarcadorEntradasYModemsDelSistema) {
    CarpetaTemporal carpeta;
    Plataforma p = CrearPlataforma(TipoSistema::Pppd, carpeta.Ruta());
    ASSERT_TRUE(p.estado && p.marcador && p.entradas && p.modems && p.autoarranque && p.instancia);
    // The modem log is the hook's, whatever the data folder.
    EXPECT_EQ(p.modems->RutaLogPorDefecto(), std::string(kCarpetaSpoolPppd));
    EXPECT_NE(dynamic_cast<Pppd*>(p.estado.get()), nullptr);
}

} // namespace
} // namespace brivalon
