#pragma once
// A program's own windows beside a main window that stays on top. A window manager stacks a
// normal window, dialogs and message boxes included, under an on-top one, so while the program
// stays on top every window of its own that is shown gets the same hint; and every window of its
// own that is no dialog closes with Escape, as the dialogs do. Qt's standard texts in Spanish.

#include <QObject>

#include <functional>

class QCoreApplication;
class QWidget;

namespace brivalon {

// Installs Qt's own Spanish translations (standard buttons read "Sí", "No", "Cancelar") into the
// application. False when they are not installed (Debian: qt6-translations-l10n). Calling it again
// installs nothing more.
bool CargarTraducciones(QCoreApplication& aplicacion);

class VentanasPropias : public QObject {
public:
    // `propia` tells the program's own windows from the rest (menus, tips, Qt's helpers);
    // `encima` whether the program stays on top now; `principal` is left as it is (its owner
    // sets its hint). Watches every window of the application from now on.
    VentanasPropias(QWidget* principal, std::function<bool(QWidget*)> propia,
                    std::function<bool()> encima);
    ~VentanasPropias() override;

    // The current choice applied to the windows on screen now.
    void Aplicar();
    // Whether the window carries the on-top hint on screen.
    static bool Encima(const QWidget* w);

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void Preparar(QWidget* w);

    QWidget* principal_;
    std::function<bool(QWidget*)> propia_;
    std::function<bool()> encima_;
};

} // namespace brivalon
