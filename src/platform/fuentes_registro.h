#pragma once
// The dial-up entries, the modems with their log switch and the start-at-login value as the
// registry keeps them on the Windows 95 family, read and written through the registry access
// class. A Windows build uses them over the system's registry; elsewhere they run over the
// file-backed store.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/plataforma.h"
#include "settings/consulta_reg.h"

namespace brivalon {

// One value per dial-up entry; the value's name is the entry's name, its data is not used.
inline constexpr const char* kClaveEntradas = "HKEY_USERS\\.Default\\RemoteAccess\\Addresses";
// One subkey per installed modem, holding "Model", "LoggingPath" and "Logging".
inline constexpr const char* kClaveModems =
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Modem";
// The programs started with Windows; the meter's value is "Brivalon".
inline constexpr const char* kClaveArranque =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kValorArranque = "Brivalon";
// The key of the system's folders, where "MediaPath" names the sounds folder.
inline constexpr const char* kClaveVersion =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion";
// The modem driver's log when the modem names none.
inline constexpr const char* kRutaLogModemPorDefecto = "C:\\WINDOWS\\modemlog.txt";

// The dial-up entries: the value names of the entry key, in the registry's order.
class EntradasRegistro final : public FuenteEntradas {
public:
    explicit EntradasRegistro(std::shared_ptr<cQueryReg> registro);
    // nullopt when the key cannot be read; an empty list when it holds no value.
    std::optional<std::vector<std::string>> Entradas() override;
    std::string Origen() const override { return kClaveEntradas; }

private:
    std::shared_ptr<cQueryReg> reg_;
};

// The modems: the subkeys of the modem class key in their order, each with its "Model" text.
class ModemsRegistro final : public FuenteModems {
public:
    explicit ModemsRegistro(std::shared_ptr<cQueryReg> registro);
    // nullopt when the modem class key cannot be read; an empty list when it has no subkey.
    std::optional<std::vector<Modem>> Modems() override;
    // "LoggingPath" of the modem's key.
    std::string RutaLog(const std::string& clave) override;
    // Writes "LoggingPath" as text, creating the modem's key when it is missing.
    bool FijarRutaLog(const std::string& clave, const std::string& ruta) override;
    // Writes "Logging" as one byte 01 (REG_BINARY), which makes the driver keep its log.
    bool ActivarLog(const std::string& clave) override;
    std::string RutaLogPorDefecto() const override { return kRutaLogModemPorDefecto; }

private:
    std::string Clave(const std::string& clave) const;

    std::shared_ptr<cQueryReg> reg_;
};

// Start with Windows: the text value "Brivalon" of the Run key holds the executable's path
// (followed by the arguments, each in double quotes, when there are any).
class AutoarranqueRegistro final : public Autoarranque {
public:
    explicit AutoarranqueRegistro(std::shared_ptr<cQueryReg> registro);
    bool Fijar(const std::string& ejecutable,
               const std::vector<std::string>& argumentos = {}) override;
    // Deletes the value; true also when it or the Run key is missing.
    bool Quitar() override;
    // The value's text; nullopt when it is missing, empty or not text.
    std::optional<std::string> Actual() override;

private:
    std::shared_ptr<cQueryReg> reg_;
};

// The system's media folder, "MediaPath" of the CurrentVersion key; "" when it is missing.
std::string CarpetaMedios(cQueryReg& registro);

} // namespace brivalon
