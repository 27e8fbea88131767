// The tariff table of cLlamada: the 168-byte record of Tarifas.Dat, loading and saving the file,
// keyed access to the fields, and the table's editing members.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "core/bono.h"
#include "core/ejemplo.h"
#include "core/errores.h"
#include "core/llamada.h"
#include "support/carpeta_temporal.h"
#include "support/numero.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;
using prueba::EscribirTabla;
using prueba::F;
using prueba::H;
using prueba::TarifaEjemplo;
using prueba::TarifaPrueba;
namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void Grabar(const fs::path& p, const std::string& datos) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(datos.data(), static_cast<std::streamsize>(datos.size()));
}

std::string Texto(const Variante& v) {
    const auto* s = std::get_if<std::string>(&v);
    return s ? *s : std::string("<no es texto>");
}

FechaHora Fecha(const Variante& v) {
    const auto* f = std::get_if<FechaHora>(&v);
    return f ? *f : FechaHora::DesdeSegundos(-1);
}

TarifaPrueba Nombrada(std::string nombre) {
    return TarifaEjemplo(std::move(nombre));
}

// --- The record, byte by byte ------------------------------------------------------------

// The record written by hand: the name and the texts left-aligned and blank-padded, every time
// field an 8-byte little-endian double of days. Time field i (0 = "Conexion.Tiempo", then the
// eighteen period bounds in file order) holds (i + 1) * 45 minutes = (i + 1) / 32 day, a
// fraction that a double holds exactly, so that each offset shows which field landed there.
TEST(RegistroTarifa, DisposicionDeLos168Bytes) {
    CarpetaTemporal dir;
    cLlamada t(dir / "Tarifas.Dat");
    t.Add();
    t.Valor(0, "Nombre", std::string("Tarifa"));
    t.Valor(0, "Conexion.Importe", std::string("12.5"));
    t.Valor(0, "Conexion.Tiempo", H(0, 45));
    const char* precios[6] = {"20", "8", "15", "5", "0", "3.25"};
    for (int f = 0; f < 6; ++f) {
        const std::string clave = prueba::kClavesFranja[f];
        t.Valor(0, clave + ".Importe", std::string(precios[f]));
        t.Valor(0, clave + ".Inicio", H(0, 45 * (2 + 2 * f)));
        t.Valor(0, clave + ".Fin", H(0, 45 * (3 + 2 * f)));
    }
    t.Save();

    const std::string b = Bytes(dir / "Tarifas.Dat");
    ASSERT_EQ(b.size(), 168u);
    EXPECT_EQ(b.substr(0, 15), "Tarifa         ");
    EXPECT_EQ(b.substr(15, 7), "12.5   ");
    // 1/32 = 2^-5: exponent 1023 - 5 = 0x3FA, zero mantissa; 2/32 = 2^-4: 0x3FB; 3/32 =
    // 1.5 * 2^-4: 0x3FB8. Little-endian, so the sign and exponent bytes come last.
    EXPECT_EQ(b.substr(22, 8), std::string("\0\0\0\0\0\0\xA0\x3F", 8));
    EXPECT_EQ(b.substr(37, 8), std::string("\0\0\0\0\0\0\xB0\x3F", 8));
    EXPECT_EQ(b.substr(45, 8), std::string("\0\0\0\0\0\0\xB8\x3F", 8));
    const size_t importes[6] = {30, 53, 76, 99, 122, 145};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(prueba::kClavesFranja[f]);
        EXPECT_EQ(b.substr(importes[f], 7), (std::string(precios[f]) + "       ").substr(0, 7));
        for (int k = 0; k < 2; ++k) {
            double d;
            std::memcpy(&d, b.data() + importes[f] + 7 + 8 * k, 8);
            EXPECT_EQ(d, (2 + 2 * f + k) / 32.0);
        }
    }

    // A second record follows at once, with no separator.
    t.Add();
    t.Valor(1, "Nombre", std::string("Otra"));
    t.Save();
    const std::string dos = Bytes(dir / "Tarifas.Dat");
    ASSERT_EQ(dos.size(), 336u);
    EXPECT_EQ(dos.substr(0, 168), b);
    EXPECT_EQ(dos.substr(168, 15), "Otra           ");
}

