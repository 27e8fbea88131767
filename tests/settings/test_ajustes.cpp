// Tests of the settings file Varibles.Dat: defaults without a file, the round trip of every
// group, the exact text written, the billing settings read before the bonos, damaged files,
// Windows-1252 texts and quoted texts holding quotes and line ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/archivo.h"
#include "core/errores.h"
#include "settings/ajustes.h"
#include "support/carpeta_temporal.h"
#include "support/sin_permiso.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;

FechaHora F(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return FechaHora::Crear(a, m, d, h, mi, s);
}

// Everything the file holds, one "field: value" line each, so that two loads compare as a
// whole and a difference shows by name.
std::vector<std::string> Volcado(const Ajustes& a, const cBono& b, const colConexion& d) {
    std::vector<std::string> v;
    auto bo = [](bool x) { return std::string(x ? "1" : "0"); };
    v.push_back("opciones " + bo(a.encima) + bo(a.autoarranque) + bo(a.color_tarifa) +
                bo(a.mini_ventana) + bo(a.cargar_programas));
    for (const auto& p : a.programas) v.push_back("programa " + p);
    v.push_back("avisos " + bo(a.sonido_conectar) + bo(a.sonido_acabar) + bo(a.aviso_hora) +
                bo(a.aviso_tiempo) + bo(a.aviso_importe) + bo(a.aviso_bono));
    v.push_back("hora " + a.hora_aviso.TextoIso());
    v.push_back("limite " + a.tiempo_limite.Valor() + " [" + a.importe_limite + "] " +
                a.umbral_bono.Valor());
    v.push_back("sonido " + a.sonido);
    v.push_back("recarga " + std::to_string(a.mes_recarga));
    v.push_back("factura " + std::to_string(b.DiaFactura()) + "/" + std::to_string(b.perFactura()));
    for (int i = 0; i < b.Count(); ++i) {
        const auto baja = b.FechaBaja(i), per = b.FechaBajaPer(i);
        v.push_back("bono " + b.Nombre(i) + " " + b.Alta(i).TextoIso() + " " +
                    (baja ? baja->TextoIso() : "-") + " " + (per ? per->TextoIso() : "-") + " " +
                    b.tiempo(i));
    }
    v.push_back("grafico " + std::to_string(a.grafico_datos) + " " +
                std::to_string(a.grafico_tipo) + " " + std::to_string(a.grafico_escala));
    for (const auto& x : a.asignaciones)
        v.push_back("conexion " + x.nombre + "|" + x.tarifa + "|" + x.descuento);
    v.push_back("impuestos " + std::to_string(a.impuestos) + " " + bo(a.con_impuestos));
    for (const FechaHora f : a.festivos.Fechas()) v.push_back("festivo " + f.TextoIso());
    for (const cConexion& c : d)
        v.push_back("diario " + c.Conexion() + "|" + c.Descuento() + "|" + c.fecha().TextoIso() +
                    "|" + c.Tarifa());
    return v;
}

// Settings with every group filled. Line numbers of its file, counted by hand from the order
// of the groups: programs on lines 7-8, alert time 15, time limit 16, billing day 21, cycle 22,
// number of bonos 23, the three bonos on 24-35, graph choices 36-38, assignments 39-45, tax
// 46-47, holidays 48-51, journal count 52 and its two items on 53-60.
struct Completo {
    Ajustes a;
    cBono bono;
    colConexion diario;
    Completo() {
        a.encima = true;
        a.autoarranque = false;
        a.color_tarifa = true;
        a.mini_ventana = false;
        a.cargar_programas = true;
        a.programas = {"/usr/bin/thunderbird", "/opt/chat/chat"};
        a.sonido_conectar = true;
        a.aviso_hora = true;
        a.aviso_importe = true;
        a.hora_aviso = FechaHora::Hora(22, 30, 0);
        a.tiempo_limite.Valor("01:30:00");
        a.importe_limite = "1500";
        a.umbral_bono.Valor("00:10:05");
        a.sonido = "/home/ana/sonidos/aviso.wav";
        a.mes_recarga = 12;
        a.grafico_datos = 2;
        a.grafico_tipo = 3;
        a.grafico_escala = 1;
        a.asignaciones.Anadir({"Casa", "Metropolitana", "BonoNet"});
        a.asignaciones.Anadir({"Trabajo", "Provincial", "Ninguno"});
        a.impuestos = 16;
        a.con_impuestos = true;
        a.festivos.Marcar(F(2026, 12, 8));
        a.festivos.Marcar(F(2026, 12, 25));
        a.festivos.Marcar(F(2027, 1, 6));
        bono.DiaFactura(15);
        bono.perFactura(2);
        bono.DarAlta(0, F(2026, 12, 1));
        bono.tiempo(0, "07:30:00");
        bono.DarAlta(3, F(2026, 11, 2));
        bono.Baja(1, F(2027, 3, 20));
        bono.tiempo(1, "49:00:00");
        bono.DarAlta(1, F(2026, 10, 16));
        diario.Add(F(2026, 12, 18, 10, 0, 0), "Metropolitana", "BonoNet", "Casa");
        diario.Add(F(2026, 12, 18, 23, 59, 59), "Provincial", "", "Trabajo");
    }
    std::vector<std::string> Volcar() const { return Volcado(a, bono, diario); }
};

