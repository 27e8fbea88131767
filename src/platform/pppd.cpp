#include "platform/pppd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

#include "core/reloj.h"
#include "register/log.h"

extern char** environ;

namespace brivalon {

namespace fs = std::filesystem;

namespace {

// A small system file (/proc, /sys) whole; nullopt when it cannot be read.
std::optional<std::string> Leer(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    if (!f) return std::nullopt;
    std::string s{std::istreambuf_iterator<char>(f), {}};
    if (f.bad()) return std::nullopt;
    return s;
}

std::string SinFinDeLinea(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

bool SoloDigitos(std::string_view s) {
    return !s.empty() && s.size() < 12 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number at the end of a device name ("ttyUSB12" gives 12); -1 without one.
long Numero(std::string_view nombre) {
    size_t i = nombre.size();
    while (i > 0 && nombre[i - 1] >= '0' && nombre[i - 1] <= '9') --i;
    return SoloDigitos(nombre.substr(i)) ? std::stol(std::string(nombre.substr(i))) : -1;
}

// A name pon and pppd take as a peer: no path, no option, no hidden file.
bool NombreDePeer(std::string_view n) {
    if (n.empty() || n.front() == '.' || n.front() == '-' || n.back() == '~') return false;
    if (n.find('/') != n.npos || n.find('\n') != n.npos) return false;
    for (const char* resto :
         {".dpkg-old", ".dpkg-new", ".dpkg-dist", ".dpkg-tmp", ".ucf-old", ".ucf-new", ".ucf-dist"})
        if (n.find(resto) != n.npos) return false;
    return true;
}

bool EjecutarSinEsperar(const std::vector<std::string>& argumentos, std::string& error) {
    std::vector<char*> argv;
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int r = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (r != 0) {
        error = std::strerror(r);
        return false;
    }
    // Reaped in the background, so that no zombie is left.
    std::thread([pid] {
        int estado = 0;
        while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

// ---- The hook's sections -------------------------------------------------------------------

std::string EtiquetaLlamadaPppd(const LlamadaPppd& llamada) {
    std::string s = "on " + llamada.interfaz;
    if (llamada.pid > 0) s += " (pppd " + std::to_string(llamada.pid) + ")";
    return s;
}

std::optional<LlamadaPppd> LeerEtiquetaPppd(std::string_view linea) {
    // The text after the stamp: "DEVICE on IFACE (pppd PID) in use." or "... closed."
    const size_t guion = linea.find(" - ");
    if (guion == linea.npos) return std::nullopt;
    const std::string_view texto = linea.substr(guion + 3);
    const size_t en = texto.find(" on ");
    if (en == texto.npos) return std::nullopt;
    std::string_view resto = texto.substr(en + 4);
    const size_t fin = resto.find(' ');
    if (fin == 0 || fin == resto.npos) return std::nullopt;
    LlamadaPppd l;
    l.interfaz = std::string(resto.substr(0, fin));
    resto.remove_prefix(fin + 1);
    if (resto.substr(0, 6) == "(pppd ") {
        const size_t cierre = resto.find(')');
        if (cierre == resto.npos || !SoloDigitos(resto.substr(6, cierre - 6))) return std::nullopt;
        l.pid = std::stol(std::string(resto.substr(6, cierre - 6)));
    }
    return l;
}

std::vector<LlamadaPppd> LlamadasAbiertasPppd(std::string_view log) {
    std::vector<LlamadaPppd> abiertas;
    while (!log.empty()) {
        const size_t salto = log.find('\n');
        const std::string_view linea = log.substr(0, salto);
        log = salto == log.npos ? std::string_view() : log.substr(salto + 1);
        const bool uso = linea.find(Log::kEnUso) != linea.npos;
        if (!uso && linea.find(Log::kDesconectado) == linea.npos) continue;
        const auto l = LeerEtiquetaPppd(linea);
        if (!l) continue;
        std::erase(abiertas, *l);
        if (uso) abiertas.push_back(*l);
    }
    return abiertas;
}

// ---- The backend ---------------------------------------------------------------------------

Pppd::Pppd(OpcionesPppd opciones) : o_(std::move(opciones)) {
    if (!o_.ejecutar) o_.ejecutar = EjecutarSinEsperar;
    if (!o_.puede_marcar) o_.puede_marcar = UsuarioPuedeMarcar;
}

FechaHora Pppd::Ahora() const {
    return o_.reloj ? o_.reloj->Ahora() : ::brivalon::Ahora();
}

std::string Pppd::MensajeSinPermiso() {
    return std::string("No tiene permiso para marcar: su usuario no pertenece al grupo «") +
           kGrupoMarcadoPppd +
           "», el de los usuarios que pueden usar el acceso telefónico (pon, poff y pppd). "
           "Pida al administrador del equipo que lo añada (sudo adduser SU_USUARIO " +
           kGrupoMarcadoPppd + ") y vuelva a iniciar la sesión.";
}

std::vector<Pppd::Proceso> Pppd::Procesos() const {
    struct Visto {
        long pid, padre;
        std::vector<std::string> args;
    };
    std::vector<Visto> vistos;
    std::set<long> de_pppd;
    std::error_code ec;
    for (fs::directory_iterator it(o_.raices.proc, ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string nombre = it->path().filename().string();
        if (!SoloDigitos(nombre)) continue;
        const auto comm = Leer(it->path() / "comm");
        if (!comm || SinFinDeLinea(*comm) != "pppd") continue;
        const long pid = std::stol(nombre);
        de_pppd.insert(pid);
        Visto v{pid, 0, {}};
        // "pid (comm) state ppid ...": the parent after the last ')'.
        if (const auto stat = Leer(it->path() / "stat")) {
            const size_t p = stat->rfind(')');
            if (p != std::string::npos) {
                const size_t a = stat->find(' ', p + 2);
                if (a != std::string::npos)
                    v.padre = std::strtol(stat->c_str() + a + 1, nullptr, 10);
            }
        }
        if (const auto cmd = Leer(it->path() / "cmdline")) {
            size_t i = 0;
            while (i < cmd->size()) {
                const size_t z = cmd->find('\0', i);
                const size_t f = z == std::string::npos ? cmd->size() : z;
                v.args.push_back(cmd->substr(i, f - i));
                i = f + 1;
            }
        }
        vistos.push_back(std::move(v));
    }
    std::vector<Proceso> r;
    for (const Visto& v : vistos) {
        // A pppd's child that has not yet become its script is not a call of its own.
        if (de_pppd.count(v.padre)) continue;
        Proceso p;
        p.pid = v.pid;
        std::string call, linkname;
        for (size_t i = 1; i + 1 < v.args.size(); ++i) {
            const std::string& a = v.args[i];
            const std::string& b = v.args[i + 1];
            if (a == "call" && call.empty()) call = b;
            if (a == "linkname" && linkname.empty()) linkname = b;
            if (a == "ifname") p.interfaz = b;
            if (a == "unit" && SoloDigitos(b) && p.interfaz.empty()) p.interfaz = "ppp" + b;
        }
        p.entrada = !call.empty() ? call : linkname;
        r.push_back(std::move(p));
    }
    std::sort(r.begin(), r.end(), [](const Proceso& a, const Proceso& b) { return a.pid < b.pid; });
    return r;
}

bool Pppd::InterfazArriba(const std::string& interfaz) const {
    if (interfaz.empty() || interfaz.find('/') != std::string::npos) return false;
    const auto flags = Leer(o_.raices.sys / "class" / "net" / interfaz / "flags");
    if (!flags) return false;
    return (std::strtol(flags->c_str(), nullptr, 16) & 0x1) != 0; // IFF_UP
}

bool Pppd::GanchoEscribe() const {
    std::error_code ec;
    return fs::exists(o_.raices.etc / "ip-up.d" / kNombreGanchoPppd, ec) &&
           fs::is_directory(o_.raices.spool, ec) &&
           !fs::exists(fs::symlink_status(o_.raices.spool / kArchivoSinLogPppd, ec));
}

std::vector<ConexionActiva> Pppd::Lista() {
    std::lock_guard<std::mutex> g(mutex_);
    std::vector<Proceso> procesos = Procesos();
    if (procesos.empty()) {
        // No pppd: no call, and nothing of the log or the interfaces to read twice a second.
        conectados_.clear();
        esperando_.clear();
        return {};
    }

    // The hook's open sections tell which interface each pppd has; the rest of the ppp
    // interfaces go, in unit order, to the pppd processes that name none, in pid order (the
    // kernel gives the first free unit to the pppd that asks first).
    std::vector<LlamadaPppd> abiertas;
    const bool gancho = GanchoEscribe();
    if (gancho) {
        if (const auto log = Leer(o_.raices.spool / kArchivoLogPppd))
            abiertas = LlamadasAbiertasPppd(*log);
    }
    std::set<std::string> usadas;
    for (Proceso& p : procesos) {
        for (const LlamadaPppd& a : abiertas)
            if (a.pid == p.pid) p.interfaz = a.interfaz;
        if (!p.interfaz.empty()) usadas.insert(p.interfaz);
    }
    std::vector<std::string> libres;
    std::error_code ec;
    for (fs::directory_iterator it(o_.raices.sys / "class" / "net", ec), fin; !ec && it != fin;
         it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.rfind("ppp", 0) == 0 && !usadas.count(n)) libres.push_back(n);
    }
    std::sort(libres.begin(), libres.end(), [](const std::string& a, const std::string& b) {
        return std::make_pair(Numero(a), a) < std::make_pair(Numero(b), b);
    });
    size_t siguiente = 0;
    for (Proceso& p : procesos)
        if (p.interfaz.empty() && siguiente < libres.size()) p.interfaz = libres[siguiente++];

    const FechaHora ahora = Ahora();
    std::set<long> vivos;
    std::vector<ConexionActiva> r;
    for (const Proceso& p : procesos) {
        vivos.insert(p.pid);
        bool conectada = false;
        if (InterfazArriba(p.interfaz)) {
            if (conectados_.count(p.pid) || !gancho) {
                conectada = true;
            } else {
                for (const LlamadaPppd& a : abiertas)
                    if (a.pid == p.pid || (a.pid == 0 && a.interfaz == p.interfaz))
                        conectada = true;
                const FechaHora desde = esperando_.emplace(p.pid, ahora).first->second;
                if (ahora - desde >= o_.espera_gancho) conectada = true;
            }
        }
        if (conectada) {
            conectados_.insert(p.pid);
            esperando_.erase(p.pid);
        } else {
            conectados_.erase(p.pid); // an interface that went down again: a redial
        }
        ConexionActiva c;
        c.EntryName = p.entrada;
        c.IntState = conectada ? kIntStateConectado : kIntStateMarcando;
        c.StrState = conectada ? kTextoConectado : kTextoMarcando;
        r.push_back(std::move(c));
    }
    std::erase_if(conectados_, [&](long pid) { return !vivos.count(pid); });
    std::erase_if(esperando_, [&](const auto& e) { return !vivos.count(e.first); });
    return r;
}

ResultadoMarcado Pppd::Marcar(const std::string& entrada) {
    ResultadoMarcado r;
    if (!o_.puede_marcar()) {
        r.mensaje = MensajeSinPermiso();
        return r;
    }
    const auto entradas = Entradas();
    if (!NombreDePeer(entrada) || !entradas ||
        std::find(entradas->begin(), entradas->end(), entrada) == entradas->end()) {
        r.mensaje = "La conexión «" + entrada + "» no existe en " +
                    (o_.raices.etc / "peers").string() + ".";
        return r;
    }
    std::string error;
    if (!o_.ejecutar({"pon", entrada}, error)) {
        r.mensaje = "No se puede iniciar «pon» para marcar «" + entrada + "»: " + error +
                    ". ¿Está instalado el paquete ppp?";
        return r;
    }
    r.iniciado = true;
    return r;
}

void Pppd::ColgarTodas() {
    std::string error;
    o_.ejecutar({"poff", "-a"}, error);
}

std::string Pppd::Origen() const {
    return (o_.raices.etc / "peers").string();
}

std::optional<std::vector<std::string>> Pppd::Entradas() {
    std::error_code ec;
    fs::directory_iterator it(o_.raices.etc / "peers", ec);
    if (ec) return std::nullopt;
    std::vector<std::string> r;
    for (fs::directory_iterator fin; it != fin; it.increment(ec)) {
        if (ec) break;
        const std::string n = it->path().filename().string();
        std::error_code e2;
        if (NombreDePeer(n) && fs::is_regular_file(it->path(), e2)) r.push_back(n);
    }
    std::sort(r.begin(), r.end());
    return r;
}

namespace {

// "manufacturer product" of the USB device above a tty's sysfs device; "" when none is found.
std::string ModeloUsb(const fs::path& sys, const std::string& tty) {
    std::error_code ec;
    fs::path d = fs::canonical(sys / "class" / "tty" / tty / "device", ec);
    if (ec) return {};
    for (int i = 0; i < 4 && !d.empty() && d != d.root_path(); ++i, d = d.parent_path()) {
        const auto producto = Leer(d / "product");
        if (!producto) continue;
        const std::string fabricante = SinFinDeLinea(Leer(d / "manufacturer").value_or(""));
        const std::string p = SinFinDeLinea(*producto);
        if (fabricante.empty() || p.rfind(fabricante, 0) == 0) return p;
        return fabricante + " " + p;
    }
    return {};
}

// A /dev/serial/by-id name made readable: "usb-U.S._Robotics_56K_Modem-if00" gives
// "U.S. Robotics 56K Modem".
std::string ModeloPorId(std::string n) {
    for (const char* prefijo : {"usb-", "pci-", "platform-"})
        if (n.rfind(prefijo, 0) == 0) {
            n.erase(0, std::string_view(prefijo).size());
            break;
        }
    if (const size_t i = n.rfind("-if"); i != std::string::npos && i > 0) n.erase(i);
    std::replace(n.begin(), n.end(), '_', ' ');
    return n;
}

} // namespace

std::optional<std::vector<Modem>> Pppd::Modems() {
    std::vector<Modem> r;
    std::set<std::string> cubiertos; // ttys a by-id name stands for
    std::error_code ec;
    const fs::path por_id = o_.raices.dev / "serial" / "by-id";
    std::vector<fs::path> ids;
    for (fs::directory_iterator it(por_id, ec), fin; !ec && it != fin; it.increment(ec))
        ids.push_back(it->path());
    std::sort(ids.begin(), ids.end());
    for (const fs::path& id : ids) {
        std::error_code e2;
        const fs::path destino = fs::canonical(id, e2);
        if (e2) continue; // a name whose device is gone
        const std::string tty = destino.filename().string();
        cubiertos.insert(tty);
        std::string modelo = ModeloUsb(o_.raices.sys, tty);
        if (modelo.empty()) modelo = ModeloPorId(id.filename().string());
        r.push_back({"/dev/serial/by-id/" + id.filename().string(), modelo + " (" + tty + ")"});
    }
    struct Puerto {
        int clase; // ttyACM, ttyUSB, ttyS
        long numero;
        std::string nombre;
    };
    std::vector<Puerto> puertos;
    for (fs::directory_iterator it(o_.raices.dev, ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        int clase = -1;
        std::string_view prefijo;
        for (const auto& [k, p] : {std::pair{0, "ttyACM"}, {1, "ttyUSB"}, {2, "ttyS"}})
            if (n.rfind(p, 0) == 0 && SoloDigitos(std::string_view(n).substr(strlen(p)))) {
                clase = k;
                prefijo = p;
            }
        if (clase < 0 || cubiertos.count(n)) continue;
        if (clase == 2) {
            // The kernel keeps ttyS ports without a UART behind them; their type is 0.
            const auto tipo = Leer(o_.raices.sys / "class" / "tty" / n / "type");
            if (!tipo || SinFinDeLinea(*tipo).empty() || SinFinDeLinea(*tipo) == "0") continue;
        }
        puertos.push_back({clase, Numero(n), n});
    }
    std::sort(puertos.begin(), puertos.end(), [](const Puerto& a, const Puerto& b) {
        return std::tie(a.clase, a.numero) < std::tie(b.clase, b.numero);
    });
    for (const Puerto& p : puertos) {
        std::string modelo;
        if (p.clase == 2) {
            modelo = "Puerto serie COM" + std::to_string(p.numero + 1) + " (" + p.nombre + ")";
        } else {
            modelo = ModeloUsb(o_.raices.sys, p.nombre);
            modelo = (modelo.empty() ? std::string("Módem USB") : modelo) + " (" + p.nombre + ")";
        }
        r.push_back({"/dev/" + p.nombre, modelo});
    }
    return r;
}

std::string Pppd::RutaLogPorDefecto() const {
    return (o_.raices.spool / kArchivoLogPppd).string();
}

std::string Pppd::RutaLog(const std::string&) {
    return RutaLogPorDefecto();
}

bool Pppd::FijarRutaLog(const std::string&, const std::string& ruta) {
    return ruta == RutaLogPorDefecto();
}

bool Pppd::ActivarLog(const std::string&) {
    const fs::path marca = o_.raices.spool / kArchivoSinLogPppd;
    if (::unlink(marca.c_str()) == 0 || errno == ENOENT) return fs::is_directory(o_.raices.spool);
    return false;
}

bool Pppd::DesactivarLog(const std::string&) {
    const fs::path marca = o_.raices.spool / kArchivoSinLogPppd;
    const int fd =
        ::open(marca.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    std::error_code ec;
    return errno == EEXIST && fs::exists(fs::symlink_status(marca, ec));
}

bool Pppd::LogActivo(const std::string&) {
    std::error_code ec;
    return fs::is_directory(o_.raices.spool, ec) &&
           !fs::exists(fs::symlink_status(o_.raices.spool / kArchivoSinLogPppd, ec));
}

bool PppdInstalado() {
    std::error_code ec;
    for (const char* ruta : {"/usr/sbin/pppd", "/sbin/pppd"})
        if (fs::is_regular_file(ruta, ec)) return true;
    return false;
}

bool UsuarioPuedeMarcar() {
    if (::geteuid() == 0) return true;
    struct group g {};
    struct group* encontrado = nullptr;
    std::vector<char> buffer(16384);
    if (::getgrnam_r(kGrupoMarcadoPppd, &g, buffer.data(), buffer.size(), &encontrado) != 0 ||
        !encontrado)
        return true; // a system without that group: pon itself decides
    const gid_t dip = encontrado->gr_gid;
    if (::getegid() == dip || ::getgid() == dip) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> grupos(static_cast<size_t>(n));
    const int m = ::getgroups(n, grupos.data());
    return m > 0 && std::find(grupos.begin(), grupos.begin() + m, dip) != grupos.begin() + m;
}

} // namespace brivalon
