/*
 * Carries newline-ended UTF-8 requests between processes over a local socket: the static Pedir
 * blocks through connecting, writing and closing, while Escuchar's server hands connections to
 * Aceptar, which emits their non-empty lines as pedido.
 */
#include "platform/qt/canal_instancia.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace brivalon {

namespace {
constexpr int kEsperaMs = 3000;
constexpr qint64 kMaxPeticion = 256; // longer lines are nobody's request
} // namespace

CanalInstancia::CanalInstancia(QString ruta, QObject* parent)
    : QObject(parent), ruta_(std::move(ruta)) {}

bool CanalInstancia::Escuchar() {
    if (ruta_.isEmpty()) return false;
    // Created once, so a repeated call cannot connect newConnection twice.
    if (!servidor_) {
        servidor_ = new QLocalServer(this);
        servidor_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(servidor_, &QLocalServer::newConnection, this, &CanalInstancia::Aceptar);
    }
    if (servidor_->isListening()) return true;
    QLocalServer::removeServer(ruta_);
    return servidor_->listen(ruta_);
}

void CanalInstancia::Aceptar() {
    while (QLocalSocket* s = servidor_->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            // One readyRead may bring several lines or part of one; an unfinished line stays
            // buffered until its end arrives.
            while (s->canReadLine()) {
                const QString linea = QString::fromUtf8(s->readLine(kMaxPeticion)).trimmed();
                if (!linea.isEmpty()) emit pedido(linea);
            }
            // What is left has no line end: 256 bytes may still wait for one, 257 drop the
            // connection.
            if (s->bytesAvailable() > kMaxPeticion) s->abort();
        });
    }
}

bool CanalInstancia::Pedir(const QString& ruta, const QString& peticion) {
    if (ruta.isEmpty()) return false;
    QLocalSocket s;
    s.connectToServer(ruta);
    if (!s.waitForConnected(kEsperaMs)) return false;
    s.write(peticion.toUtf8() + '\n');
    // The wait also returns false when nothing is left to write, so an empty buffer counts as
    // written.
    const bool escrito = s.waitForBytesWritten(kEsperaMs) || s.bytesToWrite() == 0;
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(kEsperaMs);
    return escrito;
}

} // namespace brivalon
