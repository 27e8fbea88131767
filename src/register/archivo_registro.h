#pragma once
// The register file, RegDat.log: the calls as fixed 85-byte records, one after another, with no
// header; a record whose day is 0 ends the register. ArchivoRegistro reads it (saying what it
// found that is not a call) and writes it (whole and atomically, or only the calls appended
// since, in place), keeping the backup beside it; it remembers which file it last read or wrote
// and how many of the register's calls that file holds.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace brivalon {

inline constexpr int kMaxLlamadas = 32767;
inline constexpr size_t kBytesLlamada = 85;

// One call as the register file holds it.
using RegistroLlamada = std::array<unsigned char, kBytesLlamada>;

// What a load of the register file found.
struct CargaLog {
    int llamadas = 0;
    // Bytes after the last complete record (a file cut short); they are not calls.
    size_t bytes_sobrantes = 0;
    // Records left out because the register was full.
    int sin_cabida = 0;
    // Calls stored after a record whose day is 0, where the register ends.
    int tras_fin = 0;
    // A file with any of those is kept under a dated name before anything overwrites it.
    std::filesystem::path copia;
    bool Danado() const { return sin_cabida > 0 || bytes_sobrantes > 0 || tras_fin > 0; }
};

class ArchivoRegistro {
public:
    // Replaces `registros` by the file's complete records, up to the first whose day is 0 and at
    // most kMaxLlamadas of them, with room for more; says what else the file held (the caller
    // keeps such a file as a dated copy, CopiaFechada). A missing file gives none. Throws
    // ErrorArchivo, leaving `registros` as they were, when the file cannot be read.
    CargaLog Leer(const std::filesystem::path& archivo, std::vector<RegistroLlamada>& registros);
    // Writes the first n records as the whole file, atomically, keeping the old file as the
    // backup `copia`; n = 0 leaves no file, only the backup. Throws ErrorArchivo.
    void Salvar(const std::filesystem::path& archivo, const std::filesystem::path& copia,
                const RegistroLlamada* registros, size_t n);
    // Writes what the file lacks of the first n records: only the ones after those it holds,
    // at its end and flushed, when it is still the file last read or written and its records
    // are the first ones; else the whole file as Salvar does. Throws ErrorArchivo; a failed
    // append leaves the file as it was.
    void GuardarNuevas(const std::filesystem::path& archivo, const std::filesystem::path& copia,
                       const RegistroLlamada* registros, size_t n);

    // Flushes the file to the disk: records a writer killed before its own flush appended are in
    // the file but maybe not on the disk yet. A missing file has nothing to flush. Throws
    // ErrorArchivo.
    static void Sincronizar(const std::filesystem::path& archivo);

    // The records in memory may differ from the file's in any way: the next save writes it whole.
    void Olvidar() { en_archivo_ = kSinArchivo; }
    // Takes what another reader of the same register knows of the file.
    void Adoptar(const ArchivoRegistro& otro) {
        en_archivo_ = otro.en_archivo_;
        dispositivo_ = otro.dispositivo_;
        nodo_ = otro.nodo_;
    }
    // How many times a save began writing the file whole.
    uint64_t Reescrituras() const { return reescrituras_; }

private:
    void SinArchivo() {
        en_archivo_ = 0;
        dispositivo_ = nodo_ = 0;
    }
    // Brings the backup up to the file's records by appending the ones it lacks; false when the
    // backup is not an earlier state of the register (the caller then saves whole).
    bool CopiaAlDia(const std::filesystem::path& copia, const RegistroLlamada* registros);

    // How many of the first records are exactly the file's, and which file that is (device and
    // inode, 0 when there is no file); kSinArchivo when the records may differ from the file's
    // in any other way.
    static constexpr size_t kSinArchivo = static_cast<size_t>(-1);
    size_t en_archivo_ = kSinArchivo;
    uint64_t dispositivo_ = 0, nodo_ = 0;
    uint64_t reescrituras_ = 0;
};

} // namespace brivalon
