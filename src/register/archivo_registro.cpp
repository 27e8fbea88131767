#include "register/archivo_registro.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/archivo.h"
#include "core/errores.h"

namespace brivalon {

static_assert(std::endian::native == std::endian::little,
              "the register file is little-endian, as the machine is expected to be");

namespace {

// The day, the record's first field, as the file stores it.
bool DiaCero(const RegistroLlamada& r) {
    double dia;
    std::memcpy(&dia, r.data(), sizeof dia);
    return dia == 0.0;
}

// Writes the records from..to at their place in the file open at fd.
bool EscribirRegistros(int fd, const RegistroLlamada* registros, size_t desde, size_t hasta) {
    const auto* datos = reinterpret_cast<const char*>(registros[desde].data());
    const size_t largo = (hasta - desde) * kBytesLlamada;
    const off_t en = static_cast<off_t>(desde * kBytesLlamada);
    size_t escrito = 0;
    while (escrito < largo) {
        const ssize_t k =
            ::pwrite(fd, datos + escrito, largo - escrito, en + static_cast<off_t>(escrito));
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        escrito += static_cast<size_t>(k);
    }
    return true;
}

} // namespace

CargaLog ArchivoRegistro::Leer(const std::filesystem::path& archivo,
                               std::vector<RegistroLlamada>& registros) {
    CargaLog carga;
    Olvidar();
    // A missing file is an empty register. The file is not created: an empty file would only
    // replace a good backup with an empty one at the next save.
    const auto leido = LeerArchivoConFirma(archivo);
    registros.clear();
    if (!leido) {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(archivo, ec))) SinArchivo();
        return carga;
    }
    const std::string* datos = &leido->datos;
    const size_t completos = datos->size() / kBytesLlamada;
    carga.bytes_sobrantes = datos->size() % kBytesLlamada;
    // Room for the calls that passes will append, so that the first one does not move them.
    registros.reserve(std::min<size_t>(completos + 64, kMaxLlamadas) + 1);
    for (size_t k = 0; k < completos; ++k) {
        RegistroLlamada r;
        std::memcpy(r.data(), datos->data() + k * kBytesLlamada, kBytesLlamada);
        if (DiaCero(r)) {
            // The register ends here; calls stored after it are kept in the dated copy.
            for (size_t j = k + 1; j < completos; ++j) {
                RegistroLlamada resto;
                std::memcpy(resto.data(), datos->data() + j * kBytesLlamada, kBytesLlamada);
                if (!DiaCero(resto)) ++carga.tras_fin;
            }
            break;
        }
        if (static_cast<int>(registros.size()) >= kMaxLlamadas) {
            ++carga.sin_cabida;
            continue;
        }
        registros.push_back(r);
    }
    carga.llamadas = static_cast<int>(registros.size());
    const bool entero = carga.sin_cabida == 0 && carga.bytes_sobrantes == 0 &&
                        carga.tras_fin == 0 && completos == registros.size();
    if (entero) {
        en_archivo_ = registros.size();
        dispositivo_ = leido->firma.dispositivo;
        nodo_ = leido->firma.nodo;
    }
    return carga;
}

void ArchivoRegistro::Salvar(const std::filesystem::path& archivo,
                             const std::filesystem::path& copia, const RegistroLlamada* registros,
                             size_t n) {
    if (ExisteArchivo(archivo)) {
        CopiarArchivo(archivo, copia);
        if (n < 1) {
            BorrarArchivo(archivo);
            SinArchivo();
            return;
        }
    } else if (n < 1) {
        SinArchivo();
        return;
    }
    // The new file replaces the old one by rename, never leaving the register without a file.
    std::string datos(n * kBytesLlamada, '\0');
    std::memcpy(datos.data(), registros, datos.size());
    Olvidar();
    ++reescrituras_;
    EscribirAtomico(archivo, datos);
    if (const auto f = Firma(archivo)) {
        en_archivo_ = n;
        dispositivo_ = f->dispositivo;
        nodo_ = f->nodo;
    }
}

