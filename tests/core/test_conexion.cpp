/*
 * Checks three ordered containers: a journal of calls and a list of times, both counted from 1 and
 * reachable by an optional key, and a list of assignments counted from 0 that ends in a readable
 * empty slot. The journal cases share a fixture that gtest builds anew for each of them, so what
 * one case adds or removes never reaches another. Several checks compare addresses instead of
 * values, to prove that lookups lead to the stored element and not to a copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/conexion.h"
#include "core/errores.h"
#include "core/fecha.h"

namespace brivalon {
namespace {

// A journal of three calls: "Uno" under key "a", "Dos" without key, "Tres" under key "c".
class Diario : public ::testing::Test {
protected:
    void SetUp() override {
        diario.Add(t1, "Metropolitana", "Ninguno", "Uno", "a");
        diario.Add(t2, "Provincial", "BonoNet", "Dos");
        diario.Add(t3, "Nacional", "Ninguno", "Tres", "c");
    }
    // Walks the journal with begin and end, not through Item, so comparing its result also checks
    // the order of enumeration.
    std::vector<std::string> Nombres() const {
        std::vector<std::string> v;
        for (const cConexion& c : diario) v.push_back(c.Conexion());
        return v;
    }

    // Three distinct stamps in rising order: t1 and t2 fall on the same day, t3 on the next.
    // Searches by stamp rely on no two being equal.
    const FechaHora t1 = FechaHora::Crear(2026, 3, 2, 10, 0, 0);
    const FechaHora t2 = FechaHora::Crear(2026, 3, 2, 11, 30, 15);
    const FechaHora t3 = FechaHora::Crear(2026, 3, 3, 9, 0, 1);
    colConexion diario;
};

TEST_F(Diario, AddDevuelveElElementoNuevoConSusValores) {
    // The stamp t3 already belongs to "Tres", so this also shows that a repeated stamp is
    // accepted.
    cConexion& c = diario.Add(t3, "Local", "BonoNet", "Cuatro", "d");
    EXPECT_EQ(diario.Count(), 4);
    EXPECT_EQ(&c, &diario.Item(4));
    EXPECT_EQ(&c, &diario.Item("d"));
    EXPECT_EQ(c.fecha(), t3);
    EXPECT_EQ(c.Tarifa(), "Local");
    EXPECT_EQ(c.Descuento(), "BonoNet");
    EXPECT_EQ(c.Conexion(), "Cuatro");
}

TEST_F(Diario, ItemPorIndiceDesdeUnoYPorClave) {
    EXPECT_EQ(diario.Count(), 3);
    EXPECT_EQ(diario.Item(1).Conexion(), "Uno");
    EXPECT_EQ(diario.Item(2).Conexion(), "Dos");
    EXPECT_EQ(diario.Item(3).Conexion(), "Tres");
    EXPECT_EQ(&diario.Item("a"), &diario.Item(1));
    EXPECT_EQ(&diario.Item("c"), &diario.Item(3));
    EXPECT_EQ(Nombres(), (std::vector<std::string>{"Uno", "Dos", "Tres"}));
}

TEST_F(Diario, IndiceOClaveInexistenteEsError) {
    EXPECT_THROW(diario.Item(0), ErrorIndice);
    EXPECT_THROW(diario.Item(4), ErrorIndice);
    EXPECT_THROW(diario.Item(-1), ErrorIndice);
    EXPECT_THROW(diario.Item("b"), ErrorIndice);
    // "Dos" went in without a key: the empty text is no key.
    EXPECT_THROW(diario.Item(""), ErrorIndice);
    EXPECT_THROW(diario.Remove(0), ErrorIndice);
    EXPECT_THROW(diario.Remove(4), ErrorIndice);
    EXPECT_THROW(diario.Remove("b"), ErrorIndice);
    // The failed removals above must leave the contents and their order untouched.
    EXPECT_EQ(Nombres(), (std::vector<std::string>{"Uno", "Dos", "Tres"}));
}

TEST_F(Diario, RemovePorIndiceCorreLosSiguientes) {
    // Taken before the removal: "Tres" moves from position 3 to 2 but must keep its address, and
    // key "c" must follow the element, not the position. Storage that shifts elements in memory
    // would break this.
    cConexion* tres = &diario.Item(3);
    diario.Remove(1);
    EXPECT_EQ(diario.Count(), 2);
    EXPECT_EQ(diario.Item(1).Conexion(), "Dos");
    EXPECT_EQ(&diario.Item(2), tres);
    EXPECT_EQ(&diario.Item("c"), tres);
    EXPECT_THROW(diario.Item(3), ErrorIndice);
    EXPECT_THROW(diario.Item("a"), ErrorIndice);
}

TEST_F(Diario, RemovePorClave) {
    diario.Remove("a");
    EXPECT_EQ(Nombres(), (std::vector<std::string>{"Dos", "Tres"}));
    EXPECT_EQ(diario.Item("c").Conexion(), "Tres");
    diario.Remove("c");
    EXPECT_EQ(Nombres(), (std::vector<std::string>{"Dos"}));
    // The freed key may be used again.
    diario.Add(t1, "", "", "Otra", "a");
    EXPECT_EQ(diario.Item("a").Conexion(), "Otra");
    // A reused key does not bring back the old place: "Otra" goes in after "Dos", at position 2.
    EXPECT_EQ(diario.Item(2).Conexion(), "Otra");
}

TEST_F(Diario, BuscarDevuelveElPrimeroDeLaMismaMarca) {
    // Same stamp as "Dos" at position 2, but appended at position 4, so the search must return the
    // earlier position.
    diario.Add(t2, "Otra", "Ninguno", "Dos bis");
    EXPECT_EQ(diario.Buscar(t2), &diario.Item(2));
    EXPECT_EQ(diario.Buscar(t3), &diario.Item(3));
    // With the first one gone the second is found.
    diario.Remove(2);
    // ASSERT ends the test here on a null result, before the next line dereferences it.
    ASSERT_NE(diario.Buscar(t2), nullptr);
    EXPECT_EQ(diario.Buscar(t2)->Conexion(), "Dos bis");
}

TEST_F(Diario, BuscarSinMarcaIgualNoDevuelveNada) {
    // The stamp must be equal to the second: one second apart, or the same day, is no match.
    EXPECT_EQ(diario.Buscar(t1 + 1), nullptr);
    EXPECT_EQ(diario.Buscar(t1 - 1), nullptr);
    EXPECT_EQ(diario.Buscar(t1.Fecha()), nullptr);
    EXPECT_EQ(colConexion().Buscar(t1), nullptr);
}

TEST(ColTiempo, AddLeeElTextoYSeGuardaPorClave) {
    colTiempo c;
    c.Add("1:2:3", "02/03/2026");
    c.Add("10:75:00");
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Item(1).Valor(), "01:02:03");
    EXPECT_EQ(c.Item("02/03/2026").Valor(), "01:02:03");
    // The components stay as written.
    EXPECT_EQ(c.Item(2).Valor(), "10:75:00");
    // Removing the keyed first entry moves the one without key from position 2 to 1, so position 2
    // no longer exists.
    c.Remove("02/03/2026");
    EXPECT_EQ(c.Item(1).Valor(), "10:75:00");
    EXPECT_THROW(c.Item(2), ErrorIndice);
}

TEST(ListaAsignaciones, HuecoLibreAlFinal) {
    ListaAsignaciones l;
    EXPECT_EQ(l.Count(), 0);
    // Reading at index Count() gives an empty entry instead of an error; one past it throws. After
    // two additions the slot sits at 2 and index 3 throws.
    EXPECT_EQ(l[0], (Asignacion{"", "", ""}));
    EXPECT_THROW(l[1], ErrorIndice);
    EXPECT_THROW(l[-1], ErrorIndice);

    l.Anadir({"Infovia", "Metropolitana", "BonoNet"});
    l.Anadir({"Trabajo", "Provincial", "Ninguno"});
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l[0].nombre, "Infovia");
    EXPECT_EQ(l[1].nombre, "Trabajo");
    EXPECT_EQ(l[2], (Asignacion{"", "", ""}));
    EXPECT_THROW(l[3], ErrorIndice);
    EXPECT_THROW(l[-1], ErrorIndice);
    // Enumeration leaves out the spare slot.
    std::vector<std::string> nombres;
    for (const Asignacion& a : l) nombres.push_back(a.nombre);
    EXPECT_EQ(nombres, (std::vector<std::string>{"Infovia", "Trabajo"}));

    l.Vaciar();
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l[0], (Asignacion{"", "", ""}));
}

// Case and each space count in the comparison, and a name that is not found gives -1.
TEST(ListaAsignaciones, BuscarCompararNombresExactos) {
    ListaAsignaciones l;
    l.Anadir({"Infovia", "Metropolitana", "Ninguno"});
    l.Anadir({"Mi conexion", "Provincial", "BonoNet"});
    l.Anadir({"Infovia", "Nacional", "BonoNet"});
    const struct {
        const char* nombre;
        int posicion;
    } casos[] = {
        {"Infovia", 0}, // the first of two entries with that name
        {"Mi conexion", 1},
        {"infovia", -1},
        {"INFOVIA", -1},
        {"Infovia ", -1},
        {" Infovia", -1},
        {"Mi  conexion", -1},
        {"Otra", -1},
        // The spare slot has an empty name but is not looked at.
        {"", -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(l.Buscar(c.nombre), c.posicion);
    }
}

TEST(ListaAsignaciones, EntradaSinAsignacionValeMetropolitanaYNinguno) {
    ListaAsignaciones l;
    EXPECT_EQ(l.De("Infovia"), (Asignacion{"Infovia", "Metropolitana", "Ninguno"}));
    l.Anadir({"Infovia", "Provincial", "BonoNet"});
    l.Anadir({"Infovia", "Nacional", "Ninguno"});
    // With two entries of the same name the first decides: Provincial, not Nacional.
    EXPECT_EQ(l.De("Infovia"), (Asignacion{"Infovia", "Provincial", "BonoNet"}));
    EXPECT_EQ(l.De("infovia"), (Asignacion{"infovia", "Metropolitana", "Ninguno"}));
    // The empty name gets the default values too, not the blank fields of the spare slot.
    EXPECT_EQ(l.De(""), (Asignacion{"", "Metropolitana", "Ninguno"}));
}

} // namespace
} // namespace brivalon
