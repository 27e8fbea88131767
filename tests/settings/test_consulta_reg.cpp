#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/almacen_registro.h"
#include "settings/consulta_reg.h"

namespace brivalon {
namespace {

using Lista = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

class QueryReg : public ::testing::Test {
protected:
    // Every operation closes the keys it opens.
    void TearDown() override { EXPECT_EQ(almacen.ClavesAbiertas(), 0u); }

    void Poner(HClave raiz, std::string_view clave, std::string_view nombre, uint32_t tipo,
               const Bytes& d) {
        HClave h = 0;
        ASSERT_EQ(almacen.Crear(raiz, clave, h), kRegExito);
        ASSERT_EQ(almacen.FijarValor(h, nombre, tipo, d), kRegExito);
        almacen.Cerrar(h);
    }
    void CrearClave(HClave raiz, std::string_view clave) {
        HClave h = 0;
        ASSERT_EQ(almacen.Crear(raiz, clave, h), kRegExito);
        almacen.Cerrar(h);
    }
    bool Existe(HClave raiz, std::string_view clave) {
        HClave h = 0;
        if (almacen.Abrir(raiz, clave, kKeyRead, h) != kRegExito) return false;
        almacen.Cerrar(h);
        return true;
    }
    // The type and bytes of a value as the store holds them; type 0 when it is missing.
    std::pair<uint32_t, Bytes> Valor(HClave raiz, std::string_view clave, std::string_view nombre) {
        HClave h = 0;
        std::pair<uint32_t, Bytes> r{0, {}};
        if (almacen.Abrir(raiz, clave, kKeyRead, h) != kRegExito) return r;
        if (almacen.ConsultarValor(h, nombre, r.first, r.second) != kRegExito) r = {0, {}};
        almacen.Cerrar(h);
        return r;
    }

