#pragma once
// The About box `fAbout`: product name, version and credit line. At start-up the same window is
// the splash, with the loading message and without buttons.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace brivalon {

class Lanzador;

// The system-information tools tried by "&Info sistema", in this order; the first found on the
// search path is started, without arguments.
QStringList HerramientasInformacionSistema();

class fAbout : public QDialog {
    Q_OBJECT
public:
    // `lanzador` starts the system-information tool; it may be null (the tool then cannot be
    // started and the user is told so). The window is modeless, topmost and centred on its
    // screen.
    explicit fAbout(Lanzador* lanzador, QWidget* parent = nullptr);

    // Splash: both buttons hidden, the loading message shown; not kept on top, shown without
    // taking the focus.
    void ModoSplash();
    // About box: both buttons shown, no loading message; kept on top.
    void ModoAcerca();

    // Folders searched for the system-information tool; empty (the default) means the PATH.
    void FijarCarpetasBusqueda(const QStringList& carpetas) { carpetas_ = carpetas; }

    // Places the window at the centre of its screen.
    void Centrar();

private:
    void InformacionSistema();
    void Encima(bool encima);

    Lanzador* lanzador_;
    QStringList carpetas_;
    QLabel* lMsg_ = nullptr;
    QPushButton* cmdCerrar_ = nullptr;
    QPushButton* cmdInformacion_ = nullptr;
};

} // namespace brivalon