// The reader against the same layout: a record built byte by byte loads field by field.
TEST(RegistroTarifa, LeeUnRegistroHechoAMano) {
    CarpetaTemporal dir;
    std::string r = std::string("  Ba\xF1o         ", 15) + " 7,5   ";
    auto doble = [&r](double d) {
        char b[8];
        std::memcpy(b, &d, 8);
        r.append(b, 8);
    };
    doble(0.125); // 03:00 stored: 3 min included
    for (int f = 0; f < 6; ++f) {
        r += (std::string(1, static_cast<char>('1' + f)) + ".5     ").substr(0, 7);
        doble(0.25); // 06:00:00
        doble(0.75); // 18:00:00
    }
    ASSERT_EQ(r.size(), 168u);
    Grabar(dir / "Tarifas.Dat", r);

    cLlamada t(dir / "Tarifas.Dat");
    t.Load();
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(Texto(t.Valor(0, "Nombre")), "Baño"); // Windows-1252 0xF1, surrounding blanks gone
    EXPECT_EQ(t.Find("Baño"), 0);
    EXPECT_EQ(Texto(t.Valor(0, "Conexion.Importe")), "7,5");
    EXPECT_EQ(Fecha(t.Valor(0, "Conexion.Tiempo")), H(3, 0));
    EXPECT_EQ(Texto(t.Valor(0, "Sabado.Reducida.Importe")), "4.5");
    EXPECT_EQ(Fecha(t.Valor(0, "Festivo.Normal.Inicio")), H(6, 0));
    EXPECT_EQ(Fecha(t.Valor(0, "Festivo.Reducida.Fin")), H(18, 0));
}

// --- Load ----------------------------------------------------------------------------------

TEST(CargarTarifas, TresRegistrosYFind) {
    CarpetaTemporal dir;
    EscribirTabla(dir / "Tarifas.Dat", {Nombrada("A"), Nombrada("B"), Nombrada("C")});
    cLlamada t(dir / "Tarifas.Dat");
    EXPECT_EQ(t.Count(), 0);
    t.Load();
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Find("B"), 1);
    EXPECT_EQ(t.Find("b"), -1);
    EXPECT_EQ(t.Find("X"), -1);
    EXPECT_EQ(t.Find(" B"), -1); // the stored name is trimmed, the one asked for is not
}

TEST(CargarTarifas, UnNombreQueNoEmpiezaPorUnCaracterImprimibleCierraLaTabla) {
    struct Caso {
        unsigned char primero;
        int cuenta;
    } casos[] = {{0x00, 1}, {0x1F, 1}, {0x7F, 1}, {0xD1, 1}, {' ', 3}, {'~', 3}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.primero));
        CarpetaTemporal dir;
        EscribirTabla(dir / "Tarifas.Dat", {Nombrada("A"), Nombrada("B"), Nombrada("C")});
        std::string b = Bytes(dir / "Tarifas.Dat");
        b[168] = static_cast<char>(c.primero); // the second record's name
        Grabar(dir / "Tarifas.Dat", b);
        cLlamada t(dir / "Tarifas.Dat");
        t.Load();
        EXPECT_EQ(t.Count(), c.cuenta);
        EXPECT_EQ(t.Find("C"), c.cuenta == 3 ? 2 : -1); // nothing after the stop is read
    }
}

TEST(CargarTarifas, UnRegistroIncompletoAlFinalSeIgnora) {
    CarpetaTemporal dir;
    EscribirTabla(dir / "Tarifas.Dat", {Nombrada("A"), Nombrada("B"), Nombrada("C")});
    const std::string b = Bytes(dir / "Tarifas.Dat");
    Grabar(dir / "Tarifas.Dat", b.substr(0, 2 * 168 + 100));
    cLlamada t(dir / "Tarifas.Dat");
    t.Load();
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Find("C"), -1);

    // A file shorter than one record holds no tariff: the table is emptied.
    Grabar(dir / "Tarifas.Dat", b.substr(0, 167));
    t.Load();
    EXPECT_EQ(t.Count(), 0);
}

