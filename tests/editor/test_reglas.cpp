// The editor's rules that need no window: names and amounts the tariff file can hold, how a
// day's periods are read by pricing, the standard table and the command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/llamada.h"
#include "core/texto.h"
#include "editor/reglas.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::H;

cLlamada TablaEstandar() {
    cLlamada t{std::filesystem::path()};
    RellenarTablaEstandar(t);
    return t;
}

TEST(EditorReglas, TablaEstandarTieneLosBonosEnSuSitio) {
    cLlamada t = TablaEstandar();
    ASSERT_EQ(t.Count(), 5);
    const char* nombres[] = {"Metropolitana", "10DIA", "50DIA", "10NOCHE", "50NOCHE"};
    for (int p = 0; p < 5; ++p) EXPECT_EQ(t.Find(nombres[p]), p) << nombres[p];
    // The normal period of position 1 marks bono day time: a weekday morning is day (0), a
    // weekday night is night (1). 2027-03-01 is a Monday.
    EXPECT_EQ(t.GrupoBono(prueba::F(2027, 3, 1, 10, 0)), 0);
    EXPECT_EQ(t.GrupoBono(prueba::F(2027, 3, 1, 23, 0)), 1);
}

TEST(EditorReglas, PosicionesYSuSignificado) {
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE(p);
        const std::string s = SignificadoPosicion(p);
        if (p >= 1 && p <= 4) {
            EXPECT_NE(s.find(kNombresBono[p - 1]), std::string::npos) << s;
            EXPECT_EQ(NombrePropuesto(p), kNombresBono[p - 1]);
            EXPECT_FALSE(SePuedeBorrar(p));
        } else {
            EXPECT_EQ(s, "Ordinaria");
            EXPECT_EQ(SePuedeBorrar(p), p >= 5);
        }
    }
    EXPECT_EQ(NombrePropuesto(0), "Metropolitana");
}

TEST(EditorReglas, NombresQueElArchivoPuedeGuardar) {
    const cLlamada tabla = TablaEstandar();
    struct Caso {
        const char* nombre;
        int pos;
        const char* valor;  // the name kept when accepted
        const char* motivo; // a piece of the refusal, else nullptr
    };
    const Caso casos[] = {
        {"Metropolitana", 0, "Metropolitana", nullptr},      // its own name again
        {"  Nacional  ", -1, "Nacional", nullptr},           // stored trimmed
        {"ABCDEFGHIJKLMNO", -1, "ABCDEFGHIJKLMNO", nullptr}, // 15: the field's width
        {"ABCDEFGHIJKLMNOP", -1, nullptr, "16 caracteres"},
        // 15 characters: 22 bytes of UTF-8 but 15 of the file's code page.
        {"Añoñoñoñoñoñoño", -1, "Añoñoñoñoñoñoño", nullptr},
        {"Tarifa €", -1, "Tarifa €", nullptr}, // the euro sign is in the code page
        {"Tarifa ☎", -1, nullptr, "no puede guardar"},
        {"Ñoño", -1, nullptr, "deja de leer"}, // first byte 0xD1, above 126
        {"Élite", -1, nullptr, "deja de leer"},
        {"", -1, nullptr, "necesita un nombre"},
        {"   ", -1, nullptr, "necesita un nombre"},
        {"50DIA", -1, nullptr, "Ya hay"},
        {"50DIA", 5, nullptr, "Ya hay"},
        {"50DIA", 2, "50DIA", nullptr},  // the tariff that has it
        {"50dia", -1, "50dia", nullptr}, // names are told apart by case, as the meter does
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Comprobacion r = ComprobarNombre(c.nombre, tabla, c.pos);
        if (c.motivo) {
            EXPECT_FALSE(r.Bien());
            EXPECT_NE(r.error.find(c.motivo), std::string::npos) << r.error;
        } else {
            ASSERT_TRUE(r.Bien()) << r.error;
            EXPECT_EQ(r.valor, c.valor);
            EXPECT_LE(AWin1252(r.valor).size(), 15u);
        }
    }
}

