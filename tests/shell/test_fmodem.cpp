#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

#include "ventanas/fmodem.h"

namespace brivalon {
namespace {

class SelectorModem : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&f, &fModem::modemElegido, [this](QString c) { elegidos << c; });
        QObject::connect(&f, &fModem::cerrado, [this] { ++cierres; });
        f.AnadirModem("0000", "Modem estandar 33600 bps");
        f.AnadirModem("0001", "Modem PCI 56K");
        f.show();
        lista = f.findChild<QListWidget*>("List1");
        ok = f.findChild<QPushButton*>("OKButton");
        ASSERT_TRUE(lista && ok);
    }
    void DobleClic(int fila) {
        QWidget* vista = lista->viewport();
        const QPoint p = lista->visualItemRect(lista->item(fila)).center();
        const QPoint g = vista->mapToGlobal(p);
        for (auto [tipo, boton] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                   std::pair{QEvent::MouseButtonRelease, Qt::NoButton},
                                   std::pair{QEvent::MouseButtonDblClick, Qt::LeftButton},
                                   std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
            QMouseEvent e(tipo, QPointF(p), QPointF(g), Qt::LeftButton, boton, Qt::NoModifier);
            QApplication::sendEvent(vista, &e);
        }
    }

    fModem f;
    QListWidget* lista = nullptr;
    QPushButton* ok = nullptr;
    QStringList elegidos;
    int cierres = 0;
};

TEST_F(SelectorModem, MuestraLosModemsEnOrden) {
    EXPECT_EQ(f.windowTitle(), "Seleccione un modem");
    EXPECT_FALSE(f.isModal());
    EXPECT_EQ(f.findChild<QLabel*>("Label1")->text(),
              "De los siguientes modems instalados en su sistema, cual desea que use el "
              "programa:");
    EXPECT_EQ(ok->text(), "&Aceptar");
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(0)->text(), "Modem estandar 33600 bps");
    EXPECT_EQ(lista->item(1)->text(), "Modem PCI 56K");
    EXPECT_EQ(f.Claves(), QStringList({"0000", "0001"}));
}

TEST_F(SelectorModem, AceptarSinSeleccionNoHaceNada) {
    ok->click();
    EXPECT_TRUE(elegidos.isEmpty());
    EXPECT_EQ(cierres, 0);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(SelectorModem, DobleClicEnElSegundoEligeSuClave) {
    DobleClic(1);
    EXPECT_EQ(elegidos, QStringList({"0001"}));
    EXPECT_EQ(cierres, 1);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(SelectorModem, AceptarConSeleccionEligeEsaClave) {
    lista->setCurrentRow(0);
    ok->click();
    EXPECT_EQ(elegidos, QStringList({"0000"}));
    EXPECT_EQ(cierres, 1);
    EXPECT_FALSE(f.isVisible());
}

// However it closes, and even when closed again, the chooser tells of it once.
TEST_F(SelectorModem, CerradoSeAvisaUnaVezSinElegir) {
    const std::pair<const char*, std::function<void(fModem&)>> formas[] = {
        {"close", [](fModem& d) { d.close(); }},
        {"reject", [](fModem& d) { d.reject(); }},
        {"accept", [](fModem& d) { d.accept(); }},
    };
    for (const auto& [nombre, cerrar] : formas) {
        SCOPED_TRACE(nombre);
        cierres = 0;
        f.show();
        cerrar(f);
        cerrar(f);
        f.close();
        EXPECT_EQ(cierres, 1);
        EXPECT_TRUE(elegidos.isEmpty());
        EXPECT_FALSE(f.isVisible());
    }
}

} // namespace
} // namespace brivalon
