#pragma once
// Where the meter's windows are and how big, kept while they are hidden and from one start to
// the next: one line per window, its object name and Qt's saved geometry, in `Ventanas.dat` of
// the data folder. A window comes back where the user left it, moved onto the screen when that
// screen is gone or smaller (Qt's restoreGeometry does that).

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <map>

class QWidget;

namespace brivalon {

class GeometriaVentanas {
public:
    explicit GeometriaVentanas(std::filesystem::path archivo);

    // Reads the file; a missing or unreadable file, or a line that cannot be read, gives no
    // geometry for those windows (they open where the window system puts them).
    void Cargar();
    // Writes the file, atomically. False when it could not be written (nothing else is lost).
    bool Salvar() const;

    // The window's geometry now, kept under its object name.
    void Guardar(const QWidget* ventana);
    // The kept geometry given back to the window; false when none is kept.
    bool Restaurar(QWidget* ventana) const;

private:
    std::filesystem::path archivo_;
    std::map<QString, QByteArray> geometrias_;
};

} // namespace brivalon
