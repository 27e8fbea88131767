#pragma once
// Reading and writing whole files. Every file the program writes goes through EscribirAtomico:
// a temporary file in the same folder, flushed to disk, then renamed over the old one, so that
// a crash or a full disk mid-write leaves the old file intact.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brivalon {

bool ExisteArchivo(const std::filesystem::path& ruta);
// The whole file; no value when it does not exist. Throws ErrorArchivo when it exists but
// cannot be read.
std::optional<std::string> LeerArchivo(const std::filesystem::path& ruta);
// A small file the system makes up as it is read (/proc, /sys), at most `maximo` bytes; no value
// when it cannot be read. Never throws and never blocks: a process that ends while its /proc
// entry is being read makes the read fail (ESRCH), which is an answer like any other here.
std::optional<std::string> LeerArchivoDelSistema(const std::filesystem::path& ruta,
                                                 size_t maximo = 65536);
// Up to `tamano` bytes of the open file from its start (fewer where it is shorter or a read
// fails).
std::string LeerDescriptorHasta(int fd, size_t tamano);
// Throws ErrorArchivo (with a Spanish text) when the file cannot be written; the old file
// then stays as it was. Temporary files of the same target left by a process that died before
// its rename are removed first.
void EscribirAtomico(const std::filesystem::path& ruta, std::string_view datos);
// As EscribirAtomico, but nothing is flushed, so nothing waits for the disk: after a kill the
// file holds the old version or the new one, each whole; after a power cut it may also be
// empty. For a file that a power cut makes stale anyway (the simulated line's state: the line
// is down once the power is back), whose writer copes with any of the three.
void EscribirSinEsperar(const std::filesystem::path& ruta, std::string_view datos);
// Makes destino a copy of the file as it is now, replacing an older destino atomically. Where
// the file system allows it the copy is a second name for the same data (the writers here
// never change a file in place, they replace it), else a real copy. Throws ErrorArchivo.
void CopiarArchivo(const std::filesystem::path& origen, const std::filesystem::path& destino);
// Removes the temporaries of the file's own naming (".<name>.tmp.<pid>.<n>" and the like) left
// by processes that no longer run; EscribirAtomico does it before each write.
void BorrarTemporalesHuerfanos(const std::filesystem::path& ruta);
// Removes the file when it exists; throws ErrorArchivo when it exists and cannot be removed.
void BorrarArchivo(const std::filesystem::path& ruta);
// Replaces destino by origen (both in one folder), durably. Throws ErrorArchivo.
void RenombrarArchivo(const std::filesystem::path& origen, const std::filesystem::path& destino);

// While one lives on this thread, the renames and removals that EscribirAtomico, BorrarArchivo
// and RenombrarArchivo make in its folder are not made durable one by one: Cumplir (or the end
// of its life) syncs the folder once for all of them. The files' own data is still flushed
// before each rename.
class SincronizacionAgrupada {
public:
    explicit SincronizacionAgrupada(std::filesystem::path carpeta);
    ~SincronizacionAgrupada();
    SincronizacionAgrupada(const SincronizacionAgrupada&) = delete;
    SincronizacionAgrupada& operator=(const SincronizacionAgrupada&) = delete;
    // Syncs the folder when something in it is waiting for it.
    void Cumplir();

private:
    std::filesystem::path carpeta_;
    bool pendiente_ = false;
    SincronizacionAgrupada* anterior_;
    friend void SincronizarCarpetaDe(const std::filesystem::path&);
};
// Makes the renames and removals in the folder durable (at once, or by the group that covers
// it).
void SincronizarCarpetaDe(const std::filesystem::path& carpeta);

// The fault-injection point of every operation above that changes a stored file (creating,
// writing, flushing, renaming, linking or removing one): when the environment variable
// BRIVALON_MATAR_EN holds a number N, the process kills itself (SIGKILL) just before its N-th
// such operation. Tests run a child process killed at each operation in turn to show that no
// kill loses or doubles anything. The count of operations done so far:
int OperacionesDeArchivo();
// The same point, for code outside this file that changes a stored file by itself.
void PuntoDeFallo();

// Keeps a copy of the file under a dated name, so that a damaged file stays for the user before
// anything overwrites it: "Varibles.Dat" becomes "Varibles-AAAAMMDD-HHMMSS.Dat" (with "-2",
// "-3"... when that name is taken) in the folder given, or beside the file. Returns the copy's
// path; throws ErrorArchivo when the file cannot be read or the copy written.
std::filesystem::path CopiaFechada(const std::filesystem::path& ruta,
                                   const std::filesystem::path& carpeta = {});
// The same copy of data already read from the file of that name.
std::filesystem::path CopiaFechadaDe(std::string_view datos, const std::filesystem::path& ruta,
                                     const std::filesystem::path& carpeta = {});

// An exclusive lock (flock) on a lock file, created when missing (never through a symlink), held
// while the object lives. Without a lock file (a folder that cannot be written) nothing is
// locked: whoever cannot create it cannot change the files it guards either.
class BloqueoArchivo {
public:
    // crear_carpeta: the lock's folder is created when missing.
    explicit BloqueoArchivo(const std::filesystem::path& ruta, bool crear_carpeta = false);
    ~BloqueoArchivo();
    BloqueoArchivo(const BloqueoArchivo&) = delete;
    BloqueoArchivo& operator=(const BloqueoArchivo&) = delete;
    // The open lock file (-1 when it could not be opened), for a holder that keeps data in it.
    int Descriptor() const { return fd_; }
    // Whether this lock made the file (its name is not on the disk yet).
    bool Creado() const { return creado_; }

private:
    int fd_ = -1;
    bool creado_ = false;
};
// The lock shared by the writers of a one-file modem log and its reader: "<log>.lock".
std::filesystem::path RutaBloqueo(const std::filesystem::path& log);

// What identifies one version of a file: a rewrite in place changes the size or the times, a
// replacement by rename changes the inode.
struct FirmaArchivo {
    uint64_t dispositivo = 0, nodo = 0;
    int64_t tamano = 0;
    int64_t modificado_ns = 0, cambiado_ns = 0;
    bool operator==(const FirmaArchivo&) const = default;
};
std::optional<FirmaArchivo> Firma(const std::filesystem::path& ruta);
// The file's signature, taken from the open file that was read.
struct ArchivoLeido {
    std::string datos;
    FirmaArchivo firma;
};
std::optional<ArchivoLeido> LeerArchivoConFirma(const std::filesystem::path& ruta);
// Nanoseconds of the system's real-time clock, on the same scale as the file times.
int64_t AhoraNs();

} // namespace brivalon
