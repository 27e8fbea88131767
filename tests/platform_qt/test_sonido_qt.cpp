#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include <QSoundEffect>

#include "platform/qt/sonido_qt.h"
#include "platform_qt/esperar.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

// A PCM wave file: 8000 samples a second, mono, 16 bits, a square wave of `muestras` samples.
void EscribirWav(const std::filesystem::path& ruta, uint32_t muestras) {
    std::ofstream f(ruta, std::ios::binary);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        f.put(static_cast<char>(v & 0xFF));
        f.put(static_cast<char>(v >> 8));
    };
    const uint32_t datos = muestras * 2;
    f.write("RIFF", 4);
    u32(36 + datos); // everything after this field: "WAVE", the 24-byte fmt chunk, data header
    f.write("WAVE", 4);
    f.write("fmt ", 4);
    u32(16);       // fmt chunk size
    u16(1);        // PCM
    u16(1);        // channels
    u32(8000);     // sample rate
    u32(8000 * 2); // bytes a second
    u16(2);        // bytes a frame
    u16(16);       // bits a sample
    f.write("data", 4);
    u32(datos);
    for (uint32_t i = 0; i < muestras; ++i) u16((i / 20) % 2 ? 0x2000 : 0xE000);
}

class SonidoQtTest : public testing::Test {
protected:
    // Waits until the effect has finished loading its source (or has none).
    bool Cargado() {
        return prueba::EsperarA([&] { return sonido.Efecto().status() != QSoundEffect::Loading; });
    }

    prueba::CarpetaTemporal carpeta;
    SonidoQt sonido;
};

// Files that cannot be played leave nothing held and nothing playing, also after a real sound.
TEST_F(SonidoQtTest, ArchivosQueNoSuenan) {
    const auto basura = carpeta / "basura.wav";
    std::ofstream(basura) << "esto no es un archivo de sonido";
    // A RIFF/WAVE header and nothing after it: no format, no samples.
    const auto truncado = carpeta / "truncado.wav";
    std::ofstream(truncado, std::ios::binary).write("RIFF\x04\0\0\0WAVE", 12);
    const auto vacio = carpeta / "vacio.wav";
    std::ofstream{vacio};
    const auto bueno = carpeta / "bueno.wav";
    EscribirWav(bueno, 4000);

    const std::string casos[] = {
        (carpeta / "no-existe.wav").string(),
        basura.string(),
        vacio.string(),
        carpeta.Ruta().string(), // a folder
        "",
    };
    for (const std::string& archivo : casos) {
        SCOPED_TRACE(archivo);
        sonido.Reproducir(bueno.string());
        ASSERT_TRUE(sonido.Efecto().isPlaying()); // from the request on, even while loading
        sonido.Reproducir(archivo);
        EXPECT_EQ(sonido.Actual(), "");
        EXPECT_FALSE(sonido.Efecto().isPlaying());
    }

    // The header passes the first look; loading then fails quietly.
    sonido.Reproducir(truncado.string());
    ASSERT_TRUE(Cargado());
    EXPECT_EQ(sonido.Efecto().status(), QSoundEffect::Error);
    EXPECT_EQ(sonido.Actual(), "");
    EXPECT_FALSE(sonido.Efecto().isPlaying());
}

// A good wave file loads (no audio device is needed for that) and a second one takes its place.
TEST_F(SonidoQtTest, UnSonidoNuevoReemplazaAlAnterior) {
    const auto primero = carpeta / "primero.wav";
    const auto segundo = carpeta / "segundo.wav";
    EscribirWav(primero, 8000);
    EscribirWav(segundo, 4000);

    const std::string orden[] = {primero.string(), segundo.string(), segundo.string()};
    for (const std::string& archivo : orden) { // the same file twice starts it again
        SCOPED_TRACE(archivo);
        sonido.Reproducir(archivo);
        EXPECT_EQ(sonido.Actual(), archivo);
        EXPECT_TRUE(sonido.Efecto().isPlaying());
        ASSERT_TRUE(Cargado());
        EXPECT_EQ(sonido.Efecto().status(), QSoundEffect::Ready);
        EXPECT_EQ(sonido.Actual(), archivo);
    }
}

} // namespace
} // namespace brivalon
