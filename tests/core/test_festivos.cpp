#include <gtest/gtest.h>

#include <vector>

#include "core/fecha.h"
#include "core/festivos.h"

namespace brivalon {
namespace {

FechaHora D(int a, int m, int d) { return FechaHora::Serial(a, m, d); }

std::vector<FechaHora> Fechas(const ListaFestivos& l) {
    return {l.Fechas().begin(), l.Fechas().end()};
}

// The spare slot follows the holidays and holds no date (day 0).
void EsperaHuecoAlFinal(const ListaFestivos& l) {
    const auto todos = l.ConHueco();
    ASSERT_EQ(todos.size(), static_cast<size_t>(l.Count()) + 1);
    for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(todos[i], l.Fechas()[i]) << i;
    EXPECT_TRUE(todos.back().EsCero());
}

TEST(Festivos, ListaVaciaSoloTieneElHueco) {
    ListaFestivos l;
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.ConHueco().size(), 1u);
    EsperaHuecoAlFinal(l);
}

TEST(Festivos, MarcarAnadeAlFinalSinHora) {
    ListaFestivos l;
    l.Marcar(D(2026, 12, 25));
    l.Marcar(FechaHora::Crear(2026, 1, 6, 14, 30, 0));
    l.Marcar(D(2026, 12, 25)); // duplicates are kept
    EXPECT_EQ(Fechas(l), (std::vector{D(2026, 12, 25), D(2026, 1, 6), D(2026, 12, 25)}));
    EsperaHuecoAlFinal(l);
}

TEST(Festivos, MarcarYDesmarcarDejaLaListaComoEstaba) {
    const FechaHora previas[] = {D(2026, 1, 1), D(2026, 5, 1), D(2026, 8, 15)};
    ListaFestivos l(previas);
    const ListaFestivos antes = l;
    l.Marcar(D(2026, 10, 12));
    EXPECT_TRUE(l.Desmarcar(D(2026, 10, 12)));
    EXPECT_EQ(l, antes);
    // Unmarking one in the middle moves the later ones down.
    EXPECT_TRUE(l.Desmarcar(D(2026, 5, 1)));
    EXPECT_EQ(Fechas(l), (std::vector{D(2026, 1, 1), D(2026, 8, 15)}));
    EsperaHuecoAlFinal(l);
}

TEST(Festivos, DesmarcarUnaFechaAusenteNoCambiaNada) {
    const FechaHora previas[] = {D(2026, 1, 1), D(2026, 5, 1)};
    ListaFestivos l(previas);
    const ListaFestivos antes = l;
    EXPECT_FALSE(l.Desmarcar(D(2026, 1, 2)));
    EXPECT_FALSE(l.Desmarcar(D(2025, 1, 1)));
    // 1899-12-30 is day 0, the value the spare slot holds; the spare slot is no holiday.
    EXPECT_FALSE(l.Desmarcar(D(1899, 12, 30)));
    EXPECT_EQ(l, antes);
    EsperaHuecoAlFinal(l);

    ListaFestivos vacia;
    EXPECT_FALSE(vacia.Desmarcar(D(1899, 12, 30)));
    EXPECT_EQ(vacia.ConHueco().size(), 1u);
}

TEST(Festivos, CopiarSoloLosDelAnioActual) {
    const FechaHora previas[] = {D(2026, 1, 1), D(2025, 12, 25)};
    ListaFestivos l(previas);
    EXPECT_EQ(l.CopiarAlAnioSiguiente(2026), (std::vector{D(2027, 1, 1)}));
    EXPECT_EQ(Fechas(l), (std::vector{D(2026, 1, 1), D(2025, 12, 25), D(2027, 1, 1)}));
    EsperaHuecoAlFinal(l);
}

TEST(Festivos, CopiarUn29DeFebreroDaEl1DeMarzo) {
    const FechaHora previas[] = {D(2028, 2, 29), D(2028, 2, 28)};
    ListaFestivos l(previas);
    // 2029 is a common year: 29 February runs over to 1 March; 28 February stays.
    EXPECT_EQ(l.CopiarAlAnioSiguiente(2028), (std::vector{D(2029, 3, 1), D(2029, 2, 28)}));
    EXPECT_EQ(Fechas(l),
              (std::vector{D(2028, 2, 29), D(2028, 2, 28), D(2029, 3, 1), D(2029, 2, 28)}));
}

TEST(Festivos, CopiarDosVecesDuplicaYDesmarcarQuitaSoloLaPrimera) {
    const FechaHora previas[] = {D(2026, 1, 1), D(2026, 5, 1)};
    ListaFestivos l(previas);
    l.CopiarAlAnioSiguiente(2026);
    // The 2027 dates of the first copy are not of 2026: the second copy appends the same two.
    EXPECT_EQ(l.CopiarAlAnioSiguiente(2026), (std::vector{D(2027, 1, 1), D(2027, 5, 1)}));
    EXPECT_EQ(l.Count(), 6);
    EXPECT_TRUE(l.Desmarcar(D(2027, 1, 1)));
    EXPECT_EQ(Fechas(l), (std::vector{D(2026, 1, 1), D(2026, 5, 1), D(2027, 5, 1),
                                      D(2027, 1, 1), D(2027, 5, 1)}));
    EsperaHuecoAlFinal(l);
}

TEST(Festivos, BorrarTodos) {
    const FechaHora previas[] = {D(2026, 1, 1), D(2026, 5, 1), D(2027, 1, 1)};
    ListaFestivos l(previas);
    l.BorrarTodos();
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l, ListaFestivos());
    EsperaHuecoAlFinal(l);
    EXPECT_TRUE(l.CopiarAlAnioSiguiente(2026).empty());
    EXPECT_EQ(l.Count(), 0);
}

} // namespace
} // namespace brivalon
