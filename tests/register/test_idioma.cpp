// What the register's writers store is the same bytes whatever the locale of the process: a
// pass over a modem log made in the C locale and the same pass made as a windowed program makes
// it on a Spanish desktop (es_ES.UTF-8, "," as decimal point) leave identical files, and each
// reads back there to the same values.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/bono.h"
#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "core/festivos.h"
#include "core/texto.h"
#include "register/lectura.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "support/carpeta_temporal.h"
#include "support/idioma.h"
#include "support/linea_modem.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using namespace prueba;

// One call section of the modem log: in use at `t`, connected 20 s later, closed after
// `segundos` more.
std::string Seccion(FechaHora t, int segundos) {
    const FechaHora conecta = t + 20, cierre = conecta + segundos;
    return LineaModem(t, "Standard Modem in use.") + LineaModem(conecta, "Recv: CONNECT 28800") +
           LineaModem(cierre, "Session Statistics:") +
           LineaModem(cierre, "               Reads : 4096 bytes") +
           LineaModem(cierre, "               Writes: 2048 bytes") +
           LineaModem(cierre, "Standard Modem closed.");
}

// The files of a data folder after one pass: three calls at a price with decimals (one inside a
// bono, one whose cost takes the exponent form), with settings that hold decimals too.
std::map<std::string, std::string> Pasada(const fs::path& dir) {
    FijarCarpetaDatos(dir);
    TarifaPrueba bono = TarifaSinCuota("10DIA");
    for (int i = 0; i < 6; ++i) bono.Precio(i, "0.25");
    EscribirTabla(dir / "Tarifas.Dat",
                  {TarifaPlana("Metropolitana", "7.123").Cuota("0.5"), bono, bono.Nombre("50DIA"),
                   bono.Nombre("10NOCHE"), bono.Nombre("50NOCHE"), TarifaPlana("Cara", "9999999")});
    Ajustes a;
    a.impuestos = 21.5f;
    a.importe_limite = "1.500";
    a.asignaciones.Anadir({"Cara", "Cara", "Ninguno"});
    cBono ledger;
    ledger.DarAlta(0, F(2026, 12, 1));
    ledger.tiempo(0, "00:02:00");
    colConexion diario;
    diario.Add(F(2026, 12, 14, 12, 0, 0), "Cara", "Ninguno", "Cara");
    EscribirAtomico(dir / "modemlog.txt", Seccion(F(2026, 12, 14, 10, 0, 0), 37) +
                                              Seccion(F(2026, 12, 14, 11, 0, 0), 301) +
                                              Seccion(F(2026, 12, 14, 12, 0, 0), 7000));
    Log log;
    log.NombreLog(dir / "modemlog.txt");
    log.NombreSaveLog(dir / "RegDat.log");
    log.Asignaciones(&a.asignaciones);
    log.GuardarAjustesCon([&](const cBono& b, const colConexion& d) {
        SalvarAjustes(dir / "Varibles.Dat", a, b, d);
    });
    const PasoLog paso = log.AnadirLog(ledger, a.festivos, diario);
    EXPECT_TRUE(paso.exito) << paso.problema;
    std::map<std::string, std::string> archivos;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != "Tarifas.Dat")
            archivos[e.path().filename().string()] = LeerArchivo(e.path()).value_or("");
    // The pass journal, as a pass that a kill stops would leave it.
    DiarioPasada d;
    for (int i = 0; i < log.Count(); ++i) d.registros.push_back(log.RegistroEn(i));
    d.bono_antes = TextoBono(ledger);
    d.bono_despues = TextoBono(ledger);
    d.quitar = {F(2026, 12, 14, 12, 0, 0).Segundos()};
    archivos["Pasada.diario"] = TextoDiario(d);
    return archivos;
}

TEST(Idioma, UnaPasadaDejaLosMismosArchivosEnCualquierIdioma) {
    CarpetaTemporal en_c, en_es;
    const auto c = Pasada(en_c.Ruta());
    ASSERT_TRUE(c.count("RegDat.log"));
    ASSERT_TRUE(c.count("Varibles.Dat"));
    {
        EnEspanol es;
        ASSERT_EQ(es.Problema(), "");
        EXPECT_EQ(Pasada(en_es.Ruta()), c);

        // Read back in this locale, the stored texts give the numbers they were made from.
        Log log;
        log.NombreSaveLog(en_es / "RegDat.log");
        log.CargarLog(false);
        ASSERT_EQ(log.Count(), 3);
        for (int i = 0; i < log.Count(); ++i) {
            SCOPED_TRACE(log.importe(i));
            EXPECT_EQ(log.importe(i).find(','), std::string::npos);
            EXPECT_EQ(TextoImporteCampo(static_cast<float>(LeerImporte(log.importe(i)))),
                      log.importe(i));
        }
        // The first call is inside the bono: 37 s at its tariff's 0.25 a minute. The third
        // costs millions.
        EXPECT_NEAR(LeerImporte(log.importe(0)), 37 * 0.25 / 60, 1e-5);
        EXPECT_GT(LeerImporte(log.importe(2)), 1e8);
        Ajustes a;
        cBono bono;
        colConexion diario;
        CargarAjustes(en_es / "Varibles.Dat", a, bono, diario, false);
        EXPECT_EQ(a.impuestos, 21.5f);
        EXPECT_EQ(LimiteImporte(a.importe_limite), 1500);
        EXPECT_EQ(TextoAjustes(a, bono, diario), c.at("Varibles.Dat"));
        const auto d = DiarioDeTexto(c.at("Pasada.diario"));
        ASSERT_TRUE(d);
        EXPECT_EQ(TextoDiario(*d), c.at("Pasada.diario"));
    }
}

} // namespace
} // namespace brivalon
