/*
 * Checks the registry store in two layers: AlmacenMemoria for the rules on keys, values, handles
 * and result codes, and AlmacenArchivo for the same model kept in a REGEDIT4 text file. Most state
 * checks go through Volcado, which flattens a store into lines, so one comparison covers key
 * order, name case, types and bytes. The file tests share a fixture with a temporary folder and a
 * path in it. They either change a store and read the file back, as raw text or through a second
 * store, or write a file by hand and look at what a new store makes of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/archivo.h"
#include "core/fecha.h"
#include "core/reloj.h"
#include "settings/almacen_registro.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;

// Raw characters without a terminating zero, unlike DatosTexto: "abc" gives three bytes here and
// four there.
std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// Every key and value of the store, walked through its own enumeration: "[ruta]" for a key,
// then "nombre=tipo:bytes" for each of its values.
std::vector<std::string> Volcado(AlmacenRegistro& a) {
    std::vector<std::string> r;
    // The lambda receives itself as an argument because it has no name of its own to call. The
    // explicit void return type serves both the recursion and ASSERT_EQ, which returns without a
    // value; a failed assertion therefore leaves just the current level.
    auto recorrer = [&](auto& self, HClave h, const std::string& ruta) -> void {
        r.push_back("[" + ruta + "]");
        std::string n;
        uint32_t t = 0;
        std::vector<uint8_t> d;
        for (uint32_t i = 0; a.EnumerarValor(h, i, n, t, d) == kRegExito; ++i) {
            std::string linea = n + "=" + std::to_string(t) + ":";
            // Two digits and the terminating zero need three of the four characters. The comma
            // keeps the append inside the unbraced loop. A dword 7 comes out as "4:07000000",
            // since its lowest byte is stored first.
            char b[4];
            for (const uint8_t x : d) std::snprintf(b, sizeof b, "%02x", x), linea += b;
            r.push_back(linea);
        }
        // Subkeys follow the values of their parent, so the dump is depth first. Each level has
        // its own n, so the recursion cannot overwrite the name in use here, and each opened key
        // is closed again to leave ClavesAbiertas as it was.
        for (uint32_t i = 0; a.EnumerarClave(h, i, n) == kRegExito; ++i) {
            HClave s = 0;
            ASSERT_EQ(a.Abrir(h, n, kKeyRead, s), kRegExito) << ruta << "\\" << n;
            self(self, s, ruta + "\\" + n);
            a.Cerrar(s);
        }
    };
    // The root handles are used directly, without Abrir. An empty store therefore still gives six
    // lines, one per root, which the counts and indexes in the tests below rely on.
    for (const auto& raiz : kRaicesRegistro) recorrer(recorrer, raiz.clave, raiz.nombre);
    return r;
}

// Bare file names, sorted because directory_iterator gives them in no specified order.
std::vector<std::string> Archivos(const fs::path& carpeta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(carpeta)) r.push_back(e.path().filename());
    std::sort(r.begin(), r.end());
    return r;
}

// ---- the store's model ----

TEST(AlmacenMemoria, NombresSinDistinguirMayusculasConservanSuForma) {
    AlmacenMemoria a;
    HClave h = 0, otra = 0;
    ASSERT_EQ(a.Crear(kHkeyCurrentUser, "Software\\MiClave", h), kRegExito);
    ASSERT_EQ(a.FijarValor(h, "Valor", kRegSz, DatosTexto("uno")), kRegExito);
    // The same key and the same value under other cases: found, and the first case stays.
    ASSERT_EQ(a.Abrir(kHkeyCurrentUser, "SOFTWARE\\miclave", kKeyAllAccess, otra), kRegExito);
    // Replaces type and data of the value set as "Valor": type 1 with "uno" becomes type 4 with
    // 07000000, still under its first spelling.
    ASSERT_EQ(a.FijarValor(otra, "VALOR", kRegDword, DatosDword(7)), kRegExito);
    EXPECT_EQ(Volcado(a),
              (std::vector<std::string>{"[HKEY_CLASSES_ROOT]", "[HKEY_CURRENT_USER]",
                                        "[HKEY_CURRENT_USER\\Software]",
                                        "[HKEY_CURRENT_USER\\Software\\MiClave]",
                                        "Valor=4:07000000", "[HKEY_LOCAL_MACHINE]", "[HKEY_USERS]",
                                        "[HKEY_CURRENT_CONFIG]", "[HKEY_DYN_DATA]"}));
    HClave h2 = 0;
    EXPECT_EQ(a.Crear(kHkeyCurrentUser, "software\\MICLAVE", h2), kRegExito); // no new key
    // Six roots, the two keys Software and MiClave, and one value.
    EXPECT_EQ(Volcado(a).size(), 9u);
    a.Cerrar(h), a.Cerrar(otra), a.Cerrar(h2);
    EXPECT_EQ(a.ClavesAbiertas(), 0u);
}

TEST(AlmacenMemoria, OrdenDeSubclavesYValores) {
    // Subkeys come in the order of their names, whatever the case; values in the order set.
    AlmacenMemoria a;
    HClave h = 0, s = 0;
    ASSERT_EQ(a.Crear(kHkeyLocalMachine, "K", h), kRegExito);
    for (const char* n : {"b", "C", "A"}) a.Crear(h, n, s), a.Cerrar(s);
    for (const char* n : {"z", "Y", "x"}) a.FijarValor(h, n, kRegSz, DatosTexto(""));
    std::string nombre;
    uint32_t tipo = 0;
    std::vector<uint8_t> d;
    std::string claves, valores;
    for (uint32_t i = 0; a.EnumerarClave(h, i, nombre) == kRegExito; ++i) claves += nombre;
    for (uint32_t i = 0; a.EnumerarValor(h, i, nombre, tipo, d) == kRegExito; ++i)
        valores += nombre;
    // Comparing plain character codes would give "ACb", and creation order "bCA"; "AbC" shows that
    // case is ignored when sorting.
    EXPECT_EQ(claves, "AbC");
    EXPECT_EQ(valores, "zYx");
    a.Cerrar(h);
}

TEST(AlmacenMemoria, CodigosDeResultado) {
    AlmacenMemoria a;
    HClave k = 0, lectura = 0, h = 0;
    // Creates both levels, A and B. The deletions further down depend on A having B as its only
    // subkey.
    ASSERT_EQ(a.Crear(kHkeyCurrentUser, "A\\B", k), kRegExito);
    ASSERT_EQ(a.FijarValor(k, "v", kRegSz, DatosTexto("x")), kRegExito);
    // A second handle to the same key, with query access alone, next to k, which can write. Both
    // stay open until after the key is deleted.
    ASSERT_EQ(a.Abrir(kHkeyCurrentUser, "A\\B", kKeyQueryValue, lectura), kRegExito);
    std::string nombre;
    uint32_t tipo = 0;
    std::vector<uint8_t> d;

    EXPECT_EQ(a.Abrir(kHkeyCurrentUser, "A\\Nada", kKeyRead, h), kRegNoEncontrado);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(a.ConsultarValor(k, "nada", tipo, d), kRegNoEncontrado);
    EXPECT_EQ(a.BorrarValor(k, "nada"), kRegNoEncontrado);
    EXPECT_EQ(a.BorrarClave(kHkeyCurrentUser, "A\\Nada"), kRegNoEncontrado);
    // HKEY_PERFORMANCE_DATA is no root here; an unknown value is no handle.
    EXPECT_EQ(a.Abrir(kHkeyPerformanceData, "", kKeyRead, h), kRegHandleInvalido);
    EXPECT_EQ(a.ConsultarValor(0x1234, "v", tipo, d), kRegHandleInvalido);
    // Writing through a key opened for reading only.
    EXPECT_EQ(a.FijarValor(lectura, "w", kRegSz, DatosTexto("y")), kRegAccesoDenegado);
    EXPECT_EQ(a.BorrarValor(lectura, "v"), kRegAccesoDenegado);
    EXPECT_EQ(a.Crear(lectura, "Nueva", h), kRegAccesoDenegado);
    EXPECT_EQ(a.EnumerarClave(lectura, 0, nombre), kRegNoHayMas); // and nothing was made
    // Deleting a key with subkeys, or a root.
    EXPECT_EQ(a.BorrarClave(kHkeyCurrentUser, "A"), kRegAccesoDenegado);
    // An empty path names the root itself, which cannot be deleted.
    EXPECT_EQ(a.BorrarClave(kHkeyCurrentUser, ""), kRegAccesoDenegado);
    // Past the last item.
    EXPECT_EQ(a.EnumerarValor(k, 0, nombre, tipo, d), kRegExito);
    EXPECT_EQ(a.EnumerarValor(k, 1, nombre, tipo, d), kRegNoHayMas);
    // Index 0 is A; B lies one level deeper and does not count.
    EXPECT_EQ(a.EnumerarClave(kHkeyCurrentUser, 1, nombre), kRegNoHayMas);
    // A deleted key: its open handles say so, and closing them still works.
    EXPECT_EQ(a.BorrarClave(kHkeyCurrentUser, "A\\B"), kRegExito);
    // The deleted key has its own code, distinct from kRegHandleInvalido: the handle is still
    // known to the store until it is closed. The second close of lectura below gets the invalid
    // code.
    EXPECT_EQ(a.ConsultarValor(lectura, "v", tipo, d), kRegClaveBorrada);
    EXPECT_EQ(a.FijarValor(k, "v", kRegSz, DatosTexto("x")), kRegClaveBorrada);
    EXPECT_EQ(a.Cerrar(k), kRegExito);
    EXPECT_EQ(a.Cerrar(lectura), kRegExito);
    EXPECT_EQ(a.Cerrar(lectura), kRegHandleInvalido);
    EXPECT_EQ(a.Cerrar(kHkeyCurrentUser), kRegExito); // a root stays usable
    // Refused above while B existed; with B gone the same call succeeds.
    EXPECT_EQ(a.BorrarClave(kHkeyCurrentUser, "A"), kRegExito);
    EXPECT_EQ(a.ClavesAbiertas(), 0u);
}

TEST(AlmacenMemoria, InformacionDeLaClave) {
    AlmacenMemoria a;
    HClave h = 0, s = 0;
    ASSERT_EQ(a.Crear(kHkeyUsers, "K", h), kRegExito);
    a.Crear(h, "A", s), a.Cerrar(s);
    a.Crear(h, "Bcd", s), a.Cerrar(s);
    a.FijarValor(h, "x", kRegSz, DatosTexto("hola")); // 5 bytes with the zero
    a.FijarValor(h, "largo", kRegDword, DatosDword(1));
    a.Crear(h, "A\\Nieto", s), a.Cerrar(s); // not a subkey of K itself
    InfoClave i;
    ASSERT_EQ(a.ConsultarInfo(h, i), kRegExito);
    EXPECT_EQ(i.subclaves, 2u);
    // Lengths count the characters of the name without a terminating zero: "Bcd" gives 3, and
    // "largo" gives 5 for the values.
    EXPECT_EQ(i.max_nombre_subclave, 3u);
    EXPECT_EQ(i.valores, 2u);
    EXPECT_EQ(i.max_nombre_valor, 5u);
    // The largest data is "hola" with its zero, 5 bytes, against 4 for the dword.
    EXPECT_EQ(i.max_datos, 5u);
    a.Cerrar(h);
}

// ---- the file ----

class ArchivoRegistro : public ::testing::Test {
protected:
    // The clock is set through a free function, so a time fixed by one test would otherwise carry
    // over to the next.
    void TearDown() override { FijarReloj({}); }

    // Sets a value under the key, created when missing.
    static void Poner(AlmacenRegistro& a, HClave raiz, std::string_view clave,
                      std::string_view nombre, uint32_t tipo, const std::vector<uint8_t>& d) {
        // Crear also opens a key that already exists, so repeated calls add values to the same
        // key. An empty path gives the root. A failed ASSERT ends this helper, not the test that
        // called it.
        HClave h = 0;
        ASSERT_EQ(a.Crear(raiz, clave, h), kRegExito);
        ASSERT_EQ(a.FijarValor(h, nombre, tipo, d), kRegExito);
        a.Cerrar(h);
    }

    // Must be declared before ruta, whose initializer uses it; members are initialized in order of
    // declaration.
    prueba::CarpetaTemporal carpeta;
    fs::path ruta = carpeta / "Registro.reg";
};

TEST_F(ArchivoRegistro, TextoEscritoAMano) {
    // Windows-1252 on disk ("ñ" is F1), CR LF line ends, quotes and backslashes escaped, a
    // section for every key, and each change written at once.
    {
        AlmacenArchivo a(ruta);
        const char* k = "Software\\Brivalon";
        Poner(a, kHkeyCurrentUser, k, "", kRegSz, DatosTexto("Predeterminado"));
        Poner(a, kHkeyCurrentUser, k, "Ruta", kRegSz, DatosTexto("C:\\Brivalon \"1\""));
        Poner(a, kHkeyCurrentUser, k, "Año", kRegSz, DatosTexto("añil"));
        Poner(a, kHkeyCurrentUser, k, "N", kRegDword, DatosDword(10));
        Poner(a, kHkeyCurrentUser, k, "B", kRegBinary, {0x01, 0xFF});
        // Type 7 has no text form of its own here and is written as hex(7), while kRegBinary gets
        // plain hex.
        Poner(a, kHkeyCurrentUser, k, "M", 7, {0x61, 0x00, 0x00});
        HClave h = 0;
        ASSERT_EQ(a.Crear(kHkeyCurrentUser, "Software\\Brivalon\\Vacia", h), kRegExito);
        a.Cerrar(h);
    }
    // Software gets a section though it holds no values; the root itself gets none. The unnamed
    // value is written as @. In these literals a \x escape takes in every hexadecimal digit that
    // follows, so "\xF1" works because "o" and "i" are not such digits; before a letter from a to
    // f the literal would have to be split.
    const std::string esperado = "REGEDIT4\r\n"
                                 "\r\n"
                                 "[HKEY_CURRENT_USER\\Software]\r\n"
                                 "\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\Brivalon]\r\n"
                                 "@=\"Predeterminado\"\r\n"
                                 "\"Ruta\"=\"C:\\\\Brivalon \\\"1\\\"\"\r\n"
                                 "\"A\xF1o\"=\"a\xF1il\"\r\n"
                                 "\"N\"=dword:0000000a\r\n"
                                 "\"B\"=hex:01,ff\r\n"
                                 "\"M\"=hex(7):61,00,00\r\n"
                                 "\r\n"
                                 "[HKEY_CURRENT_USER\\Software\\Brivalon\\Vacia]\r\n"
                                 "\r\n";
    EXPECT_EQ(LeerArchivo(ruta), esperado);
}

TEST_F(ArchivoRegistro, IdaYVueltaDeTodosLosTipos) {
    AlmacenArchivo a(ruta);
    const char* k = "Software\\Prueba";
    Poner(a, kHkeyCurrentUser, k, "", kRegSz, DatosTexto("por defecto"));
    Poner(a, kHkeyCurrentUser, k, "Comillas \"y\" \\barras\\", kRegSz,
          DatosTexto("dijo \"hola\" en C:\\dir\\"));
    Poner(a, kHkeyCurrentUser, k, "Acentos", kRegSz, DatosTexto("áéíóú ÁÉÍÓÚ ñÑ ü ¿¡ €"));
    Poner(a, kHkeyCurrentUser, k, "Vacio", kRegSz, DatosTexto(""));
    // A line break inside a text, in a format that is itself read line by line.
    Poner(a, kHkeyCurrentUser, k, "Lineas", kRegSz, DatosTexto("uno\r\ndos"));
    // Text type with no terminating zero: the reload must not add one.
    Poner(a, kHkeyCurrentUser, k, "SinCero", kRegSz, Bytes("abc"));
    Poner(a, kHkeyCurrentUser, k, "Max", kRegDword, DatosDword(0xFFFFFFFF));
    // Two bytes under a type that normally has four; type and length must both survive.
    Poner(a, kHkeyCurrentUser, k, "Corto", kRegDword, {0x01, 0x02});
    Poner(a, kHkeyCurrentUser, k, "Bytes", kRegBinary, {0x00, 0x7F, 0x80, 0xFF});
    Poner(a, kHkeyCurrentUser, k, "SinBytes", kRegBinary, {});
    Poner(a, kHkeyCurrentUser, k, "Expandible", 2, DatosTexto("%windir%"));
    Poner(a, kHkeyCurrentUser, k, "Raro", 0x1B, {0xAB});
    Poner(a, kHkeyUsers, "", "EnLaRaiz", kRegSz, DatosTexto("raíz"));
    Poner(a, kHkeyLocalMachine, "Uno\\Dos\\Tres", "x", kRegDword, DatosDword(3));
    Poner(a, kHkeyLocalMachine, "Borrada", "x", kRegSz, DatosTexto("x"));
    HClave h = 0;
    ASSERT_EQ(a.Crear(kHkeyDynData, "Sin valores\\Tampoco", h), kRegExito);
    a.Cerrar(h);
    // Deletions are written too.
    ASSERT_EQ(a.Abrir(kHkeyCurrentUser, k, kKeyAllAccess, h), kRegExito);
    ASSERT_EQ(a.FijarValor(h, "Borrado", kRegSz, DatosTexto("x")), kRegExito);
    ASSERT_EQ(a.BorrarValor(h, "Borrado"), kRegExito);
    a.Cerrar(h);
    ASSERT_EQ(a.BorrarClave(kHkeyLocalMachine, "Borrada"), kRegExito);
    EXPECT_EQ(a.Problema(), "");

    // A second store on the same path sees just what reached the disk, so equal dumps show that a
    // wrote everything, deletions included.
    AlmacenArchivo b(ruta);
    EXPECT_EQ(b.Problema(), "");
    EXPECT_EQ(Volcado(b), Volcado(a));
    // The reloaded accented text, read back through the store.
    ASSERT_EQ(b.Abrir(kHkeyCurrentUser, k, kKeyRead, h), kRegExito);
    uint32_t tipo = 0;
    std::vector<uint8_t> d;
    ASSERT_EQ(b.ConsultarValor(h, "ACENTOS", tipo, d), kRegExito);
    EXPECT_EQ(tipo, kRegSz);
    EXPECT_EQ(d, DatosTexto("áéíóú ÁÉÍÓÚ ñÑ ü ¿¡ €"));
    b.Cerrar(h);
}

TEST_F(ArchivoRegistro, LeeFinesDeLineaLfComentariosYContinuaciones) {
    // Mixes LF and CR LF, blanks around "=", a hex list continued after a backslash, and an
    // upper-case dword.
    EscribirAtomico(ruta, "REGEDIT4\n"
                          "\n"
                          "; un comentario\n"
                          "[HKEY_LOCAL_MACHINE\\K]\n"
                          "\"B\" = hex:01,02,\\\n"
                          "  03,04\n"
                          "@=\"d\"\r\n"
                          "\"N\"=dword:0000000A\n");
    AlmacenArchivo a(ruta);
    EXPECT_EQ(a.Problema(), "");
    // The unnamed value appears with nothing before "=": "d" is 64 plus its zero. The dword
    // 0000000A becomes the bytes 0a000000.
    EXPECT_EQ(Volcado(a), (std::vector<std::string>{
                              "[HKEY_CLASSES_ROOT]", "[HKEY_CURRENT_USER]", "[HKEY_LOCAL_MACHINE]",
                              "[HKEY_LOCAL_MACHINE\\K]", "B=3:01020304", "=1:6400", "N=4:0a000000",
                              "[HKEY_USERS]", "[HKEY_CURRENT_CONFIG]", "[HKEY_DYN_DATA]"}));
}

TEST_F(ArchivoRegistro, SinArchivoEsUnAlmacenVacio) {
    const fs::path dentro = carpeta / "Datos" / "Registro.reg"; // folder not there yet
    AlmacenArchivo a(dentro);
    EXPECT_EQ(a.Problema(), "");
    EXPECT_EQ(Volcado(a).size(), 6u);
    EXPECT_FALSE(ExisteArchivo(dentro)); // nothing written before a change
    Poner(a, kHkeyCurrentUser, "X", "v", kRegSz, DatosTexto("1"));
    EXPECT_TRUE(ExisteArchivo(dentro));
}

TEST_F(ArchivoRegistro, ArchivoDanadoConservaLoLeidoYDejaCopiaFechada) {
    const std::string danado = "REGEDIT4\r\n"                  // 1
                               "\r\n"                          // 2
                               "[HKEY_CURRENT_USER\\Bien]\r\n" // 3
                               "\"a\"=\"1\"\r\n"               // 4
                               "\"roto\r\n"                    // 5 bad: no closing quote
                               "\"b\"=dword:zz\r\n"            // 6 bad: no number
                               "[HKEY_NINGUNA\\X]\r\n"         // 7 bad: no such root
                               "\"c\"=\"perdido\"\r\n"         // 8 lost with its section
                               "[HKEY_CURRENT_USER\\Bien\\Sub]\r\n"
                               "\"d\"=hex:0a\r\n"
                               "basura\r\n"; // 11 bad
    EscribirAtomico(ruta, danado);
    // Fixes the time that goes into the name of the copy.
    FijarReloj([] { return FechaHora::Crear(2026, 3, 15, 10, 30, 0); });

    AlmacenArchivo a(ruta);
    EXPECT_NE(a.Problema(), "");
    EXPECT_NE(a.Problema().find(ruta.string()), std::string::npos);
    // Value a survives although bad lines follow it in its section, and reading resumes at the
    // next valid section. Value c must not end up under Bien, the last good key before the unknown
    // root.
    EXPECT_EQ(Volcado(a), (std::vector<std::string>{"[HKEY_CLASSES_ROOT]", "[HKEY_CURRENT_USER]",
                                                    "[HKEY_CURRENT_USER\\Bien]", "a=1:3100",
                                                    "[HKEY_CURRENT_USER\\Bien\\Sub]", "d=3:0a",
                                                    "[HKEY_LOCAL_MACHINE]", "[HKEY_USERS]",
                                                    "[HKEY_CURRENT_CONFIG]", "[HKEY_DYN_DATA]"}));
    // Reading leaves the file alone; the copy is made before the first rewrite.
    EXPECT_EQ(Archivos(carpeta.Ruta()), std::vector<std::string>{"Registro.reg"});
    EXPECT_EQ(a.CopiaDanado(), fs::path());

    Poner(a, kHkeyCurrentUser, "Bien", "e", kRegDword, DatosDword(5));
    // The fixed time, 2026-03-15 10:30:00, goes between the file's stem and its extension.
    const fs::path copia = carpeta / "Registro-20260315-103000.reg";
    EXPECT_EQ(a.CopiaDanado(), copia);
    // The copy holds the original text, bad lines included, because the rewrite keeps just what
    // could be read.
    EXPECT_EQ(LeerArchivo(copia), danado);
    EXPECT_NE(a.Problema().find(copia.string()), std::string::npos);
    Poner(a, kHkeyCurrentUser, "Bien", "f", kRegDword, DatosDword(6)); // no second copy
    // The copy sorts first because "-" comes before "." in character order.
    EXPECT_EQ(Archivos(carpeta.Ruta()),
              (std::vector<std::string>{"Registro-20260315-103000.reg", "Registro.reg"}));

    AlmacenArchivo b(ruta); // the rewritten file is whole again
    EXPECT_EQ(b.Problema(), "");
    EXPECT_EQ(Volcado(b), Volcado(a));
}

TEST_F(ArchivoRegistro, SinCabeceraSeLeeLoDemas) {
    EscribirAtomico(ruta, "[HKEY_CURRENT_USER\\K]\r\n\"v\"=\"x\"\r\n");
    AlmacenArchivo a(ruta);
    EXPECT_NE(a.Problema(), "");
    // Entries 0 and 1 are the first two roots, so K is entry 2 and its value entry 3.
    EXPECT_EQ(Volcado(a)[2], "[HKEY_CURRENT_USER\\K]");
    EXPECT_EQ(Volcado(a)[3], "v=1:7800");
}

TEST_F(ArchivoRegistro, FalloAlGuardarQuedaEnMemoriaYSeAvisa) {
    fs::create_directory(ruta); // a folder where the file should be: it cannot be replaced
    AlmacenArchivo a(ruta);
    HClave h = 0;
    ASSERT_EQ(a.Crear(kHkeyCurrentUser, "", h), kRegExito); // nothing created: no write
    // The error reports the write to disk, not the change: the value is already in memory, as the
    // query below finds. A caller cannot take this code to mean that nothing was set.
    EXPECT_EQ(a.FijarValor(h, "v", kRegSz, DatosTexto("x")), kRegFalloEscritura);
    EXPECT_NE(a.Problema(), "");
    uint32_t tipo = 0;
    std::vector<uint8_t> d;
    EXPECT_EQ(a.ConsultarValor(h, "v", tipo, d), kRegExito);
    a.Cerrar(h);
}

} // namespace
} // namespace brivalon