// The file gone, a folder in its place, or a file this user cannot read: the table read before
// stays, and reading it again never throws through the live meter.
TEST(CargarTarifas, SinArchivoLaTablaSeQuedaComoEstaba) {
    enum class Que { Borrado, Carpeta, Ilegible };
    for (const Que que : {Que::Borrado, Que::Carpeta, Que::Ilegible}) {
        SCOPED_TRACE(static_cast<int>(que));
        if (que == Que::Ilegible && ::geteuid() == 0) {
            std::printf("Se omite la tabla ilegible: root lee cualquier archivo.\n");
            continue;
        }
        CarpetaTemporal dir;
        EscribirTabla(dir / "Tarifas.Dat", {TarifaEjemplo(), Nombrada("B")});
        cLlamada t(dir / "Tarifas.Dat");
        t.NombreTarifa("Metropolitana");
        t.Load();
        ASSERT_EQ(t.Count(), 2);
        if (que == Que::Ilegible) {
            ASSERT_EQ(::chmod((dir / "Tarifas.Dat").c_str(), 0), 0);
        } else {
            fs::remove(dir / "Tarifas.Dat");
            if (que == Que::Carpeta) fs::create_directory(dir / "Tarifas.Dat");
        }
        EXPECT_NO_THROW(t.Load());
        EXPECT_EQ(t.Count(), 2);
        EXPECT_EQ(t.Find("B"), 1);
        // Pricing goes on with the table it has: the Monday evening reference call, 58.
        t.Datos(F(1999, 3, 1, 21, 58), F(1999, 3, 1, 22, 3, 30));
        EXPECT_FLOAT_EQ(t.importe(), 58.0f);
        ::chmod((dir / "Tarifas.Dat").c_str(), 0644);
    }
}

// --- Keyed access -------------------------------------------------------------------------

TEST(ValorTarifa, TextosRecortadosYCortadosAlAnchoDelCampo) {
    CarpetaTemporal dir;
    cLlamada t(dir / "Tarifas.Dat");
    for (int i = 0; i < 4; ++i) t.Add();
    t.Valor(0, "Nombre", std::string("Quince_letras_X"));     // 15: kept whole
    t.Valor(1, "Nombre", std::string("  Corta"));             // surrounding blanks go
    t.Valor(2, "Nombre", std::string("Un nombre muy largo")); // cut to 15
    t.Valor(3, "Semana.Normal.Importe", std::string(" 12,5"));
    t.Valor(3, "Conexion.Importe", std::string("123.45678")); // cut to 7
    t.Valor(3, "Festivo.Reducida.Importe", 2.5);              // a number, by its text
    t.Save();

    cLlamada r(dir / "Tarifas.Dat");
    r.Load();
    ASSERT_EQ(r.Count(), 4);
    EXPECT_EQ(Texto(r.Valor(0, "Nombre")), "Quince_letras_X");
    EXPECT_EQ(Texto(r.Valor(1, "Nombre")), "Corta");
    EXPECT_EQ(Texto(r.Valor(2, "Nombre")), "Un nombre muy l");
    EXPECT_EQ(r.Find("Un nombre muy l"), 2);
    // Money fields are texts, not numbers.
    EXPECT_EQ(Texto(r.Valor(3, "Semana.Normal.Importe")), "12,5");
    EXPECT_EQ(Texto(r.Valor(3, "Conexion.Importe")), "123.456");
    EXPECT_EQ(Texto(r.Valor(3, "Festivo.Reducida.Importe")), "2.5");
}

