/*
 * Starts the program at BRIVALON_CLI as a child process with its three standard streams on pipes,
 * and returns what it wrote and how it ended. The two public functions are thin wrappers that
 * differ in whether the child gives up root. The parent feeds input and gathers both outputs in
 * one poll loop, and waits for the child only after that loop ends.
 */
#include "ejecutar.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brivalon::prueba {

namespace {

Salida Ejecutar(const std::vector<std::string>& args, const std::string& entrada,
                bool sin_privilegios, const std::vector<std::string>& entorno) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return {};
    // The program is opened before the privileges go, so that "nobody" runs it even where it
    // could not reach it by its path (a build inside /root, mode 700).
    const int programa = sin_privilegios ? open(BRIVALON_CLI, O_RDONLY | O_CLOEXEC) : -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // Groups go before the user: after setuid the process would no longer have the right to
        // change them.
        if (sin_privilegios && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child must not keep in[1], or its own standard input would never reach end of file.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv{const_cast<char*>(BRIVALON_CLI)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // putenv keeps the pointer, not a copy; the strings last until the exec, and the parent's
        // environment is untouched.
        for (const auto& v : entorno) putenv(const_cast<char*>(v.c_str()));
        if (programa >= 0)
            fexecve(programa, argv.data(), environ);
        else
            execv(BRIVALON_CLI, argv.data());
        // Reached only when the exec fails; _exit skips the exit handlers and buffered output
        // inherited from the parent.
        _exit(127);
    }
    if (programa >= 0) close(programa);
    // While the parent held a write end of out or err, read would never return 0 and the loop
    // would not end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    Salida s;
    size_t escrito = 0;
    if (entrada.empty()) close(in[1]);
    bool abierta_in = !entrada.empty(), abierta_out = true, abierta_err = true;
    while (abierta_out || abierta_err || abierta_in) {
        pollfd fds[3];
        int n = 0;
        if (abierta_out) fds[n++] = {out[0], POLLIN, 0};
        if (abierta_err) fds[n++] = {err[0], POLLIN, 0};
        if (abierta_in) fds[n++] = {in[1], POLLOUT, 0};
        if (poll(fds, static_cast<nfds_t>(n), -1) < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            char buf[4096];
            if (fds[i].fd == in[1]) {
                const ssize_t w = write(in[1], entrada.data() + escrito, entrada.size() - escrito);
                if (w > 0) escrito += static_cast<size_t>(w);
                if (w <= 0 || escrito == entrada.size()) close(in[1]), abierta_in = false;
                continue;
            }
            const ssize_t r = read(fds[i].fd, buf, sizeof buf);
            if (r <= 0) {
                close(fds[i].fd);
                (fds[i].fd == out[0] ? abierta_out : abierta_err) = false;
            } else {
                (fds[i].fd == out[0] ? s.salida : s.errores).append(buf, static_cast<size_t>(r));
            }
        }
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    // A child killed by SIGKILL gives codigo -1 and senal 9; one that exits with 2 gives 2 and 0.
    s.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    s.senal = WIFSIGNALED(estado) ? WTERMSIG(estado) : 0;
    return s;
}

} // namespace

Salida EjecutarCli(const std::vector<std::string>& args, const std::string& entrada,
                   const std::vector<std::string>& entorno) {
    return Ejecutar(args, entrada, false, entorno);
}

Salida EjecutarCliSinPrivilegios(const std::vector<std::string>& args) {
    return Ejecutar(args, {}, true, {});
}

} // namespace brivalon::prueba
