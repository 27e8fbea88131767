// The NetworkManager dispatcher script, run as NetworkManager runs it (the interface and the
// action as arguments, the connection in the environment), with a stand-in for nmcli and, in
// place of the root hook, the hook's own code writing into a private spool folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/archivo.h"
#include "platform_nm/despachador_prueba.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;

class Despachador : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(spool_);
        fs::permissions(spool_,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }
    int Ejecutar(const std::string& accion, const std::string& id, const std::string& uuid,
                 const std::string& interfaz) {
        return script_.Ejecutar(accion, id, uuid, interfaz);
    }

    // Everything the hook has written in the spool folder, file after file.
    std::string Spool() {
        std::vector<fs::path> archivos;
        for (const auto& f : fs::directory_iterator(spool_))
            if (f.is_regular_file()) archivos.push_back(f.path());
        std::sort(archivos.begin(), archivos.end());
        std::string s;
        for (const fs::path& a : archivos) s += LeerArchivo(a).value_or("");
        return s;
    }
    static size_t Cuenta(const std::string& s, const std::string& que) {
        size_t n = 0;
        for (size_t i = s.find(que); i != std::string::npos; i = s.find(que, i + 1)) ++n;
        return n;
    }

    CarpetaTemporal carpeta_;
    fs::path spool_ = carpeta_ / "spool";
    prueba::ScriptDespachador script_{carpeta_.Ruta(), spool_};
};

TEST_F(Despachador, LasConexionesDeLlamadaAbrenYCierranSuSeccion) {
    ASSERT_EQ(Ejecutar("up", "Movistar", "u-gsm", "ppp0"), 0);
    std::string s = Spool();
    EXPECT_EQ(Cuenta(s, "on ppp0"), 1u) << s;
    EXPECT_EQ(Cuenta(s, "in use."), 1u) << s;
    EXPECT_EQ(Cuenta(s, " - Entrada: Movistar\r\n"), 1u) << s;
    EXPECT_NE(s.find("CONNECT"), std::string::npos) << s;
    EXPECT_EQ(Cuenta(s, "closed."), 0u) << s;

    // Actions of no interest to the meter write nothing.
    ASSERT_EQ(Ejecutar("dhcp4-change", "Movistar", "u-gsm", "ppp0"), 0);
    EXPECT_EQ(Spool(), s);

    // pre-down closes the section with the interface's counters; down then finds it closed.
    script_.Contadores("ppp0", 204800, 51200);
    ASSERT_EQ(Ejecutar("pre-down", "Movistar", "u-gsm", "ppp0"), 0);
    s = Spool();
    EXPECT_EQ(Cuenta(s, "closed."), 1u) << s;
    EXPECT_NE(s.find("Session Statistics:"), std::string::npos) << s;
    EXPECT_NE(s.find("Reads : 204800 bytes"), std::string::npos) << s;
    EXPECT_NE(s.find("Writes: 51200 bytes"), std::string::npos) << s;
    ASSERT_EQ(Ejecutar("down", "Movistar", "u-gsm", "ppp0"), 0);
    EXPECT_EQ(Spool(), s);

    // A link that fails goes down without pre-down: down closes it.
    ASSERT_EQ(Ejecutar("up", "Movistar", "u-gsm", "ppp1"), 0);
    ASSERT_EQ(Ejecutar("down", "Movistar", "u-gsm", "ppp1"), 0);
    s = Spool();
    EXPECT_EQ(Cuenta(s, "on ppp1"), 2u) << s;
    EXPECT_EQ(Cuenta(s, "closed."), 2u) << s;
}

TEST_F(Despachador, SoloLasConexionesQueSeCobranPorTiempo) {
    struct Caso {
        const char* id;
        const char* uuid;
        const char* interfaz;
        bool escribe;
    };
    const Caso casos[] = {
        {"Casa", "u-wifi", "wlan0", false},
        {"Red del móvil", "u-bt", "bnep0", false},
        {"Borrada", "u-nadie", "ppp5", false}, // nmcli no longer knows it
        {"Sin interfaz", "u-gsm", "", false},
        {"Hotel", "u-hotel", "wlan1", true},
        {"Móvil por Bluetooth", "u-dun", "ppp2", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        const std::string antes = Spool();
        EXPECT_EQ(Ejecutar("up", c.id, c.uuid, c.interfaz), 0);
        const std::string s = Spool();
        if (c.escribe) {
            EXPECT_EQ(Cuenta(s, std::string("on ") + c.interfaz), 1u) << s;
        } else {
            EXPECT_EQ(s, antes);
        }
    }
}

TEST_F(Despachador, SinElGanchoInstaladoNoHaceNada) {
    ASSERT_TRUE(script_.Gancho((carpeta_ / "no-instalado").string()));
    EXPECT_EQ(Ejecutar("up", "Movistar", "u-gsm", "ppp0"), 0);
    EXPECT_EQ(Spool(), "");
}

} // namespace
} // namespace brivalon