// Marks left in the objects before a load, to see what the load replaces and what it keeps.
struct Destino {
    Ajustes a;
    cBono bono;
    colConexion diario;
    Destino() {
        a.encima = true;
        a.programas = {"antes"};
        bono.DarAlta(2, F(2000, 1, 1));
        diario.Add(F(2000, 1, 1, 9, 0, 0), "Metropolitana", "Ninguno", "Anterior");
    }
    CargaAjustes Cargar(const fs::path& archivo) { return CargarAjustes(archivo, a, bono, diario); }
};

std::vector<std::string> Archivos(const fs::path& carpeta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(carpeta)) r.push_back(e.path().filename());
    std::sort(r.begin(), r.end());
    return r;
}

class Varibles : public ::testing::Test {
protected:
    prueba::CarpetaTemporal carpeta;
    fs::path ruta = carpeta / "Varibles.Dat";
};

TEST_F(Varibles, SinArchivoValoresPorOmision) {
    Destino d;
    const CargaAjustes r = d.Cargar(ruta);
    EXPECT_FALSE(r.existia);
    EXPECT_EQ(r.problema, "");
    EXPECT_TRUE(r.copia.empty());
    // Autostart on; every other option off, zero or empty; the alert time is midnight.
    EXPECT_EQ(
        Volcado(d.a, cBono(), colConexion()),
        (std::vector<std::string>{"opciones 01000", "avisos 000000", "hora 1899-12-30 00:00:00",
                                  "limite 00:00:00 [] 00:00:00", "sonido ", "recarga 0",
                                  "factura 1/1", "grafico 0 0 0", "impuestos 0.000000 0"}));
    // The ledger and the journal stay as they were.
    EXPECT_EQ(d.bono.Count(), 1);
    EXPECT_EQ(d.diario.Count(), 1);
    EXPECT_TRUE(Archivos(carpeta.Ruta()).empty());

    EXPECT_THROW(SalvarAjustes(carpeta / "no/hay/Varibles.Dat", d.a, d.bono, d.diario),
                 ErrorArchivo);
}

TEST_F(Varibles, IdaYVueltaDeTodosLosGrupos) {
    const Completo c;
    SalvarAjustes(ruta, c.a, c.bono, c.diario);
    Destino d;
    const CargaAjustes r = d.Cargar(ruta);
    EXPECT_TRUE(r.existia);
    EXPECT_EQ(r.problema, "");
    EXPECT_TRUE(r.copia.empty());
    EXPECT_EQ(Archivos(carpeta.Ruta()), std::vector<std::string>{"Varibles.Dat"});

    // The settings and the ledger are replaced; the journal items come after the one the
    // journal already held.
    std::vector<std::string> esperado = c.Volcar();
    esperado.insert(esperado.end() - 2,
                    "diario Anterior|Ninguno|2000-01-01 09:00:00|Metropolitana");
    EXPECT_EQ(Volcado(d.a, d.bono, d.diario), esperado);
    // The cancelled 50NOCHE: 20/03/2027 is past billing day 15, so 1 April; April is even and
    // the bills fall in odd months (cycle 2), so May: 15/05/2027.
    EXPECT_EQ(d.bono.FechaBajaPer(1), F(2027, 5, 15));

    // Saved again, the file is the same byte for byte.
    d.diario.Remove(1);
    EXPECT_EQ(TextoAjustes(d.a, d.bono, d.diario), *LeerArchivo(ruta));
}

