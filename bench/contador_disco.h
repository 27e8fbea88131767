#pragma once
// Counts what the benchmark program asks of the disk: the flushes (fsync and fdatasync, which
// this file's definitions stand in for, calling the system's own) and the bytes written
// (wchar of /proc/self/io). A benchmark reads both before and after the code it measures.

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace contador_disco {
inline std::atomic<int64_t> sincronizaciones{0};
inline int64_t BytesEscritos() {
    std::FILE* f = std::fopen("/proc/self/io", "r");
    if (!f) return -1;
    char linea[128];
    int64_t n = -1;
    while (std::fgets(linea, sizeof linea, f))
        if (std::strncmp(linea, "wchar:", 6) == 0) n = std::strtoll(linea + 6, nullptr, 10);
    std::fclose(f);
    return n;
}
} // namespace contador_disco

extern "C" int fsync(int fd) {
    ++contador_disco::sincronizaciones;
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
    ++contador_disco::sincronizaciones;
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}