TEST(ValorTarifa, CamposDeHoraYClavesDesconocidas) {
    CarpetaTemporal dir;
    cLlamada t(dir / "Tarifas.Dat");
    prueba::Anadir(t, TarifaEjemplo());
    t.Valor(0, "Sabado.Normal.Inicio", std::string("09:30:00")); // a time text
    t.Valor(0, "Sabado.Normal.Fin", 0.5);                        // an OLE number: 12:00:00
    EXPECT_EQ(Fecha(t.Valor(0, "Sabado.Normal.Inicio")), H(9, 30));
    EXPECT_EQ(Fecha(t.Valor(0, "Sabado.Normal.Fin")), H(12, 0));
    EXPECT_EQ(Fecha(t.Valor(0, "Conexion.Tiempo")), H(1, 0));
    EXPECT_THROW(t.Valor(0, "Semana.Normal.Fin", std::string("tarde")), ErrorConversion);
    EXPECT_EQ(Fecha(t.Valor(0, "Semana.Normal.Fin")), H(21, 59, 59));
    t.Save();
    const std::string antes = Bytes(dir / "Tarifas.Dat");

    // Keys that name no field (case matters): no value, and writing changes nothing.
    for (const char* clave : {"nombre", "Semana.Normal", "Domingo.Normal.Importe", ""}) {
        SCOPED_TRACE(clave);
        EXPECT_TRUE(EsVacio(t.Valor(0, clave)));
        t.Valor(0, clave, std::string("X"));
    }
    t.Save();
    EXPECT_EQ(Bytes(dir / "Tarifas.Dat"), antes);
}

// Every one of the 21 keys reaches its own field, and the file keeps it.
TEST(ValorTarifa, CadaClaveVaASuCampo) {
    CarpetaTemporal dir;
    cLlamada t(dir / "Tarifas.Dat");
    t.Add();
    t.Valor(0, "Nombre", std::string("N"));
    t.Valor(0, "Conexion.Importe", std::string("C"));
    t.Valor(0, "Conexion.Tiempo", H(0, 1));
    for (int f = 0; f < 6; ++f) {
        const std::string clave = prueba::kClavesFranja[f];
        t.Valor(0, clave + ".Importe", std::to_string(f));
        t.Valor(0, clave + ".Inicio", H(1, f));
        t.Valor(0, clave + ".Fin", H(2, f));
    }
    t.Save();
    cLlamada r(dir / "Tarifas.Dat");
    r.Load();
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(Texto(r.Valor(0, "Nombre")), "N");
    EXPECT_EQ(Texto(r.Valor(0, "Conexion.Importe")), "C");
    EXPECT_EQ(Fecha(r.Valor(0, "Conexion.Tiempo")), H(0, 1));
    for (int f = 0; f < 6; ++f) {
        const std::string clave = prueba::kClavesFranja[f];
        SCOPED_TRACE(clave);
        EXPECT_EQ(Texto(r.Valor(0, clave + ".Importe")), std::to_string(f));
        EXPECT_EQ(Fecha(r.Valor(0, clave + ".Inicio")), H(1, f));
        EXPECT_EQ(Fecha(r.Valor(0, clave + ".Fin")), H(2, f));
    }
}

// --- Editing and saving ----------------------------------------------------------------------

TEST(EditarTarifas, AddDeleteCopyYNombreTarifa) {
    CarpetaTemporal dir;
    cLlamada t(dir / "Tarifas.Dat");
    EXPECT_EQ(t.NombreTarifa(), "");
    t.NombreTarifa("Metropolitana");
    EXPECT_EQ(t.NombreTarifa(), "Metropolitana");

    prueba::Anadir(t, Nombrada("A"));
    prueba::Anadir(t, Nombrada("B").Precio(prueba::kSemN, "99"));
    prueba::Anadir(t, Nombrada("C"));
    t.Add();
    EXPECT_EQ(t.Count(), 4);
    t.Valor(3, "Nombre", std::string("D"));
    EXPECT_EQ(t.Find("D"), 3);

    t.Delete(0); // B C D
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Find("B"), 0);
    EXPECT_EQ(t.Find("D"), 2);
    t.Copy(2, 0); // B C B: the whole record, not only the name
    EXPECT_EQ(t.Find("D"), -1);
    EXPECT_EQ(Texto(t.Valor(2, "Nombre")), "B");
    EXPECT_EQ(Texto(t.Valor(2, "Semana.Normal.Importe")), "99");
    EXPECT_EQ(Fecha(t.Valor(2, "Sabado.Reducida.Fin")), H(7, 59, 59));
    EXPECT_EQ(Texto(t.Valor(0, "Semana.Normal.Importe")), "99"); // the source stays

    t.Save();
    cLlamada r(dir / "Tarifas.Dat");
    r.Load();
    ASSERT_EQ(r.Count(), 3);
    EXPECT_EQ(Texto(r.Valor(1, "Nombre")), "C");
    EXPECT_EQ(Texto(r.Valor(2, "Semana.Normal.Importe")), "99");
}

