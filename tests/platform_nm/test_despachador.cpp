// The NetworkManager dispatcher script, run as NetworkManager runs it (the interface and the
// action as arguments, the connection in the environment), with a stand-in for nmcli and, in
// place of the root hook, the hook's own code writing into a private spool folder.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;

std::string Leer(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

class Despachador : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(bin_);
        fs::create_directories(spool_);
        fs::permissions(spool_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        Script(BRIVALON_GANCHO_PRUEBA);
        // What nmcli answers for the connections of the test, by uuid.
        std::ofstream(bin_ / "nmcli")
            << "#!/bin/sh\n"
               "[ \"$1\" = -g ] && [ \"$3 $4 $5\" = 'connection show uuid' ] || exit 2\n"
               "case \"$6:$2\" in\n"
               "  u-gsm:connection.type) echo gsm ;;\n"
               "  u-wifi:connection.type | u-hotel:connection.type) echo 802-11-wireless ;;\n"
               "  u-wifi:connection.metered) echo no ;;\n"
               "  u-hotel:connection.metered) echo yes ;;\n"
               "  u-bt:connection.type | u-dun:connection.type) echo bluetooth ;;\n"
               "  u-bt:bluetooth.type) echo panu ;;\n"
               "  u-dun:bluetooth.type) echo dun ;;\n"
               "  *:connection.metered) echo unknown ;;\n"
               "  *) echo \"Error: unknown connection '$6'.\" >&2; exit 10 ;;\n"
               "esac\n";
        fs::permissions(bin_ / "nmcli", fs::perms::owner_all);
    }

    // The installed script, with the given program as its hook.
    void Script(const std::string& gancho) {
        std::string s = Leer(BRIVALON_DESPACHADOR_NM);
        const std::string marca = "@BRIVALON_GANCHO_INSTALADO@";
        ASSERT_NE(s.find(marca), std::string::npos);
        s.replace(s.find(marca), marca.size(), gancho);
        std::ofstream(script_, std::ios::trunc) << s;
        fs::permissions(script_, fs::perms::owner_all);
    }

    // One run: what NetworkManager's dispatcher gives its scripts.
    int Ejecutar(const std::string& accion, const std::string& id, const std::string& uuid,
                 const std::string& interfaz) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PATH", QString::fromStdString(bin_.string()) + ":" + e.value("PATH"));
        e.insert("BRIVALON_SPOOL_PRUEBA", QString::fromStdString(spool_.string()));
        e.insert("NM_DISPATCHER_ACTION", QString::fromStdString(accion));
        e.insert("CONNECTION_ID", QString::fromStdString(id));
        e.insert("CONNECTION_UUID", QString::fromStdString(uuid));
        e.insert("DEVICE_IFACE", "ttyUSB0");
        if (!interfaz.empty()) e.insert("DEVICE_IP_IFACE", QString::fromStdString(interfaz));
        QProcess p;
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start("/bin/sh", {QString::fromStdString(script_.string()),
                            QString::fromStdString(interfaz.empty() ? "ttyUSB0" : interfaz),
                            QString::fromStdString(accion)});
        if (!p.waitForFinished(20000)) return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Everything the hook has written in the spool folder, file after file.
    std::string Spool() {
        std::vector<fs::path> archivos;
        for (const auto& f : fs::directory_iterator(spool_))
            if (f.is_regular_file()) archivos.push_back(f.path());
        std::sort(archivos.begin(), archivos.end());
        std::string s;
        for (const fs::path& a : archivos) s += Leer(a);
        return s;
    }
    static size_t Cuenta(const std::string& s, const std::string& que) {
        size_t n = 0;
        for (size_t i = s.find(que); i != std::string::npos; i = s.find(que, i + 1)) ++n;
        return n;
    }

    CarpetaTemporal carpeta_;
    fs::path bin_ = carpeta_ / "bin";
    fs::path spool_ = carpeta_ / "spool";
    fs::path script_ = carpeta_ / "90-brivalon";
};

TEST_F(Despachador, LasConexionesDeLlamadaAbrenYCierranSuSeccion) {
    ASSERT_EQ(Ejecutar("up", "Movistar", "u-gsm", "ppp0"), 0);
    std::string s = Spool();
    EXPECT_EQ(Cuenta(s, "on ppp0"), 1u) << s;
    EXPECT_EQ(Cuenta(s, "in use."), 1u) << s;
    EXPECT_NE(s.find("CONNECT"), std::string::npos) << s;
    EXPECT_EQ(Cuenta(s, "closed."), 0u) << s;

    // Actions of no interest to the meter write nothing.
    ASSERT_EQ(Ejecutar("dhcp4-change", "Movistar", "u-gsm", "ppp0"), 0);
    EXPECT_EQ(Spool(), s);

    // pre-down closes the section while the counters are there; down then finds it closed.
    ASSERT_EQ(Ejecutar("pre-down", "Movistar", "u-gsm", "ppp0"), 0);
    s = Spool();
    EXPECT_EQ(Cuenta(s, "closed."), 1u) << s;
    EXPECT_NE(s.find("Session Statistics:"), std::string::npos) << s;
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
    Script((carpeta_ / "no-instalado").string());
    EXPECT_EQ(Ejecutar("up", "Movistar", "u-gsm", "ppp0"), 0);
    EXPECT_EQ(Spool(), "");
}

} // namespace
} // namespace brivalon
