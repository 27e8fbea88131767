// The bono editor: it shows the bono it is given, either the cancellation date or the button
// that sets one, and hands the edited bono back (or nothing) on closing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <optional>
#include <string>
#include <vector>

#include "ventanas/fbono.h"
#include "ventanas/estado.h"
#include "core/bono.h"
#include "core/pila.h"
#include "core/reloj.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::F;

class FBonoTest : public ::testing::Test {
protected:
    FBonoTest() : editor(razon) {
        // The shared value stack belongs to other parts of the program: the editor leaves it.
        PilaCompartida().Vaciar();
        PilaCompartida().Meter(std::string("ajeno"));
        FijarReloj([] { return F(1999, 12, 10, 12, 0, 0); });
        lNumero = C<QLabel>("lNumero");
        lContenido = C<QLabel>("lContenido");
        cmbNombre = C<QComboBox>("cmbNombre");
        ssAlta = C<QDateEdit>("ssAlta");
        SSBaja = C<QDateEdit>("SSBaja");
        cmdBaja = C<QPushButton>("cmdBaja");
        QObject::connect(&editor, &fBono::Aceptado,
                         [this](const DatosBono& d) { devueltos.push_back(d); });
    }
    ~FBonoTest() override {
        FijarReloj({});
        EXPECT_EQ(PilaCompartida().Count(), 1);
        PilaCompartida().Vaciar();
    }
    template <class T> T* C(const char* nombre) {
        auto* c = editor.findChild<T*>(QString::fromUtf8(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    // What the bono page hands over for an edit, then the window shown.
    void Abrir(int indice, int filas, int16_t tipo, FechaHora alta,
               std::optional<FechaHora> baja, const std::string& tiempo) {
        DatosBono d;
        d.indice = indice;
        d.filas = filas;
        d.tipo = tipo;
        d.nombre = cBono::NombreTipo(tipo);
        d.alta = alta;
        d.baja = baja;
        d.tiempo = tiempo;
        editor.Editar(d);
        editor.show();
    }
    void Pulsar(const char* nombre) { C<QPushButton>(nombre)->click(); }
    // The one bono handed back since the last look.
    DatosBono Devuelto() {
        EXPECT_EQ(devueltos.size(), 1u);
        DatosBono d = devueltos.empty() ? DatosBono{} : devueltos.back();
        devueltos.clear();
        return d;
    }

    int16_t razon = 0;
    fBono editor;
    std::vector<DatosBono> devueltos;
    QLabel *lNumero = nullptr, *lContenido = nullptr;
    QComboBox* cmbNombre = nullptr;
    QDateEdit *ssAlta = nullptr, *SSBaja = nullptr;
    QPushButton* cmdBaja = nullptr;
};

TEST_F(FBonoTest, MuestraElBonoQueSeLeDa) {
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Bono"));
    Abrir(1, 3, 2, F(1999, 3, 1), std::nullopt, "07:30:00");
    EXPECT_EQ(lNumero->text(), QStringLiteral("2/3"));
    EXPECT_EQ(cmbNombre->currentIndex(), 2);
    EXPECT_EQ(cmbNombre->currentText(), QStringLiteral("10NOCHE"));
    EXPECT_EQ(ssAlta->date(), QDate(1999, 3, 1));
    EXPECT_EQ(lContenido->text(), QStringLiteral("07:30:00"));
    // No cancellation: the button stands in place of the date.
    EXPECT_FALSE(editor.ConBaja());
    EXPECT_TRUE(SSBaja->isHidden());
    EXPECT_FALSE(cmdBaja->isHidden());
}

// The window stays for the next edit: a bono without a cancellation after one with it shows the
// button again, and nothing of the first is handed back for the second.
TEST_F(FBonoTest, CadaEdicionSustituyeLaAnterior) {
    Abrir(0, 1, 3, F(1999, 5, 5), F(1999, 11, 15), "50:00:00");
    EXPECT_TRUE(editor.ConBaja());
    EXPECT_EQ(SSBaja->date(), QDate(1999, 11, 15));
    Abrir(2, 4, 1, F(1999, 6, 6), std::nullopt, "20:00:00");
    EXPECT_FALSE(editor.ConBaja());
    EXPECT_EQ(lNumero->text(), QStringLiteral("3/4"));
    Pulsar("cmdAceptar");
    const DatosBono d = Devuelto();
    EXPECT_EQ(d.indice, 2);
    EXPECT_EQ(d.nombre, "50DIA");
    EXPECT_FALSE(d.baja.has_value());
}

TEST_F(FBonoTest, AceptarSinBajaNoEnviaBaja) {
    Abrir(2, 5, 0, F(1999, 3, 1), std::nullopt, "04:00:00");
    cmbNombre->setCurrentIndex(3);
    ssAlta->setDate(QDate(1999, 4, 2));
    Pulsar("cmdAceptar");
    EXPECT_EQ(razon, kRazonBono);
    EXPECT_TRUE(editor.isHidden());
    const DatosBono d = Devuelto();
    EXPECT_EQ(d.indice, 2); // "3/5" names the third bono, index 2
    EXPECT_FALSE(d.baja.has_value());
    EXPECT_EQ(d.alta, F(1999, 4, 2));
    EXPECT_EQ(d.nombre, "50NOCHE");
    EXPECT_EQ(d.tipo, 3);
}

TEST_F(FBonoTest, UnaBajaMostradaSeEnviaSiempre) {
    struct Caso {
        const char* nombre;
        std::optional<FechaHora> baja; // what the editor is opened with
        bool dar_de_baja;              // the user presses "Dar de baja"
        FechaHora envia;               // the cancellation handed back
    };
    const Caso casos[] = {
        {"bono ya dado de baja", F(1999, 11, 15), false, F(1999, 11, 15)},
        {"baja puesta ahora, con la fecha de hoy", std::nullopt, true, F(1999, 12, 10)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        razon = 0;
        Abrir(0, 1, 1, F(1999, 3, 1), c.baja, "50:00:00");
        if (c.dar_de_baja) Pulsar("cmdBaja");
        EXPECT_TRUE(editor.ConBaja());
        EXPECT_TRUE(cmdBaja->isHidden());
        Pulsar("cmdAceptar");
        const DatosBono d = Devuelto();
        EXPECT_EQ(d.indice, 0);
        EXPECT_EQ(d.baja, std::optional(c.envia));
    }
}

TEST_F(FBonoTest, CancelarOCerrarNoDevuelveNada) {
    for (const bool cerrar : {false, true}) {
        SCOPED_TRACE(cerrar ? "ventana cerrada" : "cmdCancelar");
        Abrir(0, 2, 0, F(1999, 3, 1), std::nullopt, "10:00:00");
        cmbNombre->setCurrentIndex(2);
        if (cerrar)
            editor.close();
        else
            Pulsar("cmdCancelar");
        EXPECT_TRUE(editor.isHidden());
        EXPECT_TRUE(devueltos.empty());
        EXPECT_EQ(razon, 0);
    }
}

} // namespace
} // namespace brivalon
