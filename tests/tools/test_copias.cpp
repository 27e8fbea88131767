// The archive's files and decisions: Index.dat, the copy files, the proposed and accepted names,
// the archive writer, the copy reader, the proposed ranges and the view grid's rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/archivo.h"
#include "core/texto.h"
#include "register/log.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"
#include "tools/copias.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::F;
using prueba::H;

struct Llamada {
    FechaHora dia, hora;
    const char* duracion;
    const char* importe;
    uint8_t tipo;
    const char* tarifa;
    const char* conexion;
    const char* reservada;
    int16_t bono;
    int32_t recibidos, enviados;
};

void Anadir(Log& log, const Llamada& l) {
    log.AnadirItem(l.dia, l.hora, l.duracion, l.importe, l.tipo, l.tarifa, l.conexion, l.reservada,
                   l.bono, l.recibidos, l.enviados);
}

void Anadir(Log& log, FechaHora dia, const char* conexion = "Casa") {
    log.AnadirItem(dia, H(10, 0), "00:01:00", "5", 0, "Metropolitana", conexion, "", 0, 1, 1);
}

std::string Leer(const fs::path& ruta) {
    return LeerArchivo(ruta).value_or("<no existe>");
}

void Escribir(const fs::path& ruta, const std::string& datos) {
    std::ofstream(ruta, std::ios::binary) << datos;
}

// Every field of call i of a against call j of b.
void MismaLlamada(const Log& a, int i, const Log& b, int j) {
    EXPECT_EQ(a.Dia(i), b.Dia(j));
    EXPECT_EQ(a.Hora(i), b.Hora(j));
    EXPECT_EQ(a.Duracion(i), b.Duracion(j));
    EXPECT_EQ(a.importe(i), b.importe(j));
    EXPECT_EQ(a.Tipo(i), b.Tipo(j));
    EXPECT_EQ(a.Tarifa(i), b.Tarifa(j));
    EXPECT_EQ(a.Conexion(i), b.Conexion(j));
    EXPECT_EQ(a.Reservada(i), b.Reservada(j));
    EXPECT_EQ(a.Bono(i), b.Bono(j));
    EXPECT_EQ(a.Recibidos(i), b.Recibidos(j));
    EXPECT_EQ(a.Enviados(i), b.Enviados(j));
}

// ---- Names ----------------------------------------------------------------------------------

TEST(CopiasNombres, ProposedNameHasAtLeastThreeDigits) {
    const struct {
        size_t entradas;
        const char* nombre;
    } casos[] = {
        {0, "Copia000.CPR"}, {3, "Copia003.CPR"}, {12, "Copia012.CPR"}, {1000, "Copia1000.CPR"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entradas);
        EXPECT_EQ(NombrePropuesto(c.entradas), c.nombre);
    }
}

TEST(CopiasNombres, BackupNameReplacesLastThreeCharacters) {
    EXPECT_EQ(NombreBak("Copia003.CPR"), "Copia003.bak");
    // Characters, not bytes: "ñ" is one character.
    EXPECT_EQ(NombreBak("Año.ñño"), "Año.bak");
    EXPECT_EQ(NombreBak("ab"), "abbak");
}

