#pragma once
// The running meter's door for a second start: a local socket beside the single-instance lock,
// in the same private folder, that only the user may open. A second start cannot take the lock,
// so it knocks here with a one-line request and ends; the running meter acts on it.

#include <QObject>
#include <QString>

class QLocalServer;

namespace brivalon {

class CanalInstancia : public QObject {
    Q_OBJECT
public:
    // The request a second start sends: bring the meter's window to the front.
    static constexpr const char* kMostrar = "mostrar";

    explicit CanalInstancia(QString ruta, QObject* parent = nullptr);

    // Starts listening at the path, owner-only. Only the holder of the lock calls it, so a socket
    // file left there by a meter that crashed is removed first. False when it cannot listen
    // (the meter runs on without the door).
    bool Escuchar();
    // Sends one request line to the meter listening at the path and waits until it is written.
    // False when nobody listens there.
    static bool Pedir(const QString& ruta, const QString& peticion);

signals:
    // One request line, without its line end.
    void pedido(const QString& peticion);

private:
    void Aceptar();

    QString ruta_;
    QLocalServer* servidor_ = nullptr;
};

} // namespace brivalon
