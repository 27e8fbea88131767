#pragma once
// Another ordinary user of the dial-up group dip, for the tests of what such a user can do to
// the spool folder: the test users prueba_spool and prueba_spool2 when the system has them,
// else user numbers no account uses. Needs root (to become them): without it, Falta() says why.
// Each action runs in a child process that has dropped to that user and the group dip; nothing
// of the system's accounts is changed.

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace brivalon::prueba {

class MiembroDip {
public:
    // n: 1 or 2, the first or the second such user.
    explicit MiembroDip(int n = 1) {
        if (::geteuid() != 0) {
            falta_ = "hace falta ser root para actuar como otro usuario del grupo dip";
            return;
        }
        const group* g = ::getgrnam("dip");
        dip_ = g ? g->gr_gid : 30;
        const passwd* p = ::getpwnam(n == 1 ? "prueba_spool" : "prueba_spool2");
        if (p) {
            uid_ = p->pw_uid;
            gid_ = p->pw_gid;
        } else {
            for (uid_ = 61000 + 10 * static_cast<uid_t>(n); ::getpwuid(uid_); ++uid_) {
            }
            gid_ = uid_;
        }
    }
    const std::string& Falta() const { return falta_; }
    uid_t Uid() const { return uid_; }
    gid_t Dip() const { return dip_; }

    // Makes the folder the dial-up group's, as the package does with the spool folder (root,
    // group dip, mode 2770), and every folder above it up to `hasta` open to pass through.
    void Compartir(const std::filesystem::path& carpeta, const std::filesystem::path& hasta) const {
        for (auto p = carpeta.parent_path(); !p.empty(); p = p.parent_path()) {
            ::chmod(p.c_str(), 0755);
            if (p == hasta || p == p.root_path()) break;
        }
        if (::chown(carpeta.c_str(), 0, dip_) != 0) std::abort();
        ::chmod(carpeta.c_str(), 02770);
    }

    // Runs the action as that user and waits for it: its exit status (0 when it returned
    // true), or -1 when it died of a signal.
    int Hacer(const std::function<bool()>& accion) const {
        const pid_t pid = Lanzar([&](int) { return accion(); });
        int estado = 0;
        while (::waitpid(pid, &estado, 0) < 0) {
        }
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }

    // A user action that lasts: it runs as that user with a descriptor it writes one byte to
    // when it is ready (it then holds whatever it took, as by a lock, until Soltar). Returns
    // once it is ready, or failed (Listo() false).
    class Sosten {
    public:
        Sosten(const MiembroDip& m, const std::function<bool()>& tomar) {
            int listo[2], fin[2];
            if (::pipe(listo) != 0 || ::pipe(fin) != 0) std::abort();
            pid_ = m.Lanzar([&](int) {
                ::close(listo[0]);
                ::close(fin[1]);
                if (!tomar()) return false;
                const char c = 1;
                if (::write(listo[1], &c, 1) != 1) return false;
                char x;
                while (::read(fin[0], &x, 1) > 0) {
                }
                return true;
            });
            ::close(listo[1]);
            ::close(fin[0]);
            fin_ = fin[1];
            char c = 0;
            listo_ = ::read(listo[0], &c, 1) == 1;
            ::close(listo[0]);
        }
        ~Sosten() { Soltar(); }
        Sosten(const Sosten&) = delete;
        Sosten& operator=(const Sosten&) = delete;
        bool Listo() const { return listo_; }
        void Soltar() {
            if (fin_ < 0) return;
            ::close(fin_);
            fin_ = -1;
            int estado = 0;
            while (::waitpid(pid_, &estado, 0) < 0) {
            }
        }

    private:
        pid_t pid_ = -1;
        int fin_ = -1;
        bool listo_ = false;
    };

private:
    pid_t Lanzar(const std::function<bool(int)>& accion) const {
        const pid_t pid = ::fork();
        if (pid < 0) std::abort();
        if (pid == 0) {
            const gid_t grupos[] = {dip_};
            if (::setgroups(1, grupos) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)
                ::_exit(90);
            ::_exit(accion(0) ? 0 : 1);
        }
        return pid;
    }

    std::string falta_;
    uid_t uid_ = 0;
    gid_t gid_ = 0, dip_ = 30;
};

// Runs the function in a child process and gives its exit status, or -1 when it died of a
// signal: a run that would wait for ever is ended by SIGALRM after `limite` seconds, so that a
// test of "never waits" fails instead of hanging.
inline int EnHijo(const std::function<int()>& f, unsigned limite = 60) {
    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        ::alarm(limite);
        ::_exit(f());
    }
    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0) {
    }
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

} // namespace brivalon::prueba