TEST(GuardarTarifas, UnaTablaVaciaNoDejaArchivo) {
    CarpetaTemporal dir;
    EscribirTabla(dir / "Tarifas.Dat", {Nombrada("A")});
    cLlamada t(dir / "Tarifas.Dat");
    t.Load();
    t.Delete(0);
    t.Save();
    EXPECT_FALSE(fs::exists(dir / "Tarifas.Dat"));
    t.Save(); // nothing to remove: no error
    EXPECT_FALSE(fs::exists(dir / "Tarifas.Dat"));
}

// Save replaces the file as a whole: a reader that opened the old file goes on reading the old
// bytes, and no temporary file stays behind.
TEST(GuardarTarifas, ReemplazaElArchivoDeUnaVez) {
    CarpetaTemporal dir;
    EscribirTabla(dir / "Tarifas.Dat", {Nombrada("Vieja")});
    std::ifstream abierto(dir / "Tarifas.Dat", std::ios::binary);
    cLlamada t(dir / "Tarifas.Dat");
    prueba::Anadir(t, Nombrada("Nueva"));
    prueba::Anadir(t, Nombrada("Otra"));
    t.Save();
    const std::string viejo{std::istreambuf_iterator<char>(abierto),
                            std::istreambuf_iterator<char>()};
    EXPECT_EQ(viejo.size(), 168u);
    EXPECT_EQ(viejo.substr(0, 5), "Vieja");
    EXPECT_EQ(Bytes(dir / "Tarifas.Dat").size(), 336u);
    int archivos = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Ruta())) ++archivos;
    EXPECT_EQ(archivos, 1);
}

// --- Reading the file again -----------------------------------------------------------------
//
// The table may be kept between loads while the file is unchanged, but every rewrite by the
// tariff editor must reach the next Load or Datos, even when it keeps the size and the file
// times. The file times are set one hour into the past, so that they look old and settled.

using Reloj = fs::file_time_type::clock;

void Envejecer(const fs::path& p) {
    fs::last_write_time(p, Reloj::now() - std::chrono::hours(1));
}

// Rewrites bytes in place, keeping the size and the modification time to the nanosecond.
void ReescribirEnSitio(const fs::path& p, size_t en, const std::string& bytes) {
    const auto hora = fs::last_write_time(p);
    {
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(en));
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fs::last_write_time(p, hora);
}

// Replaces the file by rename with a table of the same size, keeping the modification time.
void ReemplazarPorRenombre(const fs::path& p, std::initializer_list<TarifaPrueba> tarifas) {
    const auto hora = fs::last_write_time(p);
    EscribirTabla(p, tarifas);
    fs::last_write_time(p, hora);
}

