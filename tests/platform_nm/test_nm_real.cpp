// Debian's own NetworkManager daemon, where it is installed and the test runs as root: started
// on the test's bus, in a network namespace of its own (it sees only its loopback) and a mount
// namespace whose /run and /var/lib/NetworkManager are the test's, with a configuration whose
// keyfile connections are in the test's folder. Nothing of the machine's network, /etc, /run
// or system bus is touched. A DSL user with a PPPoE connection and no modem device: the
// connections are the entries, and the meter has an entry in place of a modem.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "nm_prueba.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::BusPrivado;

class NetworkManagerReal : public ::testing::Test {
protected:
    void SetUp() override {
        const QString nm = QStandardPaths::findExecutable("NetworkManager", {"/usr/sbin"});
        const QString unshare = QStandardPaths::findExecutable("unshare");
        if (nm.isEmpty())
            GTEST_SKIP() << "Se omite: no está el demonio NetworkManager (paquete network-manager)";
        if (::geteuid() != 0 || unshare.isEmpty())
            GTEST_SKIP() << "Se omite: hace falta ser root, con unshare, para dar a NetworkManager "
                            "una red y un /run propios";
        if (!fs::is_directory("/var/lib/NetworkManager"))
            GTEST_SKIP() << "Se omite: falta /var/lib/NetworkManager";
        if (!bus_.Falta().empty()) GTEST_SKIP() << "Se omite: sin bus de prueba: " << bus_.Falta();
        const fs::path c = bus_.Carpeta().Ruta();
        fs::create_directories(c / "conexiones");
        fs::create_directories(c / "estado");
        std::ofstream(c / "NetworkManager.conf")
            << "[main]\nplugins=keyfile\n[keyfile]\npath=" << (c / "conexiones").string()
            << "\n[logging]\nlevel=WARN\n";
    }
    void TearDown() override {
        if (nm_.state() == QProcess::NotRunning) return;
        nm_.terminate();
        if (!nm_.waitForFinished(10000)) {
            nm_.kill();
            nm_.waitForFinished(10000);
        }
    }
    // A keyfile connection of the test's folder.
    void Conexion(const std::string& id, const std::string& tipo, const std::string& resto) {
        const fs::path p = bus_.Carpeta() / "conexiones" / (id + ".nmconnection");
        static int n = 0;
        std::ofstream(p) << "[connection]\nid=" << id << "\nuuid=7c1e4a5e-0b8a-4c4a-9d8e-2f0c1d1a000"
                         << ++n << "\ntype=" << tipo << "\n"
                         << resto << "[ipv4]\nmethod=auto\n[ipv6]\nmethod=ignore\n";
        fs::permissions(p, fs::perms(0600));
    }
    bool Arrancar() {
        const fs::path c = bus_.Carpeta().Ruta();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("DBUS_SYSTEM_BUS_ADDRESS", QString::fromStdString(bus_.Direccion()));
        nm_.setProcessEnvironment(e);
        nm_.setProgram("unshare");
        nm_.setArguments(
            {"--net", "--mount", "--propagation", "private", "sh", "-c",
             QString::fromStdString("mount -t tmpfs brivalon /run && mount --bind " +
                                    (c / "estado").string() +
                                    " /var/lib/NetworkManager && exec NetworkManager "
                                    "--no-daemon --config=" +
                                    (c / "NetworkManager.conf").string())});
        nm_.setProcessChannelMode(QProcess::MergedChannels);
        nm_.start();
        if (!nm_.waitForStarted(10000)) return false;
        return BusPrivado::Esperar(
            [&] {
                const auto r = bus_.Bus().interface()->isServiceRegistered(prueba::kServicioNm);
                return r.isValid() && r.value();
            },
            30000);
    }

    BusPrivado bus_;
    QProcess nm_;
};

TEST_F(NetworkManagerReal, SinModemLasConexionesPppoeSonLasEntradas) {
    Conexion("ADSL", "pppoe", "[pppoe]\nusername=usuario\npassword=clave\n[ethernet]\n");
    Conexion("Movil", "gsm", "[gsm]\napn=internet\n");
    ASSERT_TRUE(Arrancar()) << nm_.readAll().toStdString();
    std::optional<std::vector<std::string>> entradas;
    std::optional<std::vector<Modem>> modems;
    EXPECT_TRUE(BusPrivado::Esperar(
        [&] {
            NetworkManager nm(prueba::OpcionesNmPrueba(bus_));
            entradas = nm.Entradas();
            modems = nm.Modems();
            return entradas && entradas->size() == 2;
        },
        30000))
        << nm_.readAll().toStdString();
    ASSERT_TRUE(entradas);
    EXPECT_EQ(*entradas, (std::vector<std::string>{"ADSL", "Movil"}));
    ASSERT_TRUE(modems);
    ASSERT_EQ(modems->size(), 1u);
    EXPECT_EQ(modems->front().clave, kClaveSinModem);
}

} // namespace
} // namespace brivalon
