#include "platform/qt/sonido_qt.h"

#include <algorithm>
#include <cstdint>

#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace brivalon {

namespace {

uint32_t Leer32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint16_t Leer16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// Whether the fmt chunk describes samples the effect can play: PCM (plain, float or in the
// extensible form), at least one channel, a rate, 8 to 32 bits and frames that fit them.
bool FormatoValido(const QByteArray& fmt) {
    if (fmt.size() < 16) return false;
    const uint16_t formato = Leer16(fmt.constData());
    const uint16_t canales = Leer16(fmt.constData() + 2);
    const uint32_t muestras = Leer32(fmt.constData() + 4);
    const uint16_t marco = Leer16(fmt.constData() + 12);
    const uint16_t bits = Leer16(fmt.constData() + 14);
    const bool conocido = formato == 1 || formato == 3 || formato == 0xFFFE;
    const bool ancho = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return conocido && ancho && canales > 0 && muestras > 0 &&
           marco == static_cast<uint32_t>(canales) * (bits / 8);
}

// Checks the wave file whole before the effect gets it, so that a damaged file is silent at once
// and by this decision, not by whatever the background decoder makes of it: "RIFF", a RIFF size
// within the file, "WAVE", then chunks each within that size, a valid fmt chunk and after it a
// data chunk with samples. Only the chunk headers and the fmt chunk are read.
bool EsWaveEntero(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return false;
    const qint64 tamano = archivo.size();
    const QByteArray cabecera = archivo.read(12);
    if (cabecera.size() != 12 || !cabecera.startsWith("RIFF") || cabecera.mid(8, 4) != "WAVE")
        return false;
    const qint64 fin = 8 + static_cast<qint64>(Leer32(cabecera.constData() + 4));
    if (fin > tamano) return false;
    bool formato = false;
    for (qint64 pos = 12; pos + 8 <= fin;) {
        if (!archivo.seek(pos)) return false;
        const QByteArray trozo = archivo.read(8);
        if (trozo.size() != 8) return false;
        const qint64 longitud = Leer32(trozo.constData() + 4);
        if (pos + 8 + longitud > fin) return false;
        const QByteArray id = trozo.left(4);
        if (id == "fmt ") {
            if (formato || !FormatoValido(archivo.read(std::min<qint64>(longitud, 40))))
                return false;
            formato = true;
        } else if (id == "data") {
            return formato && longitud > 0;
        }
        pos += 8 + longitud + (longitud & 1); // odd chunks carry a pad byte
    }
    return false;
}

} // namespace

SonidoQt::SonidoQt() : efecto_(std::make_unique<QSoundEffect>()) {}

SonidoQt::~SonidoQt() = default;

void SonidoQt::Reproducir(const std::string& archivo) {
    efecto_->stop();
    const QString ruta = QString::fromStdString(archivo);
    if (archivo.empty() || !EsWaveEntero(ruta)) {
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