TEST(ReleerTarifas, UnaReescrituraJustoDespuesDeLeerSeVe) {
    CarpetaTemporal dir;
    const fs::path archivo = dir / "Tarifas.Dat";
    EscribirTabla(archivo, {TarifaEjemplo()});
    Envejecer(archivo);
    cLlamada t(archivo);
    t.NombreTarifa("Metropolitana");
    // 10:00 to 10:05 on a Monday: fee 10 with 1 min included, 4 min at 20 = 90.
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5));
    EXPECT_FLOAT_EQ(t.importe(), 90.0f);

    ReescribirEnSitio(archivo, 30, "30     "); // Semana.Normal.Importe: 4 min at 30
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5));
    EXPECT_FLOAT_EQ(t.importe(), 130.0f);

    ReemplazarPorRenombre(archivo, {TarifaEjemplo().Precio(prueba::kSemN, "40")});
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5));
    EXPECT_FLOAT_EQ(t.importe(), 170.0f);

    ReemplazarPorRenombre(archivo, {Nombrada("Otra")});
    t.Load();
    EXPECT_EQ(t.Find("Metropolitana"), -1);
    EXPECT_EQ(t.Find("Otra"), 0);
}

// The same once the file has stood unchanged for a while, so that a table read from it may be
// kept: the rewrites must still be seen, and edits made to the table in memory are replaced by
// the file at the next Load. The wait is what lets the file settle; nothing is timed.
TEST(ReleerTarifas, UnArchivoAsentadoReescritoSeVe) {
    CarpetaTemporal dir;
    const fs::path en_sitio = dir / "EnSitio.Dat", renombre = dir / "Renombre.Dat",
                   editada = dir / "Editada.Dat";
    for (const auto& p : {en_sitio, renombre, editada}) {
        EscribirTabla(p, {TarifaEjemplo(), Nombrada("B")});
        Envejecer(p);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));

    cLlamada a(en_sitio), b(renombre), c(editada);
    a.NombreTarifa("Metropolitana");
    a.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5));
    EXPECT_FLOAT_EQ(a.importe(), 90.0f);
    a.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5)); // unchanged: same price
    EXPECT_FLOAT_EQ(a.importe(), 90.0f);
    b.Load();
    c.Load();
    c.Load();
    ASSERT_EQ(b.Count(), 2);
    ASSERT_EQ(c.Count(), 2);

    ReescribirEnSitio(en_sitio, 30, "30     ");
    a.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5));
    EXPECT_FLOAT_EQ(a.importe(), 130.0f);

    ReemplazarPorRenombre(renombre, {Nombrada("X"), Nombrada("Y")});
    b.Load();
    EXPECT_EQ(b.Find("Metropolitana"), -1);
    EXPECT_EQ(b.Find("Y"), 1);

    c.Add();
    c.Valor(1, "Nombre", std::string("Cambiada"));
    c.Load();
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Find("B"), 1);
}

// --- The sample table ------------------------------------------------------------------------

TEST(TarifasEjemplo, SeCarganConLasTarifasDeBonoEnSuSitio) {
    CarpetaTemporal dir;
    const fs::path archivo = dir / "Tarifas.Dat";
    EscribirTarifasEjemplo(archivo);
    const std::string escrito = Bytes(archivo);
    EXPECT_THROW(EscribirTarifasEjemplo(archivo), ErrorArchivo);
    EXPECT_EQ(Bytes(archivo), escrito);

    cLlamada t(archivo);
    t.NombreTarifa("Metropolitana");
    t.Load();
    ASSERT_GE(t.Count(), 5);
    EXPECT_EQ(t.Find("Metropolitana"), 0);
    for (int tipo = 0; tipo < 4; ++tipo)
        EXPECT_EQ(Texto(t.Valor(tipo + 1, "Nombre")), cBono::NombreTipo(tipo));

    // Filled in memory it is the same table.
    cLlamada m(dir / "Memoria.Dat");
    prueba::Anadir(m, Nombrada("Se borra"));
    RellenarTarifasEjemplo(m);
    m.Save();
    EXPECT_EQ(Bytes(dir / "Memoria.Dat"), escrito);

    // A call shorter than the included time costs the fee; weekday mornings cost more than
    // nights, and both more than the fee alone.
    const float cuota = static_cast<float>(prueba::NumeroC(Texto(t.Valor(0, "Conexion.Importe"))));
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 0, 10));
    EXPECT_FLOAT_EQ(t.importe(), cuota);
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 10));
    const float dia = t.importe();
    EXPECT_EQ(t.Tipo(), 0);
    t.Datos(F(1999, 3, 1, 23, 0), F(1999, 3, 1, 23, 10));
    const float noche = t.importe();
    EXPECT_EQ(t.Tipo(), 1);
    EXPECT_GT(noche, cuota);
    EXPECT_GT(dia, noche);

    // While bono time of the call's kind is left, the call costs nothing.
    cBono bonos;
    bonos.DarAlta(1, F(1999, 1, 1)); // 50DIA
    bonos.DarAlta(2, F(1999, 1, 1)); // 10NOCHE
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 10), &bonos);
    EXPECT_TRUE(t.BonoNet());
    EXPECT_FLOAT_EQ(t.importe(), 0.0f);
    t.Datos(F(1999, 3, 1, 23, 0), F(1999, 3, 1, 23, 10), &bonos);
    EXPECT_TRUE(t.BonoNet());
    EXPECT_FLOAT_EQ(t.importe(), 0.0f);
    t.Datos(F(1999, 3, 7, 12, 0), F(1999, 3, 7, 12, 10), &bonos); // a Sunday: night bono
    EXPECT_TRUE(t.BonoNet());
    EXPECT_FLOAT_EQ(t.importe(), 0.0f);
}

