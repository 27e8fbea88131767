#pragma once
// The modem chooser `fModem`, shown (modeless) when several modems are installed. The meter goes
// on with the first modem until the user picks one here.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace brivalon {

class fModem : public QDialog {
    Q_OBJECT
public:
    explicit fModem(QWidget* parent = nullptr);

    // Appends a modem: its model to `List1`, its key to the list kept beside it.
    void AnadirModem(const QString& clave, const QString& modelo);
    // The keys, parallel to the items of `List1`.
    const QStringList& Claves() const { return claves_; }

    // Closes the window; whatever way it closes, `cerrado` is emitted once.
    void done(int resultado) override;

signals:
    // The user chose the modem with this key (the window then closes).
    void modemElegido(QString clave);
    // The window closed, with or without a choice.
    void cerrado();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Elegir(int fila);
    void Aceptar();

    QLabel* Label1_ = nullptr;
    QListWidget* List1_ = nullptr;
    QPushButton* OKButton_ = nullptr;
    QStringList claves_;
    bool avisado_ = false; // `cerrado` already emitted for this showing
};

} // namespace brivalon
