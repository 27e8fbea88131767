#pragma once
// Wave sounds through Qt Multimedia.

#include <memory>
#include <string>

#include "platform/plataforma.h"

class QSoundEffect;

namespace brivalon {

// Plays one sound at a time through a QSoundEffect: the file is loaded and played in the
// background and Reproducir returns at once. Every request stops the sound that is playing; a
// file that is missing, unreadable, not a wave file or damaged (a chunk or the RIFF size beyond
// the file, no usable format, no samples) is refused before loading and leaves the meter silent.
// Without an audio device nothing is heard and nothing fails. Needs a QCoreApplication with an
// event loop.
class SonidoQt final : public Sonido {
public:
    SonidoQt();
    ~SonidoQt() override;

    void Reproducir(const std::string& archivo) override;

    // The file of the sound now held (loading, playing or played); "" after a silent request and
    // when the file turned out not to be playable.
    std::string Actual() const;
    const QSoundEffect& Efecto() const { return *efecto_; }

private:
    std::unique_ptr<QSoundEffect> efecto_;
};

} // namespace brivalon
