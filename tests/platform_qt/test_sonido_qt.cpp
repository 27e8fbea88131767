#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <QSoundEffect>

#include "platform/qt/sonido_qt.h"
#include "platform_qt/esperar.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

// The bytes of a PCM wave file: 8000 samples a second, mono, 16 bits, a square wave of `muestras`
// samples; `antes` is put between the fmt and the data chunks (whole chunks, such as "LIST").
std::string Wav(uint32_t muestras, const std::string& antes = "") {
    std::string w;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        w += static_cast<char>(v & 0xFF);
        w += static_cast<char>(v >> 8);
    };
    const uint32_t datos = muestras * 2;
    w += "RIFF";
    u32(static_cast<uint32_t>(36 + antes.size() + datos)); // everything after this field
    w += "WAVE";
    w += "fmt ";
    u32(16);       // fmt chunk size
    u16(1);        // PCM
    u16(1);        // channels
    u32(8000);     // sample rate
    u32(8000 * 2); // bytes a second
    u16(2);        // bytes a frame
    u16(16);       // bits a sample
    w += antes;
    w += "data";
    u32(datos);
    for (uint32_t i = 0; i < muestras; ++i) u16((i / 20) % 2 ? 0x2000 : 0xE000);
    return w;
}

// Where the fields of Wav's bytes are.
constexpr size_t kTamanoRiff = 4, kFmt = 12, kCanales = 22, kMarco = 32, kBits = 34,
                 kData = 36, kTamanoData = 40;

std::string Cambiar(std::string w, size_t pos, const std::string& bytes) {
    return w.replace(pos, bytes.size(), bytes);
}

std::string Le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

void Escribir(const std::filesystem::path& ruta, const std::string& bytes) {
    std::ofstream(ruta, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

void EscribirWav(const std::filesystem::path& ruta, uint32_t muestras) {
    Escribir(ruta, Wav(muestras));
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

// Files that cannot be played are refused before the effect gets them: nothing held, nothing
// playing, at once and also after a real sound, whatever the decoder or the audio devices would do.
TEST_F(SonidoQtTest, ArchivosQueNoSuenan) {
    const std::string bueno = Wav(4000);
    const struct {
        const char* caso;
        std::string bytes;
    } danados[] = {
        {"texto", "esto no es un archivo de sonido"},
        {"vacio", ""},
        {"solo la cabecera", std::string("RIFF\x04\0\0\0WAVE", 12)},
        {"cortado a media muestra", bueno.substr(0, bueno.size() / 2)},
        {"tamano RIFF mas alla del archivo", Cambiar(bueno, kTamanoRiff, Le32(36 + 8000 + 2))},
        {"datos mas alla del RIFF", Cambiar(bueno, kTamanoData, Le32(8000 + 2))},
        {"sin fmt", Cambiar(bueno, kFmt, "junk")},
        {"sin data", Cambiar(bueno, kData, "dat_")},
        {"sin muestras", Wav(0)},
        {"sin canales", Cambiar(bueno, kCanales, std::string("\0\0", 2))},
        {"bits que no existen", Cambiar(Cambiar(bueno, kBits, "\x0c"), kMarco, "\x01")},
        {"marco que no cuadra", Cambiar(bueno, kMarco, "\x03")},
        {"comprimido", Cambiar(bueno, 20, "\x02")},
        {"fmt de otro tamano", Cambiar(bueno, 16, "\x0e")},
    };
    std::vector<std::string> casos = {(carpeta / "no-existe.wav").string(),
                                      carpeta.Ruta().string(), // a folder
                                      ""};
    for (const auto& d : danados) {
        const auto ruta = carpeta / (std::string(d.caso) + ".wav");
        Escribir(ruta, d.bytes);
        casos.push_back(ruta.string());
    }
    const auto sonido_bueno = carpeta / "bueno.wav";
    Escribir(sonido_bueno, bueno);

    for (const std::string& archivo : casos) {
        SCOPED_TRACE(archivo);
        sonido.Reproducir(sonido_bueno.string());
        ASSERT_TRUE(sonido.Efecto().isPlaying()); // from the request on, even while loading
        sonido.Reproducir(archivo);
        EXPECT_TRUE(sonido.Efecto().source().isEmpty());
        EXPECT_EQ(sonido.Actual(), "");
        EXPECT_FALSE(sonido.Efecto().isPlaying());
    }
}

// Wave files laid out otherwise than the plainest are played: other chunks (of odd size, with
// their pad byte) between fmt and data, bytes after the RIFF chunk.
TEST_F(SonidoQtTest, WaveConOtrosTrozos) {
    const std::string lista = std::string("LIST") + Le32(5) + std::string("INFO!\0", 6);
    const struct {
        const char* caso;
        std::string bytes;
    } buenos[] = {
        {"con LIST impar", Wav(4000, lista)},
        {"con bytes detras", Wav(4000) + "cola"},
    };
    for (const auto& b : buenos) {
        SCOPED_TRACE(b.caso);
        const auto ruta = (carpeta / (std::string(b.caso) + ".wav")).string();
        Escribir(ruta, b.bytes);
        sonido.Reproducir(ruta);
        EXPECT_EQ(sonido.Actual(), ruta);
        EXPECT_TRUE(sonido.Efecto().isPlaying());
    }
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
