#include <gtest/gtest.h>

#include <QTest>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <vector>

#include "shell/controles.h"
#include "shell/fmini.h"

namespace brivalon {
namespace {

void Raton(QWidget* w, QEvent::Type tipo, Qt::MouseButton boton, Qt::MouseButtons pulsados,
           QPoint local) {
    QMouseEvent evento(tipo, QPointF(local), QPointF(w->mapToGlobal(local)), boton, pulsados,
                       Qt::NoModifier);
    QApplication::sendEvent(w, &evento);
}

class MiniVentana : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&mini, &fMini::menuPedido, [this](QPoint p) { menus.push_back(p); });
        QObject::connect(&mini, &fMini::cerrado, [this] { ++cierres; });
        mini.Colocar();
    }
    template <typename T> T* Control(const char* nombre) { return mini.findChild<T*>(nombre); }

    fMini mini;
    std::vector<QPoint> menus;
    int cierres = 0;
};

TEST_F(MiniVentana, ControlesEnOrdenConSusTextos) {
    const char* orden[] = {"cmdCerrar", "Picture1", "lTarifa", "lBono",
                           "shEstado",  "lGasto",   "lTiempo"};
    std::vector<QString> nombres;
    for (QWidget* w : mini.findChildren<QWidget*>())
        for (const char* n : orden)
            if (w->objectName() == n) nombres.push_back(n);
    ASSERT_EQ(nombres.size(), std::size(orden));
    for (size_t i = 0; i < nombres.size(); ++i) EXPECT_EQ(nombres[i], orden[i]);

    EXPECT_EQ(Control<QPushButton>("cmdCerrar")->text(), "X");
    EXPECT_EQ(Control<QLabel>("lGasto")->text(), "0");
    EXPECT_EQ(Control<QLabel>("lTiempo")->text(), "00:00:00");
    EXPECT_EQ(Control<QLabel>("lTiempo")->font().family(), "Verdana");
    EXPECT_NE(Control<Lampara>("shEstado"), nullptr);
    EXPECT_TRUE(mini.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(mini.windowFlags() & Qt::FramelessWindowHint);
}

// Shift+F10 and the Menu key ask for the popup menu, below the strip's middle.
TEST_F(MiniVentana, MenuDesdeElTeclado) {
    mini.show();
    mini.activateWindow();
    QApplication::setActiveWindow(&mini);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mini));
    QTest::keyClick(&mini, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(&mini, Qt::Key_Menu);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0], mini.mapToGlobal(QPoint(mini.width() / 2, mini.height())));
}

TEST_F(MiniVentana, ColocarArribaYCentrada) {
    const QRect pantalla = mini.screen()->geometry();
    EXPECT_TRUE(mini.isVisible());
    EXPECT_EQ(mini.y(), pantalla.y());
    EXPECT_EQ(mini.x(), pantalla.x() + (pantalla.width() - mini.width()) / 2);
    // Placed again after being moved: back to the same place.
    mini.move(5, 70);
    mini.Colocar();
    EXPECT_EQ(mini.pos(),
              QPoint(pantalla.x() + (pantalla.width() - mini.width()) / 2, pantalla.y()));
}

TEST_F(MiniVentana, BotonDerechoPideElMenuSinMoverla) {
    for (const char* nombre : {"lTiempo", "lGasto", "Picture1"}) {
        SCOPED_TRACE(nombre);
        menus.clear();
        QWidget* w = Control<QWidget>(nombre);
        const QPoint antes = mini.pos();
        const QPoint local(3, 3);
        Raton(w, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, local);
        Raton(w, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, local + QPoint(40, 20));
        Raton(w, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, local + QPoint(40, 20));
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_EQ(menus[0], w->mapToGlobal(local));
        EXPECT_EQ(mini.pos(), antes);
    }
}

TEST_F(MiniVentana, BotonIzquierdoArrastraLaVentana) {
    // The offscreen platform does not move windows itself, so this drives the window's own move.
    QWidget* w = Control<QWidget>("lTiempo");
    const QPoint antes = mini.pos();
    const QPoint local(2, 2);
    Raton(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, local);
    const QPoint agarre = w->mapToGlobal(local);
    QMouseEvent mueve(QEvent::MouseMove, QPointF(local), QPointF(agarre + QPoint(30, 12)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &mueve);
    QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(local), QPointF(agarre + QPoint(30, 12)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &suelta);
    EXPECT_EQ(mini.pos(), antes + QPoint(30, 12));
    EXPECT_TRUE(menus.empty());

    // Once released, moving the pointer no longer moves the window.
    QMouseEvent suelto(QEvent::MouseMove, QPointF(local), QPointF(agarre + QPoint(90, 90)),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &suelto);
    EXPECT_EQ(mini.pos(), antes + QPoint(30, 12));
}

TEST_F(MiniVentana, LaXCierraYAvisa) {
    Control<QPushButton>("cmdCerrar")->click();
    EXPECT_EQ(cierres, 1);
    EXPECT_FALSE(mini.isVisible());
}

TEST_F(MiniVentana, AvisaAlActivarseYAlDejarDeEstarActiva) {
    std::vector<bool> avisos;
    QObject::connect(&mini, &fMini::activada, [&avisos](bool a) { avisos.push_back(a); });
    QWidget otra;
    otra.show();
    mini.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &mini);
    otra.activateWindow();
    QApplication::processEvents();
    ASSERT_GE(avisos.size(), 2u);
    EXPECT_TRUE(avisos[avisos.size() - 2]);
    EXPECT_FALSE(avisos.back());
}

} // namespace
} // namespace brivalon