// One small case: two bonos, one program, one entry, one holiday, one journal item.
struct Pequeno {
    Ajustes a;
    cBono bono;
    colConexion diario;
    Pequeno() {
        a.encima = true;
        a.autoarranque = false;
        a.cargar_programas = true;
        a.programas = {"C:\\Archivos de programa\\Correo.exe"};
        a.sonido_acabar = true;
        bono.DarAlta(1, F(1999, 11, 15));
        bono.DarAlta(2, F(1999, 12, 1));
        bono.Baja(1, F(1999, 12, 20));
        a.asignaciones.Anadir({"Casa", "Metropolitana", "BonoNet"});
        a.impuestos = 7.5f;
        a.con_impuestos = true;
        a.festivos.Marcar(F(2000, 1, 6));
        diario.Add(F(1999, 11, 20, 22, 5, 9), "Metropolitana", "BonoNet", "Casa");
    }
};

const char* const kPequeno = "#TRUE#\r\n"
                             "#FALSE#\r\n"
                             "#FALSE#\r\n"
                             "#FALSE#\r\n"
                             "#TRUE#\r\n"
                             "1\r\n"
                             "\"C:\\Archivos de programa\\Correo.exe\"\r\n"
                             "#FALSE#\r\n"
                             "#TRUE#\r\n"
                             "#FALSE#\r\n"
                             "#FALSE#\r\n"
                             "#FALSE#\r\n"
                             "#FALSE#\r\n"
                             "#00:00:00#\r\n"
                             "\"00:00:00\"\r\n"
                             "\"\"\r\n"
                             "\"00:00:00\"\r\n"
                             "\"\"\r\n"
                             "0\r\n"
                             "1\r\n"
                             "1\r\n"
                             "2\r\n"
                             "1\r\n"
                             "#1999-11-15#\r\n"
                             "\"\"\r\n"
                             "\"50:00:00\"\r\n"
                             "2\r\n"
                             "#1999-12-01#\r\n"
                             "#1999-12-20#\r\n"
                             "\"10:00:00\"\r\n"
                             "0\r\n"
                             "0\r\n"
                             "0\r\n"
                             "1\r\n"
                             "\"Casa\"\r\n"
                             "\"Metropolitana\"\r\n"
                             "\"BonoNet\"\r\n"
                             "7.5\r\n"
                             "#TRUE#\r\n"
                             "1\r\n"
                             "#2000-01-06#\r\n"
                             "1\r\n"
                             "\"Casa\"\r\n"
                             "\"BonoNet\"\r\n"
                             "#1999-11-20 22:05:09#\r\n"
                             "\"Metropolitana\"\r\n";

std::string Reemplazar(std::string t, const std::string& de, const std::string& a) {
    const size_t p = t.find(de);
    EXPECT_NE(p, std::string::npos) << de;
    if (p != std::string::npos) t.replace(p, de.size(), a);
    return t;
}

