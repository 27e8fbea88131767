// A stand-in for pppd that loads pppd's plugin: it offers the few symbols the plugin uses
// (the phase notifiers, run_program, script_setenv, the interface and device names), loads the
// plugin, and goes through the phases its arguments name, as pppd would for a call:
//
//   anfitrion PLUGIN IFACE STEP...
//
// with STEP one of establish, authenticate, network, terminate, disconnect, dead (a phase the
// notifiers hear), ip-up / ip-down (the hook run as Debian's scripts run it), and wait:FILE
// (until that file exists). pppd's script environment is this process's: PPPD_PID, IFNAME,
// DEVICE, SPEED and whatever the caller put there.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct notifier {
    notifier* next;
    void (*func)(void*, int);
    void* arg;
};

extern "C" {
notifier* phasechange = nullptr;
char ifname[32] = "";
char ppp_devnam[4096] = "/dev/ttyS0";

void add_notifier(notifier** lista, void (*func)(void*, int), void* arg) {
    auto* n = new notifier{nullptr, func, arg};
    while (*lista) lista = &(*lista)->next;
    *lista = n;
}

void script_setenv(char* nombre, char* valor, int) {
    ::setenv(nombre, valor, 1);
}

void script_unsetenv(char* nombre) {
    ::unsetenv(nombre);
}

void notice(char* formato, ...) {
    std::fprintf(stderr, "%s\n", formato);
}

pid_t run_program(char* programa, char** argumentos, int, void (*)(void*), void*, int esperar) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execve(programa, argumentos, environ);
        ::_exit(127);
    }
    if (pid > 0 && esperar) ::waitpid(pid, nullptr, 0);
    return pid;
}
}

namespace {

void Fase(int fase) {
    for (notifier* n = phasechange; n; n = n->next) n->func(n->arg, fase);
}

void Guion(const char* fase, const char* gancho) {
    // What Debian's ip-up / ip-down give the hook.
    ::setenv("PPP_IFACE", ifname, 1);
    ::setenv("PPP_TTY", ppp_devnam, 1);
    ::setenv("PPP_SPEED", "115200", 1);
    char* argumentos[] = {const_cast<char*>(gancho), const_cast<char*>(fase), nullptr};
    run_program(const_cast<char*>(gancho), argumentos, 0, nullptr, nullptr, 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::snprintf(ifname, sizeof ifname, "%s", argv[2]);
    const std::string pid = std::to_string(::getpid());
    ::setenv("PPPD_PID", pid.c_str(), 1);
    ::setenv("IFNAME", ifname, 1);
    ::setenv("DEVICE", ppp_devnam, 1);
    ::setenv("SPEED", "115200", 1);
    void* complemento = ::dlopen(argv[1], RTLD_NOW);
    if (!complemento) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 3;
    }
    auto* version = static_cast<const char*>(::dlsym(complemento, "pppd_version"));
    auto* iniciar = reinterpret_cast<void (*)()>(::dlsym(complemento, "plugin_init"));
    if (!version || !iniciar) return 4;
    iniciar();
    const char* gancho = std::getenv("ANFITRION_GANCHO");
    for (int i = 3; i < argc; ++i) {
        const std::string paso = argv[i];
        if (paso == "establish")
            Fase(4);
        else if (paso == "authenticate")
            Fase(5);
        else if (paso == "network")
            Fase(7);
        else if (paso == "terminate")
            Fase(9);
        else if (paso == "disconnect")
            Fase(10);
        else if (paso == "dead")
            Fase(0);
        else if (paso == "ip-up" && gancho)
            Guion("subida", gancho);
        else if (paso == "ip-down" && gancho)
            Guion("bajada", gancho);
        else if (paso.rfind("wait:", 0) == 0) {
            struct stat st {};
            while (::stat(paso.c_str() + 5, &st) != 0) ::usleep(20000);
        } else
            return 5;
    }
    return 0;
}
