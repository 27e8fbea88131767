#pragma once
// NetworkManager's dispatcher script as the tests run it: the installed text with the given
// program as its hook (the root hook's test build by default, which writes into `spool` and
// reads the byte counters under `sys`), a stand-in for nmcli that knows the tests' connections
// by uuid, and one run with what NetworkManager's dispatcher gives its scripts (the interface
// and the action as arguments, the connection in the environment).

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace brivalon::prueba {

class ScriptDespachador {
public:
    ScriptDespachador(std::filesystem::path carpeta, std::filesystem::path spool,
                      const std::string& gancho = BRIVALON_GANCHO_PRUEBA)
        : bin_(carpeta / "bin"), script_(carpeta / "90-brivalon"), spool_(std::move(spool)),
          sys_(carpeta / "sys") {
        namespace fs = std::filesystem;
        fs::create_directories(bin_);
        Gancho(gancho);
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

    // The installed text with that program as its hook; false when the text has no place for it.
    bool Gancho(const std::string& gancho) {
        std::ifstream f(BRIVALON_DESPACHADOR_NM, std::ios::binary);
        std::string s{std::istreambuf_iterator<char>(f), {}};
        const std::string marca = "@BRIVALON_GANCHO_INSTALADO@";
        if (s.find(marca) == std::string::npos) return false;
        s.replace(s.find(marca), marca.size(), gancho);
        std::ofstream(script_, std::ios::trunc) << s;
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
        return true;
    }

    // The script's exit code; -1 when it did not end normally.
    int Ejecutar(const std::string& accion, const std::string& id, const std::string& uuid,
                 const std::string& interfaz) const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("PATH", QString::fromStdString(bin_.string()) + ":" + e.value("PATH"));
        e.insert("BRIVALON_PRUEBA_SPOOL", QString::fromStdString(spool_.string()));
        e.insert("BRIVALON_PRUEBA_SYS", QString::fromStdString(sys_.string()));
        // The hook's record of open links, and pppd's pid files: a folder of the test's.
        const std::filesystem::path run = spool_.parent_path() / "run";
        std::filesystem::create_directories(run);
        e.insert("BRIVALON_PRUEBA_RUN", QString::fromStdString(run.string()));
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

    // The byte counters the kernel keeps for an interface, under the hook's `sys`.
    void Contadores(const std::string& interfaz, long recibidos, long enviados) const {
        const auto d = sys_ / "class" / "net" / interfaz / "statistics";
        std::filesystem::create_directories(d);
        std::ofstream(d / "rx_bytes") << recibidos << "\n";
        std::ofstream(d / "tx_bytes") << enviados << "\n";
    }

private:
    std::filesystem::path bin_, script_, spool_, sys_;
};

} // namespace brivalon::prueba
