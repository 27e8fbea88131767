// The dial-up entries, the modems with their log switch, the start-with-Windows value and the
// media folder, read and written through the registry access class over a registry store.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fuentes_registro.h"
#include "settings/almacen_registro.h"
#include "settings/consulta_reg.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

using Bytes = std::vector<uint8_t>;
using Lista = std::vector<std::string>;

// The keys as the system's registry lays them out, root and subkey apart, typed here by hand so
// that a wrong path in the sources shows.
constexpr const char* kDireccionesSub = ".Default\\RemoteAccess\\Addresses";
constexpr const char* kModemSub = "System\\CurrentControlSet\\Services\\Class\\Modem";
constexpr const char* kRunSub = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kVersionSub = "Software\\Microsoft\\Windows\\CurrentVersion";

Bytes Texto(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// Values are put into and read from the store itself, below the classes under test.
class FuentesRegistro : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(almacen->ClavesAbiertas(), 0u); }

    void CrearClave(HClave raiz, const std::string& clave) {
        HClave h = 0;
        ASSERT_EQ(almacen->Crear(raiz, clave, h), kRegExito);
        almacen->Cerrar(h);
    }
    void Poner(HClave raiz, const std::string& clave, const std::string& nombre, uint32_t tipo,
               const Bytes& datos) {
        HClave h = 0;
        ASSERT_EQ(almacen->Crear(raiz, clave, h), kRegExito);
        ASSERT_EQ(almacen->FijarValor(h, nombre, tipo, datos), kRegExito);
        almacen->Cerrar(h);
    }
    // The type and bytes of a value; type 0 when it is missing.
    std::pair<uint32_t, Bytes> Valor(HClave raiz, const std::string& clave,
                                     const std::string& nombre) {
        HClave h = 0;
        std::pair<uint32_t, Bytes> r{0, {}};
        if (almacen->Abrir(raiz, clave, kKeyRead, h) != kRegExito) return r;
        if (almacen->ConsultarValor(h, nombre, r.first, r.second) != kRegExito) r = {0, {}};
        almacen->Cerrar(h);
        return r;
    }

    std::shared_ptr<AlmacenMemoria> almacen = std::make_shared<AlmacenMemoria>();
    std::shared_ptr<cQueryReg> reg = std::make_shared<cQueryReg>(almacen);
};

TEST_F(FuentesRegistro, EntradasEnElOrdenDelRegistro) {
    EntradasRegistro entradas(reg);
    // No entry key at all, and one under the wrong root: nothing can be read.
    EXPECT_EQ(entradas.Entradas(), std::nullopt);
    CrearClave(kHkeyCurrentUser, kDireccionesSub);
    EXPECT_EQ(entradas.Entradas(), std::nullopt);

    // An entry key without values: no entries, but readable.
    CrearClave(kHkeyUsers, kDireccionesSub);
    EXPECT_EQ(entradas.Entradas(), Lista{});

    // The value names are the entries, in the order the values were made (not sorted); the
    // data, binary on the real system, is not used.
    Poner(kHkeyUsers, kDireccionesSub, "Telefonica Net", kRegBinary, {0x01, 0x02, 0x03});
    Poner(kHkeyUsers, kDireccionesSub, "Arrakis", kRegSz, Texto("x"));
    EXPECT_EQ(entradas.Entradas(), (Lista{"Telefonica Net", "Arrakis"}));
}

TEST_F(FuentesRegistro, ModemsConSusModelos) {
    ModemsRegistro modems(reg);
    EXPECT_EQ(modems.Modems(), std::nullopt); // no modem class key

    CrearClave(kHkeyLocalMachine, kModemSub);
    auto lista = modems.Modems();
    ASSERT_TRUE(lista.has_value());
    EXPECT_TRUE(lista->empty());

    Poner(kHkeyLocalMachine, std::string(kModemSub) + "\\0001", "Model", kRegSz,
          Texto("Módem estándar de 56000 bps"));
    lista = modems.Modems();
    ASSERT_TRUE(lista.has_value());
    ASSERT_EQ(lista->size(), 1u);
    EXPECT_EQ((*lista)[0].clave, "0001");
    EXPECT_EQ((*lista)[0].modelo, "Módem estándar de 56000 bps");

    // A second modem made later but listed first: subkeys come in the order of their names. A
    // "Model" that is no text gives an empty model.
    Poner(kHkeyLocalMachine, std::string(kModemSub) + "\\0000", "Model", kRegDword, {1, 0, 0, 0});
    lista = modems.Modems();
    ASSERT_TRUE(lista.has_value());
    ASSERT_EQ(lista->size(), 2u);
    EXPECT_EQ((*lista)[0].clave, "0000");
    EXPECT_EQ((*lista)[0].modelo, "");
    EXPECT_EQ((*lista)[1].clave, "0001");
    EXPECT_EQ((*lista)[1].modelo, "Módem estándar de 56000 bps");
}