// A table holds 32 767 tariffs, the most its 16-bit positions reach: a longer file gives the
// first 32 767, never a count wrapped to 0 or below, and says how many were left out.
TEST(CargarTarifas, MasTarifasDeLasQueCabenSeCortanYSeDice) {
    CarpetaTemporal dir;
    const auto archivo = dir / "Tarifas.Dat";
    struct Caso {
        size_t registros, tabla, sin_cabida;
    } casos[] = {{32767, 32767, 0}, {32768, 32767, 1}, {65536 + 3, 32767, 32772}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.registros);
        prueba::EscribirTablaRepetida(archivo, TarifaEjemplo(), c.registros);
        const TarifasLeidas leidas = LeerTarifas(Bytes(archivo));
        EXPECT_EQ(leidas.tarifas.size(), c.tabla);
        EXPECT_EQ(leidas.sin_cabida, c.sin_cabida);
        cLlamada tabla(archivo);
        tabla.Load();
        EXPECT_EQ(tabla.Count(), static_cast<int>(c.tabla));
        EXPECT_EQ(tabla.Find("Metropolitana"), 0);
        const std::string problema = ProblemaArchivoTarifas(archivo);
        if (c.sin_cabida == 0)
            EXPECT_EQ(problema, "");
        else
            EXPECT_NE(problema.find(std::to_string(c.sin_cabida) + " tarifas más de las 32 767"),
                      std::string::npos)
                << problema;
    }
}

// A tariff file that cannot price calls is named, with why, for the user to be told.
TEST(CargarTarifas, ElProblemaDelArchivoDeTarifas) {
    CarpetaTemporal dir;
    const auto archivo = dir / "Tarifas.Dat";
    struct Caso {
        const char* nombre;
        void (*preparar)(const fs::path&);
        const char* dice; // empty: no problem
    } casos[] = {
        {"sin archivo", [](const fs::path&) {}, "No se encuentra el archivo de tarifas"},
        {"una carpeta", [](const fs::path& p) { fs::create_directory(p); }, "es una carpeta"},
        {"sin tarifas", [](const fs::path& p) { Grabar(p, std::string(168, '\0')); },
         "no tiene ninguna tarifa"},
        {"una tabla", [](const fs::path& p) { EscribirTabla(p, {TarifaEjemplo()}); }, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove_all(archivo);
        c.preparar(archivo);
        const std::string problema = ProblemaArchivoTarifas(archivo);
        if (*c.dice == '\0') {
            EXPECT_EQ(problema, "");
            continue;
        }
        EXPECT_NE(problema.find(c.dice), std::string::npos) << problema;
        EXPECT_NE(problema.find(archivo.string()), std::string::npos) << problema;
        EXPECT_NE(problema.find("sin coste"), std::string::npos) << problema;
    }
}

} // namespace
} // namespace brivalon