TEST(EditorReglas, NombreLibreCabeEnElCampo) {
    cLlamada tabla = TablaEstandar();
    EXPECT_EQ(NombreLibre("Nacional", tabla), "Nacional");
    EXPECT_EQ(NombreLibre("Metropolitana", tabla), "Metropolitana 2");
    tabla.Add();
    tabla.Valor(5, "Nombre", std::string("Metropolitana 2"));
    EXPECT_EQ(NombreLibre("Metropolitana", tabla), "Metropolitana 3");
    // Cut so that the suffix fits the 15 characters.
    tabla.Valor(5, "Nombre", std::string("ABCDEFGHIJKLMNO"));
    EXPECT_EQ(NombreLibre("ABCDEFGHIJKLMNO", tabla), "ABCDEFGHIJKLM 2");
}

TEST(EditorReglas, ImportesConPuntoComoPideElArchivo) {
    struct Caso {
        const char* texto;
        const char* valor; // nullptr: refused
        double numero;     // what pricing reads from the stored text
    };
    const Caso casos[] = {
        {"2,76", "2.76", 2.76}, // a typed comma becomes the decimal point
        {"2.76", "2.76", 2.76},
        {" 12 ", "12", 12},
        {",5", "0.5", 0.5},
        {"5.", "5", 5},
        {"1234.56", "1234.56", 1234.56}, // 7 characters: the field's width
        {"1234,567", nullptr, 0},        // 8
        {"0000000.5", nullptr, 0},
        {"-1", nullptr, 0},
        {"abc", nullptr, 0},
        {"1.2.3", nullptr, 0},
        {"1,2,3", nullptr, 0},
        {".", nullptr, 0},
        {"", nullptr, 0},
        {"12 5", nullptr, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const Comprobacion r = ComprobarImporte(c.texto);
        if (!c.valor) {
            EXPECT_FALSE(r.Bien());
            EXPECT_FALSE(r.error.empty());
            continue;
        }
        ASSERT_TRUE(r.Bien()) << r.error;
        EXPECT_EQ(r.valor, c.valor);
        EXPECT_DOUBLE_EQ(NumeroInicial(r.valor), c.numero);
    }
    EXPECT_EQ(ComaAPunto("1,5,"), "1.5.");
}

TEST(EditorReglas, TiempoIncluidoGuardaMinutosComoHoras) {
    // The stored 03:20 means 3 min 20 s.
    const FechaHora t = IncluidoATiempo(3, 20);
    EXPECT_EQ(t.Horas(), 3);
    EXPECT_EQ(t.Minutos(), 20);
    int m = -1, s = -1;
    TiempoAIncluido(t, m, s);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(s, 20);
}

std::string Dibujo(const std::array<TipoHora, 24>& horas) {
    std::string s;
    for (TipoHora h : horas) s += h == TipoHora::Normal ? 'N' : h == TipoHora::Reducida ? 'r' : 'x';
    return s;
}

TEST(EditorReglas, LasVeinticuatroHoras) {
    struct Caso {
        FechaHora inicio, fin;
        const char* horas; // hour 0 first: N normal, r reduced, x both
    };
    const Caso casos[] = {
        // Reduced from 22:00:00 across midnight to 07:59:59.
        {H(8, 0), H(21, 59, 59), "rrrrrrrrNNNNNNNNNNNNNNrr"},
        {H(8, 30), H(17, 59, 59), "rrrrrrrrxNNNNNNNNNrrrrrr"},
        // A normal period cannot run across midnight: no instant is in it.
        {H(22, 0), H(7, 59, 59), "rrrrrrrrrrrrrrrrrrrrrrrr"},
        // Inicio equal to Fin: reduced all day, even that one second.
        {H(10, 0), H(10, 0), "rrrrrrrrrrrrrrrrrrrrrrrr"},
        {H(0, 0), H(23, 59, 59), "NNNNNNNNNNNNNNNNNNNNNNNN"},
        // Both ends included: two seconds are normal.
        {H(0, 0, 0), H(0, 0, 1), "xrrrrrrrrrrrrrrrrrrrrrrr"},
        {H(13, 59, 59), H(23, 0, 0), "rrrrrrrrrrrrrxNNNNNNNNNx"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inicio.TextoHora() + "-" + c.fin.TextoHora());
        EXPECT_EQ(Dibujo(HorasDelDia(c.inicio, c.fin)), c.horas);
    }
}

TEST(EditorReglas, LasHorasCoincidenConLoQueCobraElMedidor) {
    // Every second of a Monday, classified by the meter's own pricing, against the strip.
    const std::pair<FechaHora, FechaHora> normales[] = {
        {H(8, 30, 15), H(17, 45, 0)}, {H(20, 0), H(6, 0)}, {H(0, 0), H(0, 0, 59)}};
    for (const auto& [inicio, fin] : normales) {
        SCOPED_TRACE(inicio.TextoHora() + "-" + fin.TextoHora());
        cLlamada tabla{std::filesystem::path()};
        prueba::Anadir(tabla, prueba::TarifaEjemplo().Franja(prueba::kSemN, "20", inicio, fin));
        const auto horas = HorasDelDia(inicio, fin);
        const FechaHora lunes = prueba::F(2027, 3, 1);
        for (int h = 0; h < 24; ++h) {
            int normales_h = 0;
            for (int s = 0; s < 3600; ++s)
                normales_h += tabla.TipoPeriodo(0, lunes + (h * 3600 + s)) == 0;
            const TipoHora esperado = normales_h == 0      ? TipoHora::Reducida
                                      : normales_h == 3600 ? TipoHora::Normal
                                                           : TipoHora::Mixta;
            EXPECT_EQ(horas[static_cast<size_t>(h)], esperado) << "hora " << h;
        }
    }
}

TEST(EditorReglas, PeriodoReducidoComplementarioYAvisos) {
    FechaHora ri, rf;
    ReducidaComplementaria(H(8, 0), H(17, 59, 59), ri, rf);
    EXPECT_EQ(ri, H(18, 0));
    EXPECT_EQ(rf, H(7, 59, 59));
    ReducidaComplementaria(H(0, 0), H(0, 0), ri, rf); // reduced all day
    EXPECT_EQ(ri, H(0, 0));
    EXPECT_EQ(rf, H(23, 59, 59));

    struct Caso {
        FechaHora ni, nf, ri, rf;
        std::vector<const char*> avisos; // a piece of each warning, in order
    };
    const Caso casos[] = {
        {H(8, 0), H(17, 59, 59), H(18, 0), H(7, 59, 59), {}},
        {H(0, 0), H(0, 0), H(0, 0), H(23, 59, 59), {}},
        {H(0, 0), H(0, 0), H(5, 0), H(6, 0), {}}, // reduced all day whatever its bounds
        {H(0, 0), H(23, 59, 59), H(0, 0), H(0, 0), {}},
        // Pricing runs a reduced stretch until the reduced period's last second: ending at
        // 06:59:59 while the normal period starts at 08:00:00 is wrong.
        {H(8, 0), H(17, 59, 59), H(18, 0), H(6, 59, 59), {"debe acabar a las 07:59:59"}},
        {H(8, 0), H(17, 59, 59), H(19, 0), H(7, 59, 59), {"empiece a las 18:00:00"}},
        {H(8, 0), H(17, 59, 59), H(19, 0), H(9, 0), {"07:59:59", "18:00:00"}},
        {H(22, 0), H(7, 59, 59), H(8, 0), H(21, 59, 59), {"medianoche"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ni.TextoHora() + "-" + c.nf.TextoHora() + " / " + c.ri.TextoHora() + "-" +
                     c.rf.TextoHora());
        const auto avisos = AvisosHorario(c.ni, c.nf, c.ri, c.rf);
        ASSERT_EQ(avisos.size(), c.avisos.size());
        for (size_t i = 0; i < avisos.size(); ++i)
            EXPECT_NE(avisos[i].find(c.avisos[i]), std::string::npos) << avisos[i];
    }
}

} // namespace
} // namespace brivalon