void ArchivoRegistro::GuardarNuevas(const std::filesystem::path& archivo,
                                    const std::filesystem::path& copia,
                                    const RegistroLlamada* registros, size_t n) {
    if (en_archivo_ == kSinArchivo || en_archivo_ > n) return Salvar(archivo, copia, registros, n);
    if (en_archivo_ == n) return;
    const bool nuevo = nodo_ == 0;
    const auto motivo = [&](const char* que) {
        return std::string(que) + " " + archivo.string() + ": " + std::strerror(errno);
    };
    PuntoDeFallo();
    const int fd =
        nuevo ? ::open(archivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)
              : ::open(archivo.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Made, removed or replaced by someone else since it was read: written whole.
        // Or not this user's to write in place (left by root): replaced whole, as the folder
        // allows.
        if (errno == EEXIST || errno == ENOENT || errno == ELOOP || errno == EACCES ||
            errno == EPERM)
            return Salvar(archivo, copia, registros, n);
        throw ErrorArchivo(motivo("No se puede escribir"));
    }
    struct stat st {};
    const off_t desde = static_cast<off_t>(en_archivo_ * kBytesLlamada);
    const bool mismo = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                       st.st_size == desde &&
                       (nuevo || (st.st_dev == dispositivo_ && st.st_ino == nodo_));
    if (!mismo) {
        ::close(fd);
        return Salvar(archivo, copia, registros, n);
    }
    // The backup first: the register as it was before these calls.
    if (!CopiaAlDia(copia, registros)) {
        ::close(fd);
        return Salvar(archivo, copia, registros, n);
    }
    PuntoDeFallo();
    bool bien = EscribirRegistros(fd, registros, en_archivo_, n);
    if (bien) {
        PuntoDeFallo();
        bien = ::fdatasync(fd) == 0;
    }
    if (!bien) {
        const std::string texto = motivo("No se puede escribir");
        // What was written of the new records goes: the file keeps its whole calls only. A file
        // made here goes whole, so that no empty register is left to be copied over the backup.
        [[maybe_unused]] const int r = ::ftruncate(fd, desde);
        ::close(fd);
        if (nuevo) ::unlink(archivo.c_str());
        throw ErrorArchivo(texto);
    }
    ::close(fd);
    // A new name in the folder: durable with the folder's next sync.
    if (nuevo) SincronizarCarpetaDe(archivo.parent_path());
    en_archivo_ = n;
    dispositivo_ = static_cast<uint64_t>(st.st_dev);
    nodo_ = static_cast<uint64_t>(st.st_ino);
}

void ArchivoRegistro::Sincronizar(const std::filesystem::path& archivo) {
    const int fd = ::open(archivo.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return;
        throw ErrorArchivo("No se puede escribir " + archivo.string() + ": " +
                           std::strerror(errno));
    }
    PuntoDeFallo();
    const bool bien = ::fdatasync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!bien)
        throw ErrorArchivo("No se puede escribir " + archivo.string() + ": " +
                           std::strerror(error));
}

bool ArchivoRegistro::CopiaAlDia(const std::filesystem::path& copia,
                                 const RegistroLlamada* registros) {
    if (en_archivo_ == 0) return true; // there was no register to keep
    const int fd = ::open(copia.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // It must be an earlier state of this register: its calls its first ones, which its first
    // and last records show (the register only grows between whole saves).
    struct stat st {};
    bool bien = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                st.st_size > 0 && st.st_size % static_cast<off_t>(kBytesLlamada) == 0 &&
                static_cast<size_t>(st.st_size) / kBytesLlamada <= en_archivo_;
    const size_t m = bien ? static_cast<size_t>(st.st_size) / kBytesLlamada : 0;
    for (const size_t i : {size_t{0}, m - 1}) {
        if (!bien) break;
        RegistroLlamada r;
        bien = ::pread(fd, r.data(), r.size(), static_cast<off_t>(i * kBytesLlamada)) ==
                   static_cast<ssize_t>(r.size()) &&
               r == registros[i];
    }
    if (bien && m < en_archivo_) {
        // A backup is never flushed on its own: it is the copy of what the register held.
        PuntoDeFallo();
        bien = EscribirRegistros(fd, registros, m, en_archivo_);
        // A backup that cannot be brought up (a full disk) goes back to its whole calls; one
        // left longer is no earlier state, and the next save writes both files whole.
        if (!bien) {
            const int r = ::ftruncate(fd, st.st_size);
            (void)r;
        }
    }
    ::close(fd);
    return bien;
}

} // namespace brivalon