TEST(CopiasNombres, TypedNameMustNameAFileInsideTheArchiveFolder) {
    const struct {
        const char* nombre;
        bool valido;
    } casos[] = {
        {"Copia003.CPR", true},
        {"Marzo 2026.CPR", true},
        {"con \"comillas\".CPR", true},
        {"Año nuevo.CPR", true},
        {"", false},
        {"../Copia.CPR", false},
        {"sub/Copia.CPR", false},
        {"/tmp/Copia.CPR", false},
        {"a\\b.CPR", false},
        {".", false},
        {"..", false},
        {"dos\nlineas.CPR", false},
        {"Index.dat", false},
        {"INDEX.DAT", false},
        {"日本.CPR", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(ProblemaNombreCopia(c.nombre).empty(), c.valido);
    }
}

// ---- Index.dat ------------------------------------------------------------------------------

TEST(CopiasIndice, PlainEntriesAreTwoQuotedLinesEach) {
    const std::vector<EntradaIndice> indice = {{"Copia000.CPR", "Enero"}, {"Copia001.CPR", ""}};
    EXPECT_EQ(TextoIndice(indice), "\"Copia000.CPR\"\r\n\"Enero\"\r\n\"Copia001.CPR\"\r\n\"\"\r\n");
    const LecturaIndice r = LeerIndice(TextoIndice(indice));
    EXPECT_TRUE(r.completa);
    EXPECT_EQ(r.entradas, indice);
}

TEST(CopiasIndice, QuotesAndLineEndsSurvive) {
    const std::vector<EntradaIndice> indice = {
        {"Copia \"A\".CPR", "dice \"hola\"\r\ny sigue"}, {"\"", "a,b\nc"}, {"x.CPR", "ñandú"}};
    const std::string texto = TextoIndice(indice);
    // A quote is written twice; "ñ" is one Windows-1252 byte.
    EXPECT_NE(texto.find("\"Copia \"\"A\"\".CPR\"\r\n"), std::string::npos);
    EXPECT_NE(texto.find("\"\xF1"
                         "and\xFA\""),
              std::string::npos);
    const LecturaIndice r = LeerIndice(texto);
    EXPECT_TRUE(r.completa);
    EXPECT_EQ(r.entradas, indice);
}

TEST(CopiasIndice, ReadsLfLinesAndCommas) {
    const LecturaIndice r = LeerIndice("\"a.CPR\",\"uno\"\n\"b.CPR\"\n\"dos\"");
    EXPECT_TRUE(r.completa);
    EXPECT_EQ(r.entradas, (std::vector<EntradaIndice>{{"a.CPR", "uno"}, {"b.CPR", "dos"}}));
}

TEST(CopiasIndice, DamagedFileKeepsTheWholeEntriesReadSoFar) {
    const struct {
        const char* texto;
        size_t entradas;
    } casos[] = {
        {"\"a.CPR\"\r\n\"uno\"\r\n\"b.CPR\"\r\n", 1},             // last entry without description
        {"\"a.CPR\"\r\n\"uno\"\r\n\"b.CPR\"\r\n\"sin cerrar", 1}, // unclosed text
        {"\"a.CPR\"\r\n\"uno\" basura\r\n\"b.CPR\"\r\n\"dos\"\r\n", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const LecturaIndice r = LeerIndice(c.texto);
        EXPECT_FALSE(r.completa);
        EXPECT_EQ(r.entradas.size(), c.entradas);
    }
}

TEST(CopiasIndice, LoadAndSaveInTheFolder) {
    prueba::CarpetaTemporal carpeta;
    EXPECT_TRUE(CargarIndice(carpeta.Ruta()).empty()); // missing file: no entries

    const std::vector<EntradaIndice> indice = {{"Copia000.CPR", "uno"}, {"Copia001.CPR", "dos"}};
    SalvarIndice(carpeta.Ruta(), indice);
    EXPECT_EQ(CargarIndice(carpeta.Ruta()), indice);

    // A damaged index gives what was read and stays, under a dated name, for the user.
    const std::string danado = "\"Copia000.CPR\"\r\n\"uno\"\r\n\"Copia001.CPR\"\r\n\"dos";
    Escribir(carpeta / "Index.dat", danado);
    EXPECT_EQ(CargarIndice(carpeta.Ruta()), std::vector<EntradaIndice>({indice[0]}));
    int copias = 0;
    for (const auto& e : fs::directory_iterator(carpeta.Ruta())) {
        const std::string n = e.path().filename().string();
        if (n != "Index.dat" && n.rfind("Index-", 0) == 0) {
            ++copias;
            EXPECT_EQ(Leer(e.path()), danado);
        }
    }
    EXPECT_EQ(copias, 1);
}

// ---- Copy files -----------------------------------------------------------------------------

TEST(CopiasArchivo, ElevenLinesPerCallInRecordOrder) {
    Log log;
    Anadir(log, {F(1999, 10, 11), H(21, 5, 33), "00:05:00", "12.5", 1, "Metropolitana", "Casa", "",
                 -1, 120, -3});
    // Duration as stored, with its trailing blanks; other texts trimmed.
    Anadir(log,
           {F(1999, 10, 12), H(0, 0, 0), "5:00", "0", 0, "Provincial", "Trabajo", "R", 0, 0, 7});
    const std::string esperado =
        "#1999-10-11#\r\n#21:05:33#\r\n\"00:05:00\"\r\n\"12.5\"\r\n1\r\n\"Metropolitana\"\r\n"
        "\"Casa\"\r\n\"\"\r\n#TRUE#\r\n120\r\n-3\r\n"
        "#1999-10-12#\r\n#00:00:00#\r\n\"5:00    \"\r\n\"0\"\r\n0\r\n\"Provincial\"\r\n"
        "\"Trabajo\"\r\n\"R\"\r\n#FALSE#\r\n0\r\n7\r\n";
    EXPECT_EQ(TextoCopia(log, F(1999, 10, 11), F(1999, 10, 12)), esperado);
}

TEST(CopiasArchivo, OnlyCallsOfTheRangeBothEndsIncluded) {
    Log log;
    for (const FechaHora d :
         {F(2026, 3, 31), F(2026, 4, 1), F(2026, 4, 15), F(2026, 4, 30), F(2026, 5, 1)})
        Anadir(log, d);
    Log leido;
    ASSERT_TRUE(LeerCopia(TextoCopia(log, F(2026, 4, 1), F(2026, 4, 30, 8, 0, 0)), leido).completa);
    ASSERT_EQ(leido.Count(), 3);
    EXPECT_EQ(leido.Dia(0), F(2026, 4, 1));
    EXPECT_EQ(leido.Dia(2), F(2026, 4, 30));
}

TEST(CopiasArchivo, RoundTripKeepsEveryFieldAndQuotes) {
    Log log;
    Anadir(log, {F(2026, 12, 7), H(9, 0, 1), "01:02:03", "1234.5", 1, "Tarifa \"B\"", "Casa, \"2\"",
                 "x\"y", -1, 2147483647, -2147483647 - 1});
    Anadir(log, {F(2026, 12, 8), H(23, 59, 59), "00:00:01", "0.01", 255, "Ñ", "", "", 0, 0, 0});
    const std::string texto = TextoCopia(log, F(2026, 1, 1), F(2026, 12, 31));
    EXPECT_NE(texto.find("\"Casa, \"\"2\"\"\"\r\n"), std::string::npos);
    Log leido;
    const LecturaCopia r = LeerCopia(texto, leido);
    ASSERT_TRUE(r.completa) << r.problema;
    ASSERT_EQ(leido.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        MismaLlamada(log, i, leido, i);
    }
}

TEST(CopiasArchivo, ReaderAcceptsLfLinesCommasAndAnEmptyFile) {
    Log leido;
    const LecturaCopia r = LeerCopia(
        "#2026-01-05#,#08:30:00#,\"00:10:00\",\"3\",0,\"T\",\"C\",\"\",#FALSE#,10,20\n", leido);
    ASSERT_TRUE(r.completa) << r.problema;
    ASSERT_EQ(leido.Count(), 1);
    EXPECT_EQ(leido.Inicio(0), F(2026, 1, 5, 8, 30, 0));
    EXPECT_EQ(leido.Enviados(0), 20);

    Anadir(leido, F(2026, 1, 6));
    const LecturaCopia vacia = LeerCopia("", leido);
    EXPECT_TRUE(vacia.completa);
    EXPECT_EQ(leido.Count(), 0);
}

const char kUnaLlamada[] =
    "#2026-01-05#\r\n#08:30:00#\r\n\"00:10:00\"\r\n\"3\"\r\n0\r\n\"T\"\r\n\"C\"\r\n\"\"\r\n"
    "#FALSE#\r\n10\r\n20\r\n";

TEST(CopiasArchivo, DamagedOrForeignCopyIsNotAWholeCopy) {
    const std::string una = kUnaLlamada;
    const struct {
        const char* que;
        std::string texto;
    } casos[] = {
        {"a call cut short", una + una.substr(0, una.find("20\r\n"))},
        {"a foreign text", "Esto no es una copia\r\nde nada\r\n"},
        {"a period kind out of range",
         una.substr(0, una.find("0\r\n\"T\"")) + "300" + una.substr(una.find("\r\n\"T\""))},
        {"a text where a number goes", una.substr(0, una.find("10\r\n")) + "\"10\"\r\n20\r\n"},
        {"an unclosed text", una + "#2026-01-06#\r\n#08:30:00#\r\n\"00:10:00"},
        {"day zero", "#00:00:00#" + una.substr(una.find("\r\n"))},
        {"bono not a Boolean",
         una.substr(0, una.find("#FALSE#")) + "#QUIZA#" + una.substr(una.find("#FALSE#") + 7)},
        {"binary bytes", std::string("\x00\x01\x02\x55\xAA", 5)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Log leido;
        const LecturaCopia r = LeerCopia(c.texto, leido);
        EXPECT_FALSE(r.completa);
        EXPECT_FALSE(r.problema.empty());
    }
}

TEST(CopiasArchivo, MoreCallsThanTheRegisterHoldsIsNotAWholeCopy) {
    std::string texto;
    for (int i = 0; i <= kMaxLlamadas; ++i) texto += kUnaLlamada;
    Log leido;
    const LecturaCopia r = LeerCopia(texto, leido);
    EXPECT_FALSE(r.completa);
    EXPECT_EQ(leido.Count(), kMaxLlamadas);
}

// ---- Copy reader ----------------------------------------------------------------------------

class CopiasRecuperar : public ::testing::Test {
protected:
    CopiasRecuperar() {
        actual.NombreSaveLog(carpeta / "RegDat.log");
        Anadir(actual, F(2026, 12, 1), "Antes1");
        Anadir(actual, F(2026, 12, 2), "Antes2");
    }
    prueba::CarpetaTemporal carpeta;
    Log actual;
};

TEST_F(CopiasRecuperar, WholeCopyReplacesTheCallsAndKeepsTheFileNames) {
    Log copia;
    Anadir(copia, F(2025, 5, 5), "Copiada");
    Escribir(carpeta / "c.CPR", TextoCopia(copia, F(2025, 1, 1), F(2025, 12, 31)));
    const LecturaCopia r = RecuperarCopia(carpeta.Ruta(), "c.CPR", actual);
    ASSERT_TRUE(r.completa) << r.problema;
    ASSERT_EQ(actual.Count(), 1);
    MismaLlamada(copia, 0, actual, 0);
    EXPECT_EQ(actual.NombreSaveLog(), carpeta / "RegDat.log");
}

TEST_F(CopiasRecuperar, DamagedMissingOrEmptyCopy) {
    const std::string una = kUnaLlamada;
    Escribir(carpeta / "danada.CPR", una + una + una.substr(0, 40));
    Escribir(carpeta / "ajena.CPR", "[InternetShortcut]\r\nURL=http://x\r\n");
    for (const char* nombre : {"danada.CPR", "ajena.CPR", "no existe.CPR"}) {
        SCOPED_TRACE(nombre);
        const LecturaCopia r = RecuperarCopia(carpeta.Ruta(), nombre, actual);
        EXPECT_FALSE(r.completa);
        EXPECT_NE(r.problema.find(nombre), std::string::npos);
        ASSERT_EQ(actual.Count(), 2); // not half replaced
        EXPECT_EQ(actual.Conexion(0), "Antes1");
        EXPECT_EQ(actual.Conexion(1), "Antes2");
    }
    // A copy of no call is a whole copy: the register ends empty.
    Escribir(carpeta / "vacia.CPR", "");
    EXPECT_TRUE(RecuperarCopia(carpeta.Ruta(), "vacia.CPR", actual).completa);
    EXPECT_EQ(actual.Count(), 0);
}

// ---- Archive writer -------------------------------------------------------------------------

class CopiasArchivar : public ::testing::Test {
protected:
    CopiasArchivar() {
        Anadir(log, F(2026, 3, 31), "fuera antes");
        Anadir(log, F(2026, 4, 1), "desde");
        Anadir(log, F(2026, 4, 20), "dentro");
        Anadir(log, F(2026, 4, 30), "hasta");
        Anadir(log, F(2026, 5, 1), "fuera despues");
    }
    ResultadoArchivo Archivar(const std::string& nombre, bool borrar) {
        return ArchivarCopia(log, indice, carpeta.Ruta(), nombre, "desc", F(2026, 4, 1),
                             F(2026, 4, 30), borrar);
    }
    std::vector<std::string> Conexiones(const Log& l) const {
        std::vector<std::string> r;
        for (int i = 0; i < l.Count(); ++i) r.push_back(l.Conexion(i));
        return r;
    }
    prueba::CarpetaTemporal carpeta;
    Log log;
    std::vector<EntradaIndice> indice{{"vieja.CPR", "antigua"}};
};

TEST_F(CopiasArchivar, WritesTheRangeAndRemovesItWhenAsked) {
    for (const bool borrar : {false, true}) {
        SCOPED_TRACE(borrar);
        const std::string nombre = borrar ? "b.CPR" : "k.CPR";
        const ResultadoArchivo r = Archivar(nombre, borrar);
        ASSERT_TRUE(r.escrito) << r.problema;
        EXPECT_EQ(r.archivadas, 3);
        Log copia;
        ASSERT_TRUE(LeerCopia(Leer(carpeta / nombre), copia).completa);
        EXPECT_EQ(Conexiones(copia), (std::vector<std::string>{"desde", "dentro", "hasta"}));
        EXPECT_EQ(indice.back(), (EntradaIndice{nombre, "desc"}));
        if (borrar)
            EXPECT_EQ(Conexiones(log), (std::vector<std::string>{"fuera antes", "fuera despues"}));
        else
            EXPECT_EQ(log.Count(), 5);
    }
    EXPECT_EQ(indice.size(), 3u);
}

TEST_F(CopiasArchivar, ExistingCopyIsKeptAsBakAndASecondEntryIsAdded) {
    Escribir(carpeta / "Copia003.CPR", "vieja");
    indice.push_back({"Copia003.CPR", "primera"});
    ASSERT_TRUE(Archivar("Copia003.CPR", false).escrito);
    EXPECT_EQ(Leer(carpeta / "Copia003.bak"), "vieja");
    EXPECT_NE(Leer(carpeta / "Copia003.CPR"), "vieja");
    ASSERT_EQ(indice.size(), 3u);
    EXPECT_EQ(indice[1].nombre, indice[2].nombre);
}

TEST_F(CopiasArchivar, EmptyRegisterMovesTheOldCopyAndWritesNothing) {
    Escribir(carpeta / "Copia000.CPR", "vieja");
    log.BorrarLog();
    const ResultadoArchivo r = Archivar("Copia000.CPR", true);
    EXPECT_FALSE(r.escrito);
    EXPECT_TRUE(r.problema.empty());
    EXPECT_FALSE(fs::exists(carpeta / "Copia000.CPR"));
    EXPECT_EQ(Leer(carpeta / "Copia000.bak"), "vieja");
    EXPECT_EQ(indice.size(), 1u);
}

TEST_F(CopiasArchivar, NoCallInRangeStillWritesAnEmptyCopy) {
    const ResultadoArchivo r = ArchivarCopia(log, indice, carpeta.Ruta(), "nada.CPR", "",
                                             F(2020, 1, 1), F(2020, 1, 2), true);
    EXPECT_TRUE(r.escrito);
    EXPECT_EQ(Leer(carpeta / "nada.CPR"), "");
    EXPECT_EQ(log.Count(), 5);
}

TEST_F(CopiasArchivar, BadNameOrUnwritableFolderChangesNothing) {
    fs::create_directory(carpeta / "Copias");
    Escribir(carpeta / "Copias" / "Index.dat", "indice");
    Escribir(carpeta / "fuera.CPR", "fuera");
    for (const char* nombre : {"../fuera.CPR", "", "Index.dat", "sub/x.CPR"}) {
        SCOPED_TRACE(nombre);
        const ResultadoArchivo r = ArchivarCopia(log, indice, carpeta / "Copias", nombre, "",
                                                 F(2026, 1, 1), F(2026, 12, 31), true);
        EXPECT_FALSE(r.escrito);
        EXPECT_FALSE(r.problema.empty());
    }
    EXPECT_EQ(Leer(carpeta / "fuera.CPR"), "fuera");
    EXPECT_EQ(Leer(carpeta / "Copias" / "Index.dat"), "indice");
    EXPECT_EQ(std::distance(fs::directory_iterator(carpeta / "Copias"), {}), 1);

    // The archive folder is a file: the copy cannot be written.
    Escribir(carpeta / "NoCarpeta", "");
    const ResultadoArchivo r = ArchivarCopia(log, indice, carpeta / "NoCarpeta", "a.CPR", "",
                                             F(2026, 1, 1), F(2026, 12, 31), true);
    EXPECT_FALSE(r.escrito);
    EXPECT_FALSE(r.problema.empty());
    EXPECT_EQ(log.Count(), 5);
    EXPECT_EQ(indice.size(), 1u);
}

TEST(CopiasBorrarRango, KeepsTheOtherCallsInOrder) {
    Log log;
    log.NombreSaveLog("/x/RegDat.log");
    const FechaHora dias[] = {F(2026, 5, 2), F(2026, 4, 1), F(2026, 3, 1), F(2026, 4, 30),
                              F(2026, 6, 1)};
    for (int i = 0; i < 5; ++i) Anadir(log, dias[i], std::to_string(i).c_str());
    EXPECT_EQ(BorrarRango(log, F(2026, 4, 1), F(2026, 4, 30)), 2);
    ASSERT_EQ(log.Count(), 3);
    EXPECT_EQ(log.Conexion(0), "0");
    EXPECT_EQ(log.Conexion(1), "2");
    EXPECT_EQ(log.Conexion(2), "4");
    EXPECT_EQ(log.NombreSaveLog(), "/x/RegDat.log");
    EXPECT_EQ(BorrarRango(log, F(2000, 1, 1), F(2030, 1, 1)), 3);
    EXPECT_EQ(log.Count(), 0);
}

// ---- Ranges ---------------------------------------------------------------------------------

TEST(CopiasRangos, ProposedRangeOfThePeriodPage) {
    Log log;
    Anadir(log, F(2026, 10, 3));
    Anadir(log, F(2026, 12, 18));
    const FechaHora hoy = F(2026, 12, 20);
    // All data: first call's day to today.
    const RangoArchivo todos = RangoPropuesto(log, true, 15, 0, hoy);
    EXPECT_EQ(todos.desde, F(2026, 10, 3));
    EXPECT_EQ(todos.hasta, hoy);
    // Monthly bills on the 15th: the current period began on 16 December, so the last
    // finished one ended on the 15th.
    const RangoArchivo finalizado = RangoPropuesto(log, false, 15, 0, hoy);
    EXPECT_EQ(finalizado.desde, F(2026, 10, 3));
    EXPECT_EQ(finalizado.hasta, F(2026, 12, 15));
    // Without calls, today stands for the first call.
    const RangoArchivo vacio = RangoPropuesto(Log(), true, 15, 0, hoy);
    EXPECT_EQ(vacio.desde, hoy);
}

TEST(CopiasRangos, PeriodShownAfterRecovering) {
    Log log;
    Anadir(log, F(2026, 10, 3));
    Anadir(log, F(2026, 11, 20));
    // Monthly bills on the 15th: the last period over 3 Oct .. 20 Nov runs from 16 Nov and is cut
    // at the last call's day.
    const RangoArchivo p = PeriodoRecuperado(log, 15, 0, F(2026, 12, 20));
    EXPECT_EQ(p.desde, F(2026, 11, 16));
    EXPECT_EQ(p.hasta.Fecha(), F(2026, 11, 20));
    const RangoArchivo vacio = PeriodoRecuperado(Log(), 15, 0, F(2026, 12, 20, 9, 0, 0));
    EXPECT_EQ(vacio.desde, F(2026, 12, 20));
    EXPECT_EQ(vacio.hasta, F(2026, 12, 20));
}

// ---- View rows ------------------------------------------------------------------------------

TEST(CopiasVista, RowsAndCostColumn) {
    Log log;
    Anadir(log, {F(2026, 12, 7), H(9, 5, 0), "00:04:59", "10.5", 0, "Metropolitana", "Casa", "", -1,
                 12, 3});
    Anadir(log, {F(2026, 12, 8), H(22, 0, 0), "00:01:00", "10.5", 1, "Provincial", "Trabajo", "", 0,
                 4, 5});
    Anadir(log, {F(2026, 12, 9), H(8, 0, 0), "00:01:00", "11.5", 1, "P", "T", "", 0, 0, 0});
    Anadir(log, {F(2026, 12, 10), H(8, 0, 0), "00:01:00", "20", 1, "P", "T", "", 0, 0, 0});

    const auto sin = FilasVista(log, false, 16);
    ASSERT_EQ(sin.size(), 4u);
    EXPECT_EQ(sin[0], (FilaVista{"07/12/2026", "09:05:00", "00:04:59", "10", "Metropolitana",
                                 "Normal", "Si", "Casa", "12", "3"}));
    EXPECT_EQ(sin[1], (FilaVista{"08/12/2026", "22:00:00", "00:01:00", "10", "Provincial",
                                 "Reducida", "No", "Trabajo", "4", "5"}));
    // Every row, the first too, rounded halves to even.
    EXPECT_EQ(sin[2][3], "12");
    EXPECT_EQ(sin[3][3], "20");

    // 16 %: 10.5 x 1.16 = 12.18 and 11.5 x 1.16 = 13.34 round down; 20 x 1.16 = 23.2.
    const auto con = FilasVista(log, true, 16);
    EXPECT_EQ(con[0][3], "12");
    EXPECT_EQ(con[1][3], "12");
    EXPECT_EQ(con[2][3], "13");
    EXPECT_EQ(con[3][3], "23");

    EXPECT_EQ(PeriodoVista(log), "07/12/2026 - 10/12/2026");
}

// An amount stored in the exponent form keeps its magnitude in every column of the view.
TEST(CopiasVista, AmountsInTheExponentFormKeepTheirMagnitude) {
    Log log;
    for (int i = 0; i < 2; ++i)
        log.AnadirItem(FechaHora::Serial(2026, 12, 7 + i), FechaHora::Hora(9, 0, 0), "00:01:00",
                       TextoImporteCampo(123456800.0f), 0, "Metropolitana", "Casa", "", 0, 1, 1);
    EXPECT_EQ(log.importe(0), "1.2346E8");
    const auto sin = FilasVista(log, false, 0);
    // Every row, the first too, as a whole number of its full magnitude.
    EXPECT_EQ(sin[0][3], "123460000");
    EXPECT_EQ(sin[1][3], "123460000");
    const auto con = FilasVista(log, true, 10);
    EXPECT_EQ(con[0][3], "135806000");
    EXPECT_EQ(con[1][3], "135806000");
}

// A stored amount is read one way, taxes shown or not: the "," of files written by earlier
// versions on Spanish systems is a decimal point in both, as "." is.
TEST(CopiasVista, StoredAmountsReadAlikeWithAndWithoutTaxes) {
    const struct {
        const char* importe;
        const char* sin;
        const char* con; // with 10 %
    } kCasos[] = {{"1,9", "2", "2"},
                  {"1.9", "2", "2"},
                  {"12,25", "12", "13"},
                  {"0,95", "1", "1"},
                  {"95", "95", "104"}};
    for (const auto& c : kCasos) {
        SCOPED_TRACE(c.importe);
        Log log;
        log.AnadirItem(FechaHora::Serial(2026, 12, 7), FechaHora::Hora(9, 0, 0), "00:01:00",
                       c.importe, 0, "Metropolitana", "Casa", "", 0, 1, 1);
        EXPECT_EQ(FilasVista(log, false, 0)[0][3], c.sin);
        EXPECT_EQ(FilasVista(log, true, 10)[0][3], c.con);
    }
}

TEST(CopiasVista, EmptyRegisterGivesOneEmptyRow) {
    const auto filas = FilasVista(Log(), false, 0);
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0], FilaVista(10));
    EXPECT_EQ(PeriodoVista(Log()), "");
}

} // namespace
} // namespace brivalon