TEST_F(FuentesRegistro, InterruptorDelLogDelModem) {
    const std::string k0 = std::string(kModemSub) + "\\0000";
    struct Caso {
        const char* nombre;
        std::optional<std::string> ruta_antes; // "LoggingPath" before the switch
        bool clave_existe;
        std::string esperada;
    };
    const Caso casos[] = {
        // No "LoggingPath", or an empty one: the default is written and read back.
        {"sin ruta", std::nullopt, true, "C:\\WINDOWS\\modemlog.txt"},
        {"ruta vacia", "", true, "C:\\WINDOWS\\modemlog.txt"},
        // Not even the modem's key: it is made.
        {"sin clave", std::nullopt, false, "C:\\WINDOWS\\modemlog.txt"},
        // A path of its own stays as it is.
        {"ruta propia", "D:\\Modem\\registro.log", true, "D:\\Modem\\registro.log"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        almacen = std::make_shared<AlmacenMemoria>();
        reg = std::make_shared<cQueryReg>(almacen);
        if (c.clave_existe) {
            // A "Logging" switch that was off, as a number: it becomes the one-byte binary 01.
            Poner(kHkeyLocalMachine, k0, "Logging", kRegDword, {0, 0, 0, 0});
            if (c.ruta_antes)
                Poner(kHkeyLocalMachine, k0, "LoggingPath", kRegSz, Texto(*c.ruta_antes));
        }
        ModemsRegistro modems(reg);
        EXPECT_EQ(modems.RutaLogPorDefecto(), "C:\\WINDOWS\\modemlog.txt");
        EXPECT_EQ(ConectarLogModem(modems, "0000"), c.esperada);
        EXPECT_EQ(Valor(kHkeyLocalMachine, k0, "LoggingPath"),
                  std::make_pair(kRegSz, Texto(c.esperada)));
        EXPECT_EQ(Valor(kHkeyLocalMachine, k0, "Logging"), std::make_pair(kRegBinary, Bytes{1}));
        EXPECT_EQ(modems.RutaLog("0000"), c.esperada);
    }
}

TEST_F(FuentesRegistro, InterruptorGuardadoEnArchivo) {
    prueba::CarpetaTemporal carpeta;
    const auto archivo = carpeta / "Registro.reg";
    {
        auto disco = std::make_shared<AlmacenArchivo>(archivo);
        ModemsRegistro modems(std::make_shared<cQueryReg>(disco));
        ASSERT_EQ(ConectarLogModem(modems, "0000"), "C:\\WINDOWS\\modemlog.txt");
        // REGEDIT4 doubles backslashes in texts and writes binary data as hex bytes.
        const std::string texto = disco->TextoArchivo();
        EXPECT_NE(texto.find("[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\"
                             "Modem\\0000]\r\n"),
                  std::string::npos)
            << texto;
        EXPECT_NE(texto.find("\"LoggingPath\"=\"C:\\\\WINDOWS\\\\modemlog.txt\"\r\n"),
                  std::string::npos)
            << texto;
        EXPECT_NE(texto.find("\"Logging\"=hex:01\r\n"), std::string::npos) << texto;
    }
    // Read again from the file, the switch is still one byte of type REG_BINARY.
    auto disco = std::make_shared<AlmacenArchivo>(archivo);
    cQueryReg otra(disco);
    const std::string k0 = std::string(kModemSub) + "\\0000";
    EXPECT_EQ(otra.GetRegBinary("HKLM\\" + k0, "Logging"), Bytes{1});
    EXPECT_EQ(ModemsRegistro(std::make_shared<cQueryReg>(disco)).RutaLog("0000"),
              "C:\\WINDOWS\\modemlog.txt");
}

TEST_F(FuentesRegistro, EscriturasFallidas) {
    // A store whose file cannot be written (its folder is a file) refuses every change.
    prueba::CarpetaTemporal carpeta;
    { std::ofstream(carpeta / "archivo") << "x"; }
    auto disco = std::make_shared<AlmacenArchivo>(carpeta / "archivo" / "Registro.reg");
    auto r = std::make_shared<cQueryReg>(disco);
    EXPECT_FALSE(ModemsRegistro(r).FijarRutaLog("0000", "C:\\log.txt"));
    EXPECT_FALSE(ModemsRegistro(r).ActivarLog("0000"));
    EXPECT_FALSE(AutoarranqueRegistro(r).Fijar("C:\\BRIVALON\\Brivalon.exe"));
}

TEST_F(FuentesRegistro, ValorDeArranqueConWindows) {
    AutoarranqueRegistro arranque(reg);
    // Removing a value that is not there, even without a Run key, is no error.
    EXPECT_TRUE(arranque.Quitar());
    EXPECT_EQ(arranque.Actual(), std::nullopt);

    Poner(kHkeyLocalMachine, kRunSub, "Otro", kRegSz, Texto("C:\\OTRO.EXE"));
    const std::string exe = "C:\\Archivos de programa\\Brivalon\\Brivalon.exe";
    EXPECT_TRUE(arranque.Fijar(exe));
    EXPECT_EQ(Valor(kHkeyLocalMachine, kRunSub, "Brivalon"), std::make_pair(kRegSz, Texto(exe)));
    EXPECT_EQ(arranque.Actual(), exe);

    EXPECT_TRUE(arranque.Quitar());
    EXPECT_EQ(Valor(kHkeyLocalMachine, kRunSub, "Brivalon").first, 0u);
    EXPECT_EQ(arranque.Actual(), std::nullopt);
    EXPECT_TRUE(arranque.Quitar());
    // The other programs of the Run key stay.
    EXPECT_EQ(Valor(kHkeyLocalMachine, kRunSub, "Otro"),
              std::make_pair(kRegSz, Texto("C:\\OTRO.EXE")));
}

TEST_F(FuentesRegistro, CarpetaDeMedios) {
    EXPECT_EQ(CarpetaMedios(*reg), ""); // no key
    CrearClave(kHkeyLocalMachine, kVersionSub);
    EXPECT_EQ(CarpetaMedios(*reg), ""); // no value
    // The same value under the user's root is not the system's.
    Poner(kHkeyCurrentUser, kVersionSub, "MediaPath", kRegSz, Texto("C:\\USUARIO\\MEDIA"));
    EXPECT_EQ(CarpetaMedios(*reg), "");
    Poner(kHkeyLocalMachine, kVersionSub, "MediaPath", kRegSz, Texto("C:\\WINDOWS\\MEDIA"));
    EXPECT_EQ(CarpetaMedios(*reg), "C:\\WINDOWS\\MEDIA");
}

} // namespace
} // namespace brivalon
