#include "platform/qt/sonido_qt.h"

#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace brivalon {

namespace {

// Looks at the first twelve bytes only, so that the check never holds the caller up: a wave file
// starts with "RIFF", the chunk size and "WAVE". Whatever else is wrong with it, the effect finds
// out while loading and stays silent.
bool PareceWave(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return false;
    const QByteArray cabecera = archivo.read(12);
    return cabecera.size() == 12 && cabecera.startsWith("RIFF") && cabecera.mid(8, 4) == "WAVE";
}

} // namespace

SonidoQt::SonidoQt() : efecto_(std::make_unique<QSoundEffect>()) {}

SonidoQt::~SonidoQt() = default;

void SonidoQt::Reproducir(const std::string& archivo) {
    efecto_->stop();
    const QString ruta = QString::fromStdString(archivo);
    if (archivo.empty() || !PareceWave(ruta)) {
        efecto_->setSource(QUrl());
        return;
    }
    // Asking again for the file that is already loaded restarts it from its beginning.
    efecto_->setSource(QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath()));
    efecto_->play();
}

std::string SonidoQt::Actual() const {
    if (efecto_->status() == QSoundEffect::Error) return {};
    return efecto_->source().toLocalFile().toStdString();
}

} // namespace brivalon
