// The bono editor: it fills itself from the shared value stack, shows either the cancellation
// date or the button that sets one, and hands the edited values back (or nothing) on closing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <string>

#include "ventanas/fbono.h"
#include "core/pila.h"
#include "core/reloj.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::F;

class FBonoTest : public ::testing::Test {
protected:
    FBonoTest() : editor(razon) {
        PilaCompartida().Vaciar();
        FijarReloj([] { return F(1999, 12, 10, 12, 0, 0); });
        lNumero = C<QLabel>("lNumero");
        lContenido = C<QLabel>("lContenido");
        cmbNombre = C<QComboBox>("cmbNombre");
        ssAlta = C<QDateEdit>("ssAlta");
        SSBaja = C<QDateEdit>("SSBaja");
        cmdBaja = C<QPushButton>("cmdBaja");
    }
    ~FBonoTest() override {
        FijarReloj({});
        PilaCompartida().Vaciar();
    }
    template <class T> T* C(const char* nombre) {
        auto* c = editor.findChild<T*>(QString::fromUtf8(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    // What the main window pushes for an edit, then the window shown and activated.
    void Abrir(const std::string& numero, int tipo, FechaHora alta, const Variante& baja,
               const std::string& tiempo) {
        cPila& p = PilaCompartida();
        p.Meter(numero);
        p.Meter(int64_t{tipo});
        p.Meter(alta);
        p.Meter(baja);
        p.Meter(tiempo);
        editor.show();
        editor.Activar();
    }
    void Pulsar(const char* nombre) { C<QPushButton>(nombre)->click(); }

    // What the editor handed back, in the order the main window pops it.
    struct Devuelto {
        int64_t indice;
        Variante baja, alta, nombre;
    };
    Devuelto Sacar() {
        cPila& p = PilaCompartida();
        EXPECT_EQ(p.Count(), 4);
        Devuelto d;
        d.indice = std::get<int64_t>(p.Sacar());
        d.baja = p.Sacar();
        d.alta = p.Sacar();
        d.nombre = p.Sacar();
        return d;
    }

    int16_t razon = 0;
    fBono editor;
    QLabel *lNumero = nullptr, *lContenido = nullptr;
    QComboBox* cmbNombre = nullptr;
    QDateEdit *ssAlta = nullptr, *SSBaja = nullptr;
    QPushButton* cmdBaja = nullptr;
};

TEST_F(FBonoTest, SeRellenaDesdeLaPilaYLaVacia) {
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Bono"));
    PilaCompartida().Meter(std::string("ajeno")); // anything below the editor's values goes too
    Abrir("2/3", 2, F(1999, 3, 1), std::string(), "07:30:00");
    EXPECT_EQ(PilaCompartida().Count(), 0);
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

TEST_F(FBonoTest, ActivarConLaPilaVaciaNoCambiaNada) {
    Abrir("1/1", 3, F(1999, 5, 5), F(1999, 11, 15), "50:00:00");
    editor.Activar(); // a later activation of the same window
    EXPECT_EQ(lNumero->text(), QStringLiteral("1/1"));
    EXPECT_EQ(cmbNombre->currentIndex(), 3);
    EXPECT_TRUE(editor.ConBaja());
    EXPECT_EQ(SSBaja->date(), QDate(1999, 11, 15));
}

TEST_F(FBonoTest, AceptarSinBajaEnviaMenosUno) {
    Abrir("3/5", 0, F(1999, 3, 1), std::string(), "04:00:00");
    cmbNombre->setCurrentIndex(3);
    ssAlta->setDate(QDate(1999, 4, 2));
    Pulsar("cmdAceptar");
    EXPECT_EQ(razon, fBono::kRazonBono);
    EXPECT_TRUE(editor.isHidden());
    const Devuelto d = Sacar();
    EXPECT_EQ(d.indice, 2); // "3/5" names the third bono, index 2
    EXPECT_EQ(std::get<int64_t>(d.baja), -1);
    EXPECT_EQ(std::get<FechaHora>(d.alta), F(1999, 4, 2));
    EXPECT_EQ(std::get<std::string>(d.nombre), "50NOCHE");
}

TEST_F(FBonoTest, UnaBajaMostradaSeEnviaSiempre) {
    struct Caso {
        const char* nombre;
        Variante baja;     // what the editor is opened with
        bool dar_de_baja;  // the user presses "Dar de baja"
        std::string envia; // the cancellation handed back
    };
    const Caso casos[] = {
        {"bono ya dado de baja", F(1999, 11, 15), false, "15/11/1999"},
        {"baja puesta ahora, con la fecha de hoy", std::string(), true, "10/12/1999"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        razon = 0;
        Abrir("1/1", 1, F(1999, 3, 1), c.baja, "50:00:00");
        if (c.dar_de_baja) Pulsar("cmdBaja");
        EXPECT_TRUE(editor.ConBaja());
        EXPECT_TRUE(cmdBaja->isHidden());
        Pulsar("cmdAceptar");
        const Devuelto d = Sacar();
        EXPECT_EQ(d.indice, 0);
        EXPECT_EQ(std::get<std::string>(d.baja), c.envia);
    }
}

TEST_F(FBonoTest, CancelarOCerrarNoDevuelveNada) {
    for (const bool cerrar : {false, true}) {
        SCOPED_TRACE(cerrar ? "ventana cerrada" : "cmdCancelar");
        Abrir("1/2", 0, F(1999, 3, 1), std::string(), "10:00:00");
        cmbNombre->setCurrentIndex(2);
        if (cerrar)
            editor.close();
        else
            Pulsar("cmdCancelar");
        EXPECT_TRUE(editor.isHidden());
        EXPECT_EQ(PilaCompartida().Count(), 0);
        EXPECT_EQ(razon, 0);
    }
}

} // namespace
} // namespace brivalon
