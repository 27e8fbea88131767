// The meter under a real X server, as a desktop user meets it: Xvfb with the openbox window
// manager and a trayer notification area, the meter started as a program, driven and looked at
// from outside with xdotool, wmctrl and xwininfo, and photographed (the pictures go to the
// build folder's tests/capturas). Skipped, with a message, where those programs are missing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool EnElPath(const std::string& programa) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "");
    std::string carpeta;
    while (std::getline(ss, carpeta, ':'))
        if (!carpeta.empty() && ::access((fs::path(carpeta) / programa).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::string Faltan() {
    std::string faltan;
    for (const char* p :
         {"Xvfb", "openbox", "trayer", "xdotool", "wmctrl", "xwininfo", "xprop", "import"})
        if (!EnElPath(p)) faltan += std::string(faltan.empty() ? "" : ", ") + p;
    return faltan;
}

// Waits until the condition holds; the limit only keeps a broken case from hanging the run.
bool Esperar(const std::function<bool()>& condicion, int limite_ms = 20000) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(limite_ms);
    while (!condicion()) {
        if (std::chrono::steady_clock::now() > fin) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

void Pausa(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// One child process with extra environment; ended (SIGTERM, then SIGKILL) with the object.
class Proceso {
public:
    Proceso(std::vector<std::string> args, const std::map<std::string, std::string>& entorno,
            int fd_hijo = -1, int fd_como = -1) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            const auto igual = v.find('=');
            if (igual != std::string::npos && entorno.count(v.substr(0, igual))) continue;
            env.push_back(v);
        }
        for (const auto& [k, v] : entorno) env.push_back(k + "=" + v);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            if (fd_hijo >= 0) ::dup2(fd_hijo, fd_como);
            const int nulo = ::open("/dev/null", O_RDWR);
            ::dup2(nulo, 0);
            ::dup2(nulo, 1);
            if (!std::getenv("BRIVALON_X11_VERBOSO")) ::dup2(nulo, 2);
            std::vector<char*> a, e;
            for (auto& s : args) a.push_back(s.data());
            a.push_back(nullptr);
            for (auto& s : env) e.push_back(s.data());
            e.push_back(nullptr);
            ::execvpe(a[0], a.data(), e.data());
            ::_exit(127);
        }
    }
    ~Proceso() { Terminar(); }
    Proceso(const Proceso&) = delete;
    Proceso& operator=(const Proceso&) = delete;

    // The exit code once it has ended by itself; nullopt while it runs.
    std::optional<int> Codigo() {
        if (codigo_) return codigo_;
        int st = 0;
        if (pid_ > 0 && ::waitpid(pid_, &st, WNOHANG) == pid_) {
            codigo_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            pid_ = -1;
        }
        return codigo_;
    }
    void Terminar() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        if (!Esperar([this] { return Codigo().has_value(); }, 5000)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    std::optional<int> codigo_;
};

class EscritorioX : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string faltan = Faltan();
        if (!faltan.empty())
            GTEST_SKIP() << "Sin servidor X de prueba: faltan " << faltan
                         << " (Debian: xvfb openbox trayer xdotool wmctrl x11-utils imagemagick).";
        char plantilla[] = "/tmp/brivalon-x11-XXXXXX";
        ASSERT_TRUE(::mkdtemp(plantilla));
        carpeta_ = plantilla;
        fs::create_directories(carpeta_ / "rt");
        fs::permissions(carpeta_ / "rt", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(Datos());
        std::ofstream(Datos() / "Simulador.cfg")
            << "entrada = Casa\nentrada = Trabajo\nretardo = 2\nfallo = 0\n";
        // The sample tariff table, as a user's data folder has one.
        ASSERT_EQ(std::system((std::string("'") + BRIVALON_CLI + "' tarifas --ejemplo '" +
                               Datos().string() + "' >/dev/null 2>&1")
                                  .c_str()),
                  0);

        // Xvfb on a display it picks itself, told back through a pipe.
        int tubo[2];
        ASSERT_EQ(::pipe(tubo), 0);
        xvfb_ = std::make_unique<Proceso>(std::vector<std::string>{"Xvfb", "-displayfd", "3",
                                                                   "-screen", "0", tamano_ + "x24",
                                                                   "-nolisten", "tcp", "-noreset"},
                                          std::map<std::string, std::string>{}, tubo[1], 3);
        ::close(tubo[1]);
        std::string numero;
        char c;
        while (::read(tubo[0], &c, 1) == 1 && c != '\n') numero += c;
        ::close(tubo[0]);
        ASSERT_FALSE(numero.empty()) << "Xvfb no ha arrancado";
        pantalla_ = ":" + numero;
        entorno_ = {{"DISPLAY", pantalla_},
                    {"XDG_RUNTIME_DIR", (carpeta_ / "rt").string()},
                    {"XDG_CONFIG_HOME", (carpeta_ / "config").string()},
                    {"XDG_DATA_HOME", (carpeta_ / "datos-usuario").string()},
                    {"HOME", carpeta_.string()},
                    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (carpeta_ / "sin-bus").string()},
                    {"QT_QPA_PLATFORM", "xcb"}};
        if (escala_ != 1) entorno_["QT_SCALE_FACTOR"] = std::to_string(escala_);
        wm_ = std::make_unique<Proceso>(std::vector<std::string>{"openbox"}, entorno_);
        ASSERT_TRUE(Esperar([this] { return !Salida("wmctrl -m").empty(); }))
            << "openbox no ha arrancado";
    }
    void TearDown() override {
        medidor_.reset();
        bandeja_.reset();
        wm_.reset();
        xvfb_.reset();
        std::error_code ec;
        if (!carpeta_.empty()) fs::remove_all(carpeta_, ec);
    }

    fs::path Datos() const { return carpeta_ / "datos"; }

    // What a command run on the test's display prints.
    std::string Salida(const std::string& orden) const {
        std::string todo = "DISPLAY=" + pantalla_ + " " + orden + " 2>/dev/null";
        std::string r;
        if (FILE* f = ::popen(todo.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.append(buf, n);
            ::pclose(f);
        }
        return r;
    }
    void Orden(const std::string& orden) const { Salida(orden); }

    void Bandeja() {
        bandeja_ = std::make_unique<Proceso>(
            std::vector<std::string>{"trayer", "--edge", "bottom", "--align", "right",
                                     "--widthtype", "request", "--height", "24"},
            entorno_);
        ASSERT_TRUE(Esperar([this] { return !Salida("xdotool search --class trayer").empty(); }));
    }
    std::unique_ptr<Proceso> Arrancar() {
        return std::make_unique<Proceso>(
            std::vector<std::string>{BRIVALON_PROGRAMA, "--datos", Datos().string(), "--simulador"},
            entorno_);
    }

    std::unique_ptr<Proceso> ArrancarEditor() {
        return std::make_unique<Proceso>(
            std::vector<std::string>{BRIVALON_QUORVEL, "--datos", Datos().string()}, entorno_);
    }
    // Where a window is on the screen, without its frame: left, top, width, height.
    struct Rectangulo {
        int x = 0, y = 0, ancho = 0, alto = 0;
    };
    // The window is where it was, at the size it had (`momento` names the check in a failure).
    static void MismoSitio(const char* momento, const Rectangulo& ahora, const Rectangulo& antes) {
        SCOPED_TRACE(momento);
        EXPECT_EQ(ahora.x, antes.x);
        EXPECT_EQ(ahora.y, antes.y);
        EXPECT_EQ(ahora.ancho, antes.ancho);
        EXPECT_EQ(ahora.alto, antes.alto);
    }
    Rectangulo Geometria(const std::string& id) const {
        const std::string g = Salida("xwininfo -id " + id);
        const auto valor = [&g](const std::string& clave) {
            const auto i = g.find(clave);
            return i == std::string::npos ? -1 : std::stoi(g.substr(i + clave.size()));
        };
        return {valor("Absolute upper-left X: "), valor("Absolute upper-left Y: "),
                valor("Width: "), valor("Height: ")};
    }
    // The managed windows whose title starts so.
    std::vector<std::string> VentanasQueEmpiezan(const std::string& inicio) const {
        std::vector<std::string> r;
        std::stringstream ss(Salida("wmctrl -l"));
        std::string linea;
        while (std::getline(ss, linea)) {
            std::stringstream l(linea);
            std::string id, escritorio, maquina, resto;
            l >> id >> escritorio >> maquina;
            std::getline(l, resto);
            if (resto.find(inicio) == 1) r.push_back(id);
        }
        return r;
    }
    // The window on the screen whole, below its title bar (which the window manager draws
    // above it, so it has to be on the screen too).
    void EnteraEnPantalla(const std::string& id, int ancho, int alto) const {
        const Rectangulo g = Geometria(id);
        SCOPED_TRACE(Salida("xwininfo -id " + id));
        EXPECT_GE(g.x, 0);
        EXPECT_GT(g.y, 0); // room for the title bar
        EXPECT_LE(g.x + g.ancho, ancho);
        EXPECT_LE(g.y + g.alto, alto);
    }

    bool Gestionada(const std::string& id) const {
        for (const auto& v : Ventanas("Brivalon"))
            if (Numero(v) == Numero(id)) return true;
        return false;
    }
    // The managed windows with that exact title (wmctrl's list: withdrawn windows are not in it).
    std::vector<std::string> Ventanas(const std::string& titulo) const {
        std::vector<std::string> r;
        std::stringstream ss(Salida("wmctrl -l"));
        std::string linea;
        while (std::getline(ss, linea)) {
            std::stringstream l(linea);
            std::string id, escritorio, maquina;
            l >> id >> escritorio >> maquina;
            std::string resto;
            std::getline(l, resto);
            if (!resto.empty() && resto[0] == ' ') resto.erase(0, 1);
            if (resto == titulo) r.push_back(id);
        }
        return r;
    }
    std::string Principal() const {
        const auto v = Ventanas("Brivalon");
        return v.empty() ? std::string() : v.front();
    }
    bool Estado(const std::string& id, const std::string& atomo) const {
        return Salida("xprop -id " + id + " _NET_WM_STATE").find(atomo) != std::string::npos;
    }
    // On screen as the user sees it: managed, mapped and not minimised.
    bool EnPantalla(const std::string& id) const {
        return !id.empty() &&
               Salida("xwininfo -id " + id).find("IsViewable") != std::string::npos &&
               !Estado(id, "_NET_WM_STATE_HIDDEN");
    }
    // The meter's icon embedded in the notification area and shown: a window of the meter's
    // inside trayer's panel that is viewable itself.
    bool IconoVisible() const {
        std::string panel;
        {
            std::stringstream ss(Salida("xwininfo -root -tree"));
            std::string linea;
            while (std::getline(ss, linea))
                if (linea.find("(\"panel\" \"trayer\")") != std::string::npos) {
                    const auto x = linea.find("0x");
                    panel = linea.substr(x, linea.find(' ', x) - x);
                }
        }
        if (panel.empty()) return false;
        std::stringstream ss(Salida("xwininfo -tree -id " + panel));
        std::string linea;
        while (std::getline(ss, linea)) {
            const auto x = linea.find("0x");
            if (x == std::string::npos || linea.find("brivalon") == std::string::npos) continue;
            const std::string id = linea.substr(x, linea.find(' ', x) - x);
            if (Salida("xwininfo -id " + id).find("IsViewable") != std::string::npos) return true;
        }
        return false;
    }
    // Bottom to top, as the window manager stacks them.
    std::vector<std::string> Pila() const {
        std::vector<std::string> r;
        const std::string s = Salida("xprop -root _NET_CLIENT_LIST_STACKING");
        size_t i = 0;
        while ((i = s.find("0x", i)) != std::string::npos) {
            const size_t fin = s.find_first_of(", \n", i);
            r.push_back(s.substr(i, fin - i));
            i = fin;
        }
        return r;
    }
    static unsigned long Numero(const std::string& id) { return std::stoul(id, nullptr, 16); }
    bool Encima(const std::string& arriba, const std::string& abajo) const {
        const auto pila = Pila();
        int a = -1, b = -1;
        for (int i = 0; i < static_cast<int>(pila.size()); ++i) {
            if (Numero(pila[i]) == Numero(arriba)) a = i;
            if (Numero(pila[i]) == Numero(abajo)) b = i;
        }
        return a >= 0 && b >= 0 && a > b;
    }
    void Captura(const std::string& nombre) const {
        Pausa(800); // what was just mapped painted first
        fs::create_directories(BRIVALON_CAPTURAS);
        Orden("import -window root '" + (fs::path(BRIVALON_CAPTURAS) / (nombre + ".png")).string() +
              "'");
    }
    // Closes the new-connection notice the first start shows (every test's data folder is new,
    // so it always comes; a loaded machine may take a while to show it, and a notice left open
    // would block the main window that the test then clicks).
    void CerrarAvisos(int espera_ms = 20000) {
        Esperar([this] { return !Ventanas("Detectada conexion nueva").empty(); }, espera_ms);
        for (const auto& id : Ventanas("Detectada conexion nueva")) {
            Orden("xdotool windowactivate --sync " + id + " key Escape");
            Esperar([this] { return Ventanas("Detectada conexion nueva").empty(); }, 5000);
        }
    }
    void EsperarPrincipal() {
        ASSERT_TRUE(Esperar([this] { return EnPantalla(Principal()); })) << Salida("wmctrl -l");
    }
    // Does `accion` until `hecho` holds: on a loaded machine a click or a key may reach a window
    // that is not ready for it yet (a popup not up, a layout not done, a closing notice still
    // holding the input), and is then lost; it is done again, each time waiting longer.
    bool HastaQue(const std::function<void(int intento)>& accion,
                  const std::function<bool()>& hecho) {
        for (int intento = 0; intento < 4; ++intento) {
            if (hecho()) return true;
            CerrarAvisos(0);
            accion(intento);
            if (Esperar(hecho, 6000)) return true;
            Orden("xdotool key Escape");
        }
        return hecho();
    }
    // The popup menu on the main window's tab bar, then its first item ("&MiniVentana").
    bool MiniVentanaDelMenu(const std::function<bool()>& hecho) {
        const std::string principal = Principal();
        return HastaQue(
            [&](int intento) {
                Orden("xdotool windowactivate --sync " + principal);
                Orden("xdotool mousemove --window " + principal + " 40 52 click 3");
                Pausa(500 + 500 * intento);
                Orden("xdotool key Down Return");
            },
            hecho);
    }

public:
    // The editor, then the meter, whole on the screen, each photographed.
    void CabenEnLaPantalla() {
        const int ancho = std::stoi(tamano_),
                  alto = std::stoi(tamano_.substr(tamano_.find('x') + 1));
        const std::string nombre = tamano_ + (escala_ == 1 ? "" : "-doble");
        auto editor = ArrancarEditor();
        std::vector<std::string> v;
        ASSERT_TRUE(Esperar([&] { return !(v = VentanasQueEmpiezan("Quorvel: tarifas")).empty(); }))
            << Salida("wmctrl -l");
        Pausa(500);
        EnteraEnPantalla(v.front(), ancho, alto);
        Captura("4-editor-" + nombre);
        editor.reset();
        medidor_ = Arrancar();
        EsperarPrincipal();
        CerrarAvisos();
        EnteraEnPantalla(Principal(), ancho, alto);
        Captura("4-medidor-" + nombre);
    }

protected:
    std::string tamano_ = "1024x768"; // the screen Xvfb gives
    int escala_ = 1;                  // QT_SCALE_FACTOR
    fs::path carpeta_;
    std::string pantalla_;
    std::map<std::string, std::string> entorno_;
    std::unique_ptr<Proceso> xvfb_, wm_, bandeja_, medidor_;
};

// The icon stays in the notification area after a title-bar close and after "&MiniVentana";
// a second start brings the hidden window back and ends at once.
TEST_F(EscritorioX, ElIconoSeQuedaYUnSegundoArranqueTraeLaVentana) {
    Bandeja();
    medidor_ = Arrancar();
    EsperarPrincipal();
    CerrarAvisos();
    ASSERT_TRUE(Esperar([this] { return IconoVisible(); })) << Salida("xwininfo -root -tree");
    Captura("1-arrancado");

    const std::string id = Principal();
    Orden("wmctrl -i -c " + id); // the title bar's close box
    ASSERT_TRUE(Esperar([&] { return !Gestionada(id); }));
    Pausa(500);
    EXPECT_TRUE(IconoVisible());
    EXPECT_FALSE(medidor_->Codigo().has_value());
    Captura("1-cerrado");

    auto segundo = Arrancar();
    ASSERT_TRUE(Esperar([&] { return segundo->Codigo().has_value(); }));
    EXPECT_EQ(*segundo->Codigo(), 0);
    EXPECT_TRUE(Esperar([&] { return EnPantalla(id); }));
    Captura("1-segundo-arranque");

    ASSERT_TRUE(MiniVentanaDelMenu([&] { return !Gestionada(id); }));
    Pausa(500);
    EXPECT_TRUE(IconoVisible());
    Captura("1-miniventana");
}

// With "Siempre visible" the meter's own dialogs and messages open above it, and close with
// Escape.
TEST_F(EscritorioX, SiempreVisibleSusDialogosEncimaYEscape) {
    Bandeja();
    medidor_ = Arrancar();
    EsperarPrincipal();
    CerrarAvisos();
    // "Fijar siempre visible", the toolbar's second button.
    ASSERT_TRUE(HastaQue(
        [this](int) {
            Orden("xdotool windowactivate --sync " + Principal());
            Orden("xdotool mousemove --window " + Principal() + " 61 18 click 1");
        },
        [this] { return Estado(Principal(), "_NET_WM_STATE_ABOVE"); }));
    // A new dial-up entry: the next start greets it with a message box, above the main window.
    medidor_.reset();
    std::ofstream(Datos() / "Simulador.cfg", std::ios::app) << "entrada = Tercera\n";
    medidor_ = Arrancar();
    ASSERT_TRUE(Esperar(
        [this] { return !Principal().empty() && !Ventanas("Detectada conexion nueva").empty(); }));
    Pausa(500);
    const std::string principal = Principal();
    const std::string aviso = Ventanas("Detectada conexion nueva").front();
    EXPECT_TRUE(Estado(principal, "_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(Encima(aviso, principal)) << Salida("xprop -root _NET_CLIENT_LIST_STACKING");
    Captura("2-aviso-encima");
    Orden("xdotool windowactivate --sync " + aviso + " key Escape");
    EXPECT_TRUE(Esperar([this] { return Ventanas("Detectada conexion nueva").empty(); }));

    // The period chooser ("&Periodos..." on the "Llamada" page, the first tab).
    const std::string kSelector = "Seleccion de periodos de facturacion.";
    ASSERT_TRUE(HastaQue(
        [&](int intento) {
            Orden("xdotool windowactivate --sync " + principal);
            Orden("xdotool mousemove --window " + principal + " 38 52 click 1");
            Pausa(300 + 500 * intento);
            Orden("xdotool key alt+p");
        },
        [&] { return !Ventanas(kSelector).empty(); }));
    Pausa(500);
    const std::string selector = Ventanas(kSelector).front();
    EXPECT_TRUE(Encima(selector, principal)) << Salida("xprop -root _NET_CLIENT_LIST_STACKING");
    Captura("2-periodos-encima");
    Orden("xdotool windowactivate --sync " + selector + " key Escape");
    EXPECT_TRUE(Esperar([&] { return Ventanas(kSelector).empty(); }));
    Captura("2-periodos-cerrado");
}

// Without a notification area nothing is ever lost: "&MiniVentana" minimises the main window,
// the mini window's "X" brings it back; a notification area that appears later gets the icon.
TEST_F(EscritorioX, SinBandejaSiempreQuedaUnaVentana) {
    medidor_ = Arrancar();
    EsperarPrincipal();
    CerrarAvisos();
    const std::string principal = Principal();
    ASSERT_TRUE(MiniVentanaDelMenu([&] { return Estado(principal, "_NET_WM_STATE_HIDDEN"); }))
        << Salida("xprop -id " + principal);
    EXPECT_EQ(Principal(), principal); // still on the task bar, not withdrawn
    Captura("3a-minimizada");

    // The mini window: a strip at the top of the screen, its "X" at its right end.
    std::string mini;
    ASSERT_TRUE(Esperar([&] {
        for (const auto& v : Ventanas("Brivalon"))
            if (Numero(v) != Numero(principal) && EnPantalla(v)) mini = v;
        return !mini.empty();
    })) << Salida("wmctrl -l");
    const std::string g = Salida("xwininfo -id " + mini);
    const auto valor = [&g](const std::string& clave) {
        const auto i = g.find(clave);
        return i == std::string::npos ? 0 : std::stoi(g.substr(i + clave.size()));
    };
    const int ancho = valor("Width: "), alto = valor("Height: ");
    Orden("xdotool mousemove --window " + mini + " " + std::to_string(ancho - 8) + " " +
          std::to_string(alto / 2) + " click 1");
    EXPECT_TRUE(Esperar([&] { return EnPantalla(principal); })) << Salida("xprop -id " + principal);
    Captura("3a-de-vuelta");

    Bandeja();
    EXPECT_TRUE(Esperar([this] { return IconoVisible(); })) << Salida("xwininfo -root -tree");
    Captura("3a-bandeja-tardia");
}

// The tariff editor and the meter open whole on a 1024x768 screen, and on a 1920x1080 one shown
// at twice the size: title bar, close button and the window's edges on the screen.
class EscritorioXGrande : public EscritorioX {
protected:
    EscritorioXGrande() {
        tamano_ = "1920x1080";
        escala_ = 2;
    }
};

TEST_F(EscritorioX, ElEditorYElMedidorCabenEnLaPantalla) {
    CabenEnLaPantalla();
}

TEST_F(EscritorioXGrande, ElEditorYElMedidorCabenADobleTamano) {
    CabenEnLaPantalla();
}

// The main window comes back where the user left it and at its size: after hiding to the
// notification area (the window manager would place a window mapped anew elsewhere) and at the
// next start.
TEST_F(EscritorioX, LaVentanaVuelveDondeEstaba) {
    Bandeja();
    medidor_ = Arrancar();
    EsperarPrincipal();
    CerrarAvisos();
    const std::string id = Principal();
    Orden("wmctrl -i -r " + id + " -e 0,310,170,640,470");
    ASSERT_TRUE(Esperar([&] {
        const Rectangulo g = Geometria(id);
        return g.ancho == 640 && g.alto == 470 && g.x > 200;
    })) << Salida("xwininfo -id " + id);
    Pausa(500);
    const Rectangulo antes = Geometria(id);
    Captura("5-movida");

    Orden("wmctrl -i -c " + id); // hidden to the notification area
    ASSERT_TRUE(Esperar([&] { return !Gestionada(id); }));
    auto segundo = Arrancar(); // brings it back
    ASSERT_TRUE(Esperar([&] { return segundo->Codigo().has_value(); }));
    ASSERT_TRUE(Esperar([&] { return EnPantalla(id); }));
    Pausa(500);
    const Rectangulo vuelta = Geometria(id);
    MismoSitio("de vuelta", vuelta, antes);
    Captura("5-de-vuelta");

    medidor_.reset(); // ended as the session's end ends it
    medidor_ = Arrancar();
    EsperarPrincipal();
    Pausa(500);
    const Rectangulo otro = Geometria(Principal());
    MismoSitio("otro arranque", otro, antes);
    Captura("5-otro-arranque");
}

// The filter window opened from the register page by the keyboard: the first time at the main
// window's top right, inside the screen; moved, closed and opened again, where it was left.
TEST_F(EscritorioX, ElFiltroSeAbreJuntoALaVentanaYVuelveDondeSeDejo) {
    medidor_ = Arrancar();
    EsperarPrincipal();
    CerrarAvisos();
    const std::string principal = Principal();
    const auto abrir = [&] {
        return HastaQue(
            [&](int intento) {
                Orden("xdotool windowactivate --sync " + principal);
                Pausa(300 + 300 * intento);
                Orden("xdotool key alt+r");
                Pausa(300);
                Orden("xdotool key alt+f");
            },
            [&] { return !Ventanas("Filtro").empty() && EnPantalla(Ventanas("Filtro").front()); });
    };
    ASSERT_TRUE(abrir()) << Salida("wmctrl -l");
    std::string id = Ventanas("Filtro").front();
    Pausa(500);
    const Rectangulo p = Geometria(principal), f = Geometria(id);
    Captura("7-filtro-primera-vez");
    // Over the main window's right part, its top at the main window's, all of it on the screen.
    EXPECT_GT(f.x, p.x) << f.x << " " << p.x;
    EXPECT_LT(f.x, p.x + p.ancho);
    EXPECT_NEAR(f.y, p.y, 40);
    EXPECT_LE(f.x + f.ancho, 1024);
    EXPECT_LE(f.y + f.alto, 768);

    Orden("wmctrl -i -r " + id + " -e 0,60,300,-1,-1");
    ASSERT_TRUE(Esperar([&] { return Geometria(id).x < 200 && Geometria(id).y > 250; }))
        << Salida("xwininfo -id " + id);
    Pausa(500);
    const Rectangulo movida = Geometria(id);
    Orden("wmctrl -i -c " + id);
    ASSERT_TRUE(Esperar([&] { return Ventanas("Filtro").empty(); }));
    ASSERT_TRUE(abrir()) << Salida("wmctrl -l");
    id = Ventanas("Filtro").front();
    Pausa(500);
    const Rectangulo vuelta = Geometria(id);
    MismoSitio("filtro de vuelta", vuelta, movida);
    Captura("7-filtro-de-vuelta");
}

// A holiday marked with the real keyboard: the holidays page by its tab's letter, the calendar
// by its caption's, an arrow off a Sunday, Space; the day is in the settings file at once.
TEST_F(EscritorioX, UnFestivoSeMarcaConElTeclado) {
    medidor_ = Arrancar();
    EsperarPrincipal();
    CerrarAvisos();
    // The calendar starts on today; Sundays are days off already and take no mark, so on a
    // Sunday the arrow goes on to Monday. A key lost on a loaded machine is pressed again, and
    // an arrow that did arrive moves the day once more: any of the next few days will do.
    std::vector<std::string> dias;
    const std::time_t ahora = std::time(nullptr);
    std::tm hoy{};
    ::localtime_r(&ahora, &hoy);
    const bool domingo = hoy.tm_wday == 0;
    for (int i = 0; i < 5; ++i) {
        std::tm d = hoy;
        d.tm_mday += i;
        d.tm_hour = 12;
        d.tm_isdst = -1;
        std::mktime(&d);
        char texto[16];
        std::snprintf(texto, sizeof texto, "#%04d-%02d-%02d#", d.tm_year + 1900, d.tm_mon + 1,
                      d.tm_mday);
        dias.push_back(texto);
    }
    const auto marcado = [&] {
        std::ifstream f(Datos() / "Varibles.Dat", std::ios::binary);
        const std::string todo{std::istreambuf_iterator<char>(f), {}};
        for (const std::string& d : dias)
            if (todo.find(d) != std::string::npos) return true;
        return false;
    };
    ASSERT_FALSE(marcado());
    const std::string principal = Principal();
    ASSERT_TRUE(HastaQue(
        [&](int intento) {
            Orden("xdotool windowactivate --sync " + principal);
            Pausa(300 + 300 * intento);
            Orden("xdotool key alt+s");
            Pausa(300);
            Orden("xdotool key alt+d");
            Pausa(300);
            if (domingo) Orden("xdotool key Right");
            Captura("6-festivos-con-foco");
            Orden("xdotool key space");
        },
        marcado))
        << dias.front();
    Pausa(300);
    Captura("6-festivo-marcado");
}

} // namespace