    AlmacenMemoria almacen;
    cQueryReg reg{almacen};
};

TEST(DividirRuta, RaizYSubclave) {
    struct Caso {
        const char* ruta;
        HClave dada;
        HClave raiz;
        const char* subclave;
    };
    const Caso casos[] = {
        // Full root names and short prefixes name the same roots.
        {"HKEY_LOCAL_MACHINE\\Software\\X", kHkeyCurrentUser, kHkeyLocalMachine, "Software\\X"},
        {"HKLM\\Software\\X", kHkeyCurrentUser, kHkeyLocalMachine, "Software\\X"},
        {"HKCR\\.txt", kHkeyCurrentUser, kHkeyClassesRoot, ".txt"},
        {"HKCU\\A", kHkeyLocalMachine, kHkeyCurrentUser, "A"},
        {"HKU\\.Default", kHkeyCurrentUser, kHkeyUsers, ".Default"},
        {"HKCC\\A", kHkeyCurrentUser, kHkeyCurrentConfig, "A"},
        {"HKDD\\A", kHkeyCurrentUser, kHkeyDynData, "A"},
        {"HKEY_USERS\\.Default\\RemoteAccess\\Addresses", kHkeyCurrentUser, kHkeyUsers,
         ".Default\\RemoteAccess\\Addresses"},
        {"HKEY_DYN_DATA\\A", kHkeyCurrentUser, kHkeyDynData, "A"},
        // A bare root name is all root; the subkey is empty.
        {"HKEY_CURRENT_USER", kHkeyLocalMachine, kHkeyCurrentUser, ""},
        {"HKEY_CURRENT_CONFIG\\", kHkeyLocalMachine, kHkeyCurrentConfig, ""},
        // "HKEY_" anywhere makes the first part a root name; one outside the table gives
        // HKEY_CLASSES_ROOT.
        {"HKEY_NINGUNO\\A\\B", kHkeyLocalMachine, kHkeyClassesRoot, "A\\B"},
        {"Software\\HKEY_X\\Y", kHkeyLocalMachine, kHkeyClassesRoot, "HKEY_X\\Y"},
        {"HKEY_PERFORMANCE_DATA\\A", kHkeyLocalMachine, kHkeyClassesRoot, "A"},
        // No root in the path: the given one, HKEY_CURRENT_USER by default, and
        // HKEY_CLASSES_ROOT for a root other than the six (the listings pass none).
        {"Software\\X", kHkeyLocalMachine, kHkeyLocalMachine, "Software\\X"},
        {"Software\\X", kHkeyCurrentUser, kHkeyCurrentUser, "Software\\X"},
        {"Software\\X", kHkeyPerformanceData, kHkeyClassesRoot, "Software\\X"},
        {"Software\\X", 0, kHkeyClassesRoot, "Software\\X"},
        // A short prefix needs its "\".
        {"HKLM", kHkeyUsers, kHkeyUsers, "HKLM"},
        {"HKLMX\\A", kHkeyUsers, kHkeyUsers, "HKLMX\\A"},
        {"", kHkeyUsers, kHkeyUsers, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ruta) + " / " + std::to_string(c.dada));
        EXPECT_EQ(cQueryReg::DividirRuta(c.ruta, c.dada), (RutaRegistro{c.raiz, c.subclave}));
    }
    EXPECT_EQ(cQueryReg::DividirRuta("Software").raiz, kHkeyCurrentUser);
}

TEST_F(QueryReg, LasRutasLleganALaMismaClave) {
    ASSERT_EQ(reg.SetReg("HKLM\\Software\\X", "v", "uno"), kRegExito);
    EXPECT_EQ(reg.GetRegString("HKEY_LOCAL_MACHINE\\Software\\X", "v"), "uno");
    EXPECT_EQ(reg.GetRegString("Software\\X", "v", kHkeyLocalMachine), "uno");
    EXPECT_EQ(reg.GetRegString("Software\\X", "v"), ""); // under HKEY_CURRENT_USER: none
    // An unknown root name writes under HKEY_CLASSES_ROOT.
    ASSERT_EQ(reg.SetReg("HKEY_NINGUNO\\Y", "v", "dos"), kRegExito);
    EXPECT_EQ(Valor(kHkeyClassesRoot, "Y", "v"),
              (std::pair<uint32_t, Bytes>{1, {'d', 'o', 's', 0}}));
    // A bare root name reaches the root's own values.
    ASSERT_EQ(reg.SetReg("HKEY_CURRENT_USER", "w", "raíz"), kRegExito);
    EXPECT_EQ(reg.GetRegString("", "w"), "raíz");
}

TEST_F(QueryReg, LecturasPorTipo) {
    const char* k = "HKCU\\K";
    Poner(kHkeyCurrentUser, "K", "T", kRegSz, DatosTexto("abc"));
    Poner(kHkeyCurrentUser, "K", "N", kRegDword, DatosDword(10));
    Poner(kHkeyCurrentUser, "K", "G", kRegDword, DatosDword(0xDEADBEEF));
    Poner(kHkeyCurrentUser, "K", "B", kRegBinary, {0x0A, 0xFF, 0x01});
    Poner(kHkeyCurrentUser, "K", "O", 7, {0x61, 0x00, 0x00});
    Poner(kHkeyCurrentUser, "K", "", kRegSz, DatosTexto("defecto"));

    EXPECT_EQ(reg.GetRegString(k, "T"), "abc");
    EXPECT_EQ(reg.GetRegString(k), "defecto"); // the unnamed value
    EXPECT_EQ(reg.GetRegString(k, "N"), "");   // a number is no text
    EXPECT_EQ(reg.GetRegString(k, "B"), "");
    EXPECT_EQ(reg.GetRegString(k, "nada"), "");
    EXPECT_EQ(reg.GetRegString("HKCU\\Nada", "T"), "");

    EXPECT_EQ(reg.GetRegDWord(k, "N"), 10u);
    EXPECT_EQ(reg.GetRegDWord(k, "T"), 0u);
    EXPECT_EQ(reg.GetRegDWord(k, "nada"), 0u);
    // "0x", eight upper-case hexadecimal digits, the decimal value in brackets.
    EXPECT_EQ(reg.GetRegDWordFormato(k, "N"), "0x0000000A (10)");
    EXPECT_EQ(reg.GetRegDWordFormato(k, "G"), "0xDEADBEEF (3735928559)");

    EXPECT_EQ(reg.GetRegBinary(k, "B"), (Bytes{0x0A, 0xFF, 0x01}));
    EXPECT_EQ(reg.GetRegBinary(k, "T"), Bytes{});
    // Each byte's digits and a blank: without the two-digit pattern here, with it in GetReg.
    EXPECT_EQ(reg.GetRegBinaryFormato(k, "B"), "A FF 1 ");

    EXPECT_EQ(reg.GetReg(k, "T"), ValorReg(std::string("abc")));
    EXPECT_EQ(reg.GetReg(k, "N"), ValorReg(uint32_t{10}));
    EXPECT_EQ(reg.GetReg(k, "B"), ValorReg(Bytes{0x0A, 0xFF, 0x01}));
    EXPECT_EQ(reg.GetReg(k, "T", kHkeyCurrentUser, true), ValorReg(std::string("abc")));
    EXPECT_EQ(reg.GetReg(k, "N", kHkeyCurrentUser, true), ValorReg(std::string("0x0000000A (10)")));
    EXPECT_EQ(reg.GetReg(k, "B", kHkeyCurrentUser, true), ValorReg(std::string("0A FF 01 ")));
    EXPECT_EQ(reg.GetReg(k, "O"), ValorReg()); // another type: nothing
    EXPECT_EQ(reg.GetReg(k, "nada"), ValorReg());
    EXPECT_EQ(reg.GetReg("HKCU\\Nada", "T"), ValorReg());
}

TEST_F(QueryReg, TextoLeidoSinElUltimoByteDeSuTamano) {
    // A text is read one character shorter than its stored size: that drops the terminating
    // zero, and the last character of a text stored without one.
    HClave h = 0;
    ASSERT_EQ(almacen.Crear(kHkeyCurrentUser, "K", h), kRegExito);
    EXPECT_EQ(reg.RegSetValue2(h, "sin", 0, "abcd", 4), kRegExito);
    EXPECT_EQ(reg.RegSetValue2(h, "con", 0, "abcd", 5), kRegExito);
    reg.CloseKey(h);
    EXPECT_EQ(Valor(kHkeyCurrentUser, "K", "sin").second, (Bytes{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(reg.GetRegString("HKCU\\K", "sin"), "abc");
    EXPECT_EQ(reg.GetRegString("HKCU\\K", "con"), "abcd");
}

TEST_F(QueryReg, SetRegEscribePorTipo) {
    struct Caso {
        const char* nombre;
        Variante valor;
        uint32_t tipo;
        Bytes datos; // what the store holds afterwards
    };
    const Caso casos[] = {
        {"byte", int64_t{1}, 3, {0x01}}, // one byte, not four
        {"byte2", int64_t{0xAB}, 3, {0xAB}},
        {"numero", int64_t{300}, 4, {0x2C, 0x01, 0x00, 0x00}}, // 300 = 0x012C
        {"texto", std::string("abc"), 1, {'a', 'b', 'c', 0}},  // with its terminating zero
        {"vacio", std::string(), 1, {0}},
        {"cifra", int64_t{42}, 1, {'4', '2', 0}},
        {"leido", std::string("12"), 4, {0x0C, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(reg.SetReg("HKLM\\K", c.nombre, c.valor, kHkeyCurrentUser, c.tipo), kRegExito);
        EXPECT_EQ(Valor(kHkeyLocalMachine, "K", c.nombre),
                  (std::pair<uint32_t, Bytes>{c.tipo, c.datos}));
    }
    // Other types write nothing; the key is made all the same.
    EXPECT_EQ(reg.SetReg("HKLM\\Otra", "x", int64_t{1}, kHkeyCurrentUser, 7), kRegExito);
    EXPECT_TRUE(Existe(kHkeyLocalMachine, "Otra"));
    EXPECT_EQ(Valor(kHkeyLocalMachine, "Otra", "x").first, 0u);
    // Without create, a missing key stays missing.
    EXPECT_EQ(reg.SetReg("HKLM\\Nueva", "x", "1", kHkeyCurrentUser, 1, false), kRegNoEncontrado);
    EXPECT_FALSE(Existe(kHkeyLocalMachine, "Nueva"));
    // Writing again replaces type and data.
    EXPECT_EQ(reg.SetReg("HKLM\\K", "texto", int64_t{5}, kHkeyCurrentUser, 4), kRegExito);
    EXPECT_EQ(reg.GetRegDWord("HKLM\\K", "texto"), 5u);
}

TEST_F(QueryReg, DeleteKeyBorraUnValorOLaClaveConSusSubclaves) {
    Poner(kHkeyCurrentUser, "P\\A", "v", kRegSz, DatosTexto("1"));
    Poner(kHkeyCurrentUser, "P\\A", "w", kRegSz, DatosTexto("2"));
    CrearClave(kHkeyCurrentUser, "P\\A\\B\\C");
    CrearClave(kHkeyCurrentUser, "P\\A\\B\\D");
    CrearClave(kHkeyCurrentUser, "P\\A\\E");
    CrearClave(kHkeyCurrentUser, "P\\Hermana");

    EXPECT_EQ(reg.DeleteKey("HKCU\\P\\A", "v"), kRegExito);
    EXPECT_EQ(Valor(kHkeyCurrentUser, "P\\A", "v").first, 0u);
    EXPECT_EQ(Valor(kHkeyCurrentUser, "P\\A", "w").first, kRegSz);
    EXPECT_EQ(reg.DeleteKey("HKCU\\P\\A", "v"), kRegNoEncontrado);
    EXPECT_EQ(reg.DeleteKey("HKCU\\P\\Nada", "v"), kRegNoEncontrado);

    // The store deletes only keys without subkeys: the nested ones must go first.
    EXPECT_EQ(reg.DeleteKey("P\\A"), kRegExito);
    EXPECT_FALSE(Existe(kHkeyCurrentUser, "P\\A"));
    EXPECT_TRUE(Existe(kHkeyCurrentUser, "P\\Hermana"));
    EXPECT_EQ(reg.DeleteKey("P\\A"), kRegNoEncontrado);
}

TEST_F(QueryReg, DeleteKeyConRaizFueraDeLasCuatroPrimeras) {
    // HKEY_CURRENT_CONFIG is the fifth root: the key is looked for under HKEY_CLASSES_ROOT.
    CrearClave(kHkeyClassesRoot, "A");
    CrearClave(kHkeyCurrentConfig, "A");
    EXPECT_EQ(reg.DeleteKey("A", "", kHkeyCurrentConfig), kRegExito);
    EXPECT_FALSE(Existe(kHkeyClassesRoot, "A"));
    EXPECT_TRUE(Existe(kHkeyCurrentConfig, "A"));
    // A path that names its root is not affected.
    EXPECT_EQ(reg.DeleteKey("HKCC\\A", "", kHkeyCurrentConfig), kRegExito);
    EXPECT_FALSE(Existe(kHkeyCurrentConfig, "A"));
}

TEST_F(QueryReg, EnumKeysConLaEntradaCeroEnBlanco) {
    for (const char* n : {"A", "B", "C"}) CrearClave(kHkeyLocalMachine, std::string("M\\") + n);
    CrearClave(kHkeyLocalMachine, "M\\B\\Nieta");
    Lista l{"viejo"};
    EXPECT_TRUE(reg.EnumKeys(l, "HKEY_LOCAL_MACHINE\\M"));
    EXPECT_EQ(l, (Lista{"", "A", "B", "C"}));
    EXPECT_TRUE(reg.EnumKeys(l, "HKLM\\M\\A"));
    EXPECT_EQ(l, Lista{""});
    EXPECT_FALSE(reg.EnumKeys(l, "HKLM\\Nada"));
    EXPECT_EQ(l, Lista{""});
    // No root in the path: HKEY_CLASSES_ROOT.
    EXPECT_FALSE(reg.EnumKeys(l, "M"));
    CrearClave(kHkeyClassesRoot, "M\\Z");
    EXPECT_TRUE(reg.EnumKeys(l, "M"));
    EXPECT_EQ(l, (Lista{"", "Z"}));
}

TEST_F(QueryReg, EnumValuesEnParesNombreYDato) {
    Poner(kHkeyUsers, "Una", "Name", kRegSz, DatosTexto("abc"));
    Lista l;
    EXPECT_TRUE(reg.EnumValues(l, "HKU\\Una"));
    EXPECT_EQ(l, (Lista{"", "Name", "abc"}));

    const char* k = "Varias";
    Poner(kHkeyUsers, k, "texto", kRegSz, {'a', 'b', 0, 'c', 'd', 0}); // cut at its first zero
    Poner(kHkeyUsers, k, "numero", kRegDword, DatosDword(0xFFFFFFFF));
    Poner(kHkeyUsers, k, "bytes", kRegBinary, {0x0A, 0xFF});
    Poner(kHkeyUsers, k, "otro", 7, {0x01});
    Poner(kHkeyUsers, k, "otro vacio", 7, {}); // another type without data: left out
    Poner(kHkeyUsers, k, "binario vacio", kRegBinary, {});
    Poner(kHkeyUsers, k, "texto vacio", kRegSz, {});
    EXPECT_TRUE(reg.EnumValues(l, "HKEY_USERS\\Varias"));
    EXPECT_EQ(l, (Lista{"", "texto", "ab", "numero", "4294967295", "bytes", "0A FF ", "otro", "01 ",
                        "texto vacio", ""}));
    EXPECT_FALSE(reg.EnumValues(l, "HKU\\Nada"));
    EXPECT_EQ(l, Lista{""});
}

TEST_F(QueryReg, QueryRegBase) {
    Poner(kHkeyClassesRoot, ".txt", "", kRegSz, DatosTexto("txtfile"));
    Poner(kHkeyClassesRoot, ".num", "", kRegDword, DatosDword(1));
    Poner(kHkeyLocalMachine, "L", "", kRegSz, DatosTexto("maquina"));
    EXPECT_EQ(reg.QueryRegBase(".txt"), "txtfile");
    EXPECT_EQ(reg.QueryRegBase(".num"), "");
    EXPECT_EQ(reg.QueryRegBase(".nada"), "");
    EXPECT_EQ(reg.QueryRegBase("L", kHkeyLocalMachine), "maquina");
    EXPECT_EQ(reg.QueryRegBase(".txt", kHkeyDynData), "txtfile"); // fifth and sixth roots: HKCR
    // The path is not split: "HKLM\L" is a key of HKEY_CLASSES_ROOT named HKLM.
    EXPECT_EQ(reg.QueryRegBase("HKLM\\L"), "");
    Poner(kHkeyClassesRoot, "HKLM\\L", "", kRegSz, DatosTexto("clases"));
    EXPECT_EQ(reg.QueryRegBase("HKLM\\L"), "clases");
    // A 300-character buffer: 299 characters and the zero fit, 300 do not.
    Poner(kHkeyClassesRoot, "Largo", "", kRegSz, DatosTexto(std::string(299, 'x')));
    EXPECT_EQ(reg.QueryRegBase("Largo"), std::string(299, 'x'));
    Poner(kHkeyClassesRoot, "Largo", "", kRegSz, DatosTexto(std::string(300, 'x')));
    EXPECT_EQ(reg.QueryRegBase("Largo"), "");
}

TEST_F(QueryReg, CarpetasConocidas) {
    const char* usuario = ".Default\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
                          "Shell Folders";
    const char* maquina = "Software\\Microsoft\\Windows\\CurrentVersion";
    Poner(kHkeyUsers, usuario, "Desktop", kRegSz, DatosTexto("C:\\WINDOWS\\Escritorio"));
    Poner(kHkeyUsers, usuario, "Relativa", kRegSz, DatosTexto("Favoritos")); // every one here
    Poner(kHkeyUsers, usuario, "Numero", kRegDword, DatosDword(1));          // not a text
    Poner(kHkeyLocalMachine, maquina, "ProgramFilesDir", kRegSz,
          DatosTexto("C:\\Archivos de programa"));
    Poner(kHkeyLocalMachine, maquina, "ProductName", kRegSz, DatosTexto("Windows 98")); // no ":\"
    almacen.FijarCarpetaWindows("D:\\WIN");
    almacen.FijarCarpetaSistema("D:\\WIN\\SYSTEM");

    const auto& rutas = reg.ShellFolders(true);
    EXPECT_EQ(rutas.Elementos(), (std::vector<std::pair<std::string, std::string>>{
                                     {"Desktop", "C:\\WINDOWS\\Escritorio"},
                                     {"Relativa", "Favoritos"},
                                     {"ProgramFilesDir", "C:\\Archivos de programa"},
                                     {"WindowsDir", "D:\\WIN"},
                                     {"SystemDir", "D:\\WIN\\SYSTEM"}}));
    const auto& origenes = reg.ShellFolders(false);
    ASSERT_NE(origenes.Item("desktop"), nullptr);
    EXPECT_EQ(*origenes.Item("desktop"), std::string("HKEY_USERS\\") + usuario);
    ASSERT_NE(origenes.Item("ProgramFilesDir"), nullptr);
    EXPECT_EQ(*origenes.Item("ProgramFilesDir"), std::string("HKEY_LOCAL_MACHINE\\") + maquina);

    // GetFolder reads the value anew from its key; the Windows folders are the ones found.
    Poner(kHkeyUsers, usuario, "Desktop", kRegSz, DatosTexto("E:\\Escritorio"));
    almacen.FijarCarpetaWindows("F:\\OTRO");
    EXPECT_EQ(reg.GetFolder("Desktop"), "E:\\Escritorio");
    EXPECT_EQ(reg.GetFolder("WindowsDir"), "D:\\WIN");
    EXPECT_EQ(reg.GetFolder("SystemDir"), "D:\\WIN\\SYSTEM");
    EXPECT_EQ(reg.GetFolder("ProductName"), "");
    EXPECT_EQ(reg.GetFolder("Nada"), "");
}

TEST_F(QueryReg, GetFolderLlenaLasColeccionesLaPrimeraVez) {
    EXPECT_EQ(reg.GetFolder("WindowsDir"), "C:\\WINDOWS");
    EXPECT_EQ(reg.GetFolder("SystemDir"), "C:\\WINDOWS\\SYSTEM");
}

TEST_F(QueryReg, AsociarYDesasociarExtension) {
    reg.AsociarExt(" txt ", "notepad");
    // The type identifier is the extension and "progID"; its description names it.
    EXPECT_EQ(reg.QueryRegBase(".txt"), ".txtprogID");
    EXPECT_EQ(reg.QueryRegBase(".txtprogID"), "Descripción de .txtprogID");
    const char* shell = "HKLM\\Software\\Classes\\.txtprogID\\shell";
    EXPECT_EQ(reg.GetRegString(std::string(shell) + "\\open\\command"), "notepad.exe \"%1\"");
    EXPECT_EQ(reg.GetRegString(shell), "open");

    // A verb with "&": the key without it, the caption with it. An extension already registered
    // keeps its type identifier, whatever identifier is given.
    reg.AsociarExt(".txt", "C:\\Edit\\editor.com", "&Editar", false, "otro", "otra");
    EXPECT_EQ(reg.QueryRegBase(".txt"), ".txtprogID");
    EXPECT_EQ(reg.GetRegString(std::string(shell) + "\\Editar"), "&Editar");
    EXPECT_EQ(reg.GetRegString(std::string(shell) + "\\Editar\\command"),
              "C:\\Edit\\editor.com \"%1\"");
    EXPECT_EQ(reg.GetRegString(shell), "open"); // not made the default verb
    EXPECT_FALSE(Existe(kHkeyClassesRoot, "otro"));

    // Given identifier and description for a new extension.
    reg.AsociarExt("doc", "", "open", true, "Documento", "Documento de texto");
    EXPECT_EQ(reg.QueryRegBase(".doc"), "Documento");
    EXPECT_EQ(reg.QueryRegBase("Documento"), "Documento de texto");
    EXPECT_FALSE(Existe(kHkeyLocalMachine, "Software\\Classes\\Documento\\shell\\open"));
    EXPECT_EQ(reg.GetRegString("HKLM\\Software\\Classes\\Documento\\shell"), "open");

    CrearClave(kHkeyClassesRoot, ".txtprogID\\DefaultIcon");
    reg.DesasociarExt("txt");
    EXPECT_FALSE(Existe(kHkeyClassesRoot, ".txt"));
    EXPECT_FALSE(Existe(kHkeyClassesRoot, ".txtprogID"));
    EXPECT_TRUE(Existe(kHkeyClassesRoot, ".doc"));
    reg.DesasociarExt(".nada"); // nothing registered: nothing happens
}

TEST_F(QueryReg, LlamadasSobreClavesAbiertas) {
    Poner(kHkeyCurrentUser, "K", "nombre largo", kRegSz, DatosTexto("dato"));
    CrearClave(kHkeyCurrentUser, "K\\Subclave");
    HClave h = 0;
    // OpenKeyQuery opens for reading whatever access is asked: writing through it is refused.
    ASSERT_EQ(reg.OpenKeyQuery(kHkeyCurrentUser, "K", 0, kKeyAllAccess, h), kRegExito);
    EXPECT_EQ(reg.RegSetValue2(h, "x", 0, "y", 2), kRegAccesoDenegado);
    uint32_t largo = 0;
    EXPECT_EQ(reg.QueryInfoKey(h, largo), kRegExito);
    EXPECT_EQ(largo, 12u);

    // Names need room for their terminating zero.
    std::string nombre;
    uint32_t sitio = 8;
    EXPECT_EQ(reg.EnumKeyEx(h, 0, nombre, sitio), kRegMasDatos);
    sitio = 9;
    EXPECT_EQ(reg.EnumKeyEx(h, 0, nombre, sitio), kRegExito);
    EXPECT_EQ(nombre, "Subclave");
    EXPECT_EQ(sitio, 8u);
    EXPECT_EQ(reg.EnumKeyEx(h, 1, nombre, sitio), kRegNoHayMas);

    uint32_t tipo = 0, sitio_nombre = 13, sitio_datos = 4;
    std::string datos;
    EXPECT_EQ(reg.EnumValueString(h, 0, nombre, sitio_nombre, 0, tipo, datos, sitio_datos),
              kRegMasDatos);
    EXPECT_EQ(sitio_datos, 5u); // the room the data needs
    EXPECT_EQ(reg.EnumValueString(h, 0, nombre, sitio_nombre, 0, tipo, datos, sitio_datos),
              kRegExito);
    EXPECT_EQ(nombre, "nombre largo");
    EXPECT_EQ(tipo, kRegSz);
    EXPECT_EQ(datos, std::string("dato", 5));
    EXPECT_EQ(reg.CloseKey(h), kRegExito);

    EXPECT_EQ(reg.DeleteKeyWin95(kHkeyCurrentUser, "K"), kRegAccesoDenegado); // has a subkey
    EXPECT_EQ(reg.DeleteKeyWin95(kHkeyCurrentUser, "K\\Subclave"), kRegExito);
    EXPECT_EQ(reg.DeleteKeyWin95(kHkeyCurrentUser, "K"), kRegExito);
}

} // namespace
} // namespace brivalon