TEST_F(Varibles, TextoExactoYFormasAceptadas) {
    const Pequeno p;
    SalvarAjustes(ruta, p.a, p.bono, p.diario);
    EXPECT_EQ(*LeerArchivo(ruta), kPequeno);
    const auto esperado = Volcado(p.a, p.bono, p.diario);
    // 20/12/1999 is past billing day 1: 1 January 2000; January is odd and the bills fall in
    // even months, so 01/02/2000.
    EXPECT_EQ(p.bono.FechaBajaPer(1), F(2000, 2, 1));

    std::string lf;
    for (const char ch : std::string(kPequeno))
        if (ch != '\r') lf += ch;
    const struct {
        const char* nombre;
        std::string texto;
    } casos[] = {
        {"as written", kPequeno},
        // A cancellation set in the bono editor is stored as a text in the short date form.
        {"cancellation as text", Reemplazar(kPequeno, "#1999-12-20#", "\"20/12/1999\"")},
        {"LF line ends and decimal comma", Reemplazar(lf, "7.5\n", "7,5\n")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscribirAtomico(ruta, c.texto);
        Ajustes a;
        cBono b;
        colConexion d;
        const CargaAjustes r = CargarAjustes(ruta, a, b, d);
        EXPECT_EQ(r.problema, "");
        EXPECT_EQ(Volcado(a, b, d), esperado);
    }
}

TEST_F(Varibles, BajaConLaFacturacionDelArchivo) {
    // Billing day 10, odd months: a cancellation on 20/12/2026 is past day 10, so 1 January
    // 2027, an odd month: 10/01/2027. Under the defaults of a new ledger (day 1, even months)
    // it would be 01/02/2027, so the date shows that the billing settings came first.
    Ajustes a;
    cBono bono;
    bono.DiaFactura(10);
    bono.perFactura(2);
    bono.DarAlta(0, F(2026, 12, 1));
    bono.Baja(0, F(2026, 12, 20));
    ASSERT_EQ(bono.FechaBajaPer(0), F(2027, 1, 10));
    SalvarAjustes(ruta, a, bono, colConexion());

    cBono leido;
    colConexion d;
    CargarAjustes(ruta, a, leido, d);
    ASSERT_EQ(leido.Count(), 1);
    EXPECT_EQ(leido.FechaBaja(0), F(2026, 12, 20));
    EXPECT_EQ(leido.FechaBajaPer(0), F(2027, 1, 10));
}

// The lines of a text ending in CR LF, each with its CR LF.
std::vector<std::string> Lineas(const std::string& t) {
    std::vector<std::string> r;
    for (size_t p = 0; p < t.size();) {
        const size_t f = t.find("\r\n", p);
        r.push_back(t.substr(p, f + 2 - p));
        p = f + 2;
    }
    return r;
}
// The first n lines, then `resto` characters of line n + 1.
std::string Corte(const std::string& t, size_t n, size_t resto = 0) {
    const auto l = Lineas(t);
    std::string r;
    for (size_t i = 0; i < n; ++i) r += l[i];
    return r + l[n].substr(0, resto);
}
// Line n (from 1) replaced.
std::string ConLinea(const std::string& t, size_t n, const std::string& valor) {
    auto l = Lineas(t);
    l[n - 1] = valor + "\r\n";
    std::string r;
    for (const auto& x : l) r += x;
    return r;
}

// Whether the problem names line n (and not, say, line n0).
bool NombraLinea(const std::string& problema, int n) {
    const std::string t = "línea " + std::to_string(n);
    for (size_t p = problema.find(t); p != std::string::npos; p = problema.find(t, p + 1)) {
        const size_t f = p + t.size();
        if (f == problema.size() || problema[f] < '0' || problema[f] > '9') return true;
    }
    return false;
}

TEST_F(Varibles, ArchivoDanado) {
    const Completo c;
    const std::string bueno = TextoAjustes(c.a, c.bono, c.diario);
    ASSERT_EQ(Lineas(bueno).size(), 60u);
    // The dump follows the file's order, so what a load keeps is the first k lines of the
    // full dump, then the default of every setting not reached (lists stay empty).
    const std::vector<std::string> todo = c.Volcar();
    const std::vector<std::string> omision = Volcado(Ajustes(), cBono(), colConexion());
    auto clave = [](const std::string& x) { return x.substr(0, x.find(' ')); };
    auto mezcla = [&](size_t k) {
        std::vector<std::string> v(todo.begin(), todo.begin() + static_cast<long>(k));
        for (const auto& x : omision)
            if (std::none_of(v.begin(), v.end(), [&](auto& y) { return clave(y) == clave(x); }))
                v.push_back(x);
        // The journal keeps the item it held before the load, ahead of those read.
        const auto diario =
            std::find_if(v.begin(), v.end(), [&](auto& y) { return clave(y) == "diario"; });
        v.insert(diario, "diario Anterior|Ninguno|2000-01-01 09:00:00|Metropolitana");
        return v;
    };
    // Positions in the full dump: 0 options, 1-2 programs, 3 alerts, 4 alert time, 5 limits,
    // 6 sound, 7 refill month, 8 billing, 9-11 bonos, 12 graphs, 13-14 assignments, 15 tax,
    // 16-18 holidays, 19-20 journal.
    ASSERT_EQ(todo.size(), 21u);
    ASSERT_EQ(clave(todo[8]), "factura");
    ASSERT_EQ(clave(todo[15]), "impuestos");

    const struct {
        const char* nombre;
        std::string texto;
        int linea;     // the line the problem names
        size_t leidas; // dump lines read from the file
    } casos[] = {
        {"empty file", "", 1, 0},
        {"cut after the options", Corte(bueno, 5), 6, 1},
        {"cut inside the second program", Corte(bueno, 7, 5), 8, 2},
        {"cut inside a date", Corte(bueno, 14, 4), 15, 4},
        {"cut inside the second bono", Corte(bueno, 29), 30, 10},
        {"cut inside the last journal item", Corte(bueno, 58), 59, 20},
        {"number of programs of the wrong kind", ConLinea(bueno, 6, "#TRUE#"), 6, 1},
        {"text where a boolean goes", ConLinea(bueno, 9, "\"#TRUE#\""), 9, 3},
        {"empty line where a date goes", ConLinea(bueno, 15, ""), 15, 4},
        {"time limit that overflows", ConLinea(bueno, 16, "\"99999:00:00\""), 16, 5},
        {"refill month 13", ConLinea(bueno, 20, "13"), 20, 7},
        // The billing settings were read: the ledger keeps them, without bonos.
        {"negative number of bonos", ConLinea(bueno, 23, "-1"), 23, 9},
        {"bono type outside 0..3", ConLinea(bueno, 24, "7"), 24, 9},
        {"garbage after a date", ConLinea(bueno, 25, "#2026-12-01# x"), 25, 9},
        {"absurd number of holidays", ConLinea(bueno, 48, "999999999"), 48, 16},
        {"holidays beyond 64 bits", ConLinea(bueno, 48, "99999999999999999999"), 48, 16},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        prueba::CarpetaTemporal otra;
        const fs::path archivo = otra / "Varibles.Dat";
        EscribirAtomico(archivo, caso.texto);
        Destino d;
        const CargaAjustes r = d.Cargar(archivo);
        EXPECT_TRUE(r.existia);
        EXPECT_TRUE(NombraLinea(r.problema, caso.linea)) << r.problema;
        EXPECT_EQ(Volcado(d.a, d.bono, d.diario), mezcla(caso.leidas));
        // The damaged file is kept under a dated name beside it, unchanged.
        ASSERT_FALSE(r.copia.empty());
        EXPECT_EQ(r.copia.parent_path(), otra.Ruta());
        EXPECT_NE(r.copia.filename(), "Varibles.Dat");
        EXPECT_EQ(LeerArchivo(r.copia), caso.texto);
        EXPECT_EQ(Archivos(otra.Ruta()).size(), 2u);
        EXPECT_EQ(LeerArchivo(archivo), caso.texto);
    }
}

// A file that is there but cannot be read at all is marked so that nothing is saved over it,
// and no copy is attempted; a missing file is no problem, a damaged one is not unreadable.
TEST_F(Varibles, ArchivoIlegibleSeMarca) {
    enum Forma { Falta, SinPermiso, Carpeta, Danado };
    const struct {
        const char* nombre;
        Forma forma;
        bool existia, ilegible;
    } casos[] = {
        {"sin archivo", Falta, false, false},
        {"sin permiso de lectura", SinPermiso, true, true},
        {"una carpeta en su lugar", Carpeta, true, true},
        {"dañado", Danado, true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::CarpetaTemporal otra;
        const fs::path archivo = otra / "Varibles.Dat";
        if (c.forma == SinPermiso || c.forma == Danado)
            EscribirAtomico(archivo, c.forma == Danado ? "#TRUE#\r\nbasura\r\n" : "#TRUE#\r\n");
        if (c.forma == Carpeta) fs::create_directory(archivo);
        Destino d;
        CargaAjustes r;
        {
            std::optional<prueba::SinPermiso> sin;
            if (c.forma == SinPermiso) sin.emplace(archivo);
            r = d.Cargar(archivo);
        }
        EXPECT_EQ(r.existia, c.existia);
        EXPECT_EQ(r.ilegible, c.ilegible);
        if (c.ilegible) {
            EXPECT_NE(r.problema.find("Varibles.Dat"), std::string::npos) << r.problema;
            EXPECT_NE(r.problema.find("no se guardará nada sobre el archivo"), std::string::npos)
                << r.problema;
            EXPECT_TRUE(r.copia.empty());
            EXPECT_EQ(Archivos(otra.Ruta()).size(), 1u);
        }
        // Unread or missing, the settings are the defaults.
        if (c.forma != Danado) EXPECT_FALSE(d.a.encima);
        if (c.forma == Danado) EXPECT_FALSE(r.copia.empty());
    }
}

TEST_F(Varibles, TextosWindows1252ComillasYSaltos) {
    Ajustes a;
    a.programas = {"dos\r\nlíneas", "di \"hola\"", "\"\""};
    a.asignaciones.Anadir({"Conexión Ñandú", "Metropolitana", "Ninguno"});
    a.asignaciones.Anadir({"Oficina €", "Metropolitana", "Ninguno"});
    a.sonido = "fin\nLF";
    cBono bono;
    colConexion diario;
    diario.Add(F(2026, 12, 18, 10, 0, 0), "Metropolitana", "Ninguno", "Conexión Ñandú");
    SalvarAjustes(ruta, a, bono, diario);
    const std::string t = *LeerArchivo(ruta);
    // On disk: one byte per accented letter (ó F3, Ñ D1, ú FA, € 80), quotes doubled, the
    // line ends inside the texts as they were.
    EXPECT_NE(t.find("3\r\n\"dos\r\nl\xEDneas\"\r\n\"di \"\"hola\"\"\"\r\n\"\"\"\"\"\"\r\n#FALSE#"),
              std::string::npos);
    EXPECT_NE(t.find("\"Conexi\xF3n \xD1"
                     "and\xFA\"\r\n"),
              std::string::npos);
    EXPECT_NE(t.find("\"Oficina \x80\"\r\n"), std::string::npos);
    EXPECT_NE(t.find("\"fin\nLF\"\r\n"), std::string::npos);

    Ajustes b;
    cBono lb;
    colConexion ld;
    EXPECT_EQ(CargarAjustes(ruta, b, lb, ld).problema, "");
    EXPECT_EQ(Volcado(b, lb, ld), Volcado(a, bono, diario));

    // Line numbers count the line end inside the first program: the programs take lines 7 to
    // 10, so with the file cut after them the missing value is on line 11.
    const size_t fin = t.find("\"\"\"\"\"\"\r\n") + 8;
    EscribirAtomico(ruta, t.substr(0, fin));
    const CargaAjustes r = CargarAjustes(ruta, b, lb, ld);
    EXPECT_TRUE(NombraLinea(r.problema, 11)) << r.problema;
    EXPECT_EQ(b.programas, a.programas);
}

TEST(DescribirAjustes, UnaLineaPorAjusteYEntrada) {
    const Completo c;
    const auto l = DescribirAjustes(c.a, c.bono, c.diario);
    auto hay = [&](const std::string& x) { return std::find(l.begin(), l.end(), x) != l.end(); };
    EXPECT_TRUE(hay("Cargar al iniciar Windows: no"));
    EXPECT_TRUE(hay("Día de factura: 15"));
    EXPECT_TRUE(hay("Bono 1: 10DIA, alta 01/12/2026, sin baja, quedan 07:30:00"));
    EXPECT_TRUE(hay("Bono 2: 50NOCHE, alta 02/11/2026, baja 20/03/2027 (cuenta hasta "
                    "15/05/2027), quedan 49:00:00"));
    EXPECT_TRUE(hay("Conexión «Casa»: tarifa Metropolitana, descuento BonoNet"));
    EXPECT_TRUE(hay("Festivo: 06/01/2027"));
    EXPECT_EQ(std::count_if(l.begin(), l.end(),
                            [](const std::string& x) { return x.rfind("Programa ", 0) == 0; }),
              2);
    EXPECT_EQ(
        std::count_if(l.begin(), l.end(),
                      [](const std::string& x) { return x.rfind("Llamada en curso", 0) == 0; }),
        2);
}

} // namespace
} // namespace brivalon
