/*
 * Answers the platform's questions about dial-up entries, modems and start at login by reading and
 * writing registry values. The classes share ownership of the access object they are given, which
 * must not be null, and cache nothing, so each call asks it again. The `clave` that Modems puts in
 * a modem is what the log methods take back to reach the same subkey.
 */
#include "platform/fuentes_registro.h"

#include <utility>

namespace brivalon {

EntradasRegistro::EntradasRegistro(std::shared_ptr<cQueryReg> registro)
    : reg_(std::move(registro)) {}

std::optional<std::vector<std::string>> EntradasRegistro::Entradas() {
    std::vector<std::string> lista;
    if (!reg_->EnumValues(lista, kClaveEntradas)) return std::nullopt;
    // Name and data pairs from index 1: the names stand at 1, 3, 5...
    std::vector<std::string> nombres;
    // A listing of five elements gives the names at 1 and 3; one without pairs gives an empty
    // list, not nullopt.
    for (size_t i = 1; i < lista.size(); i += 2) nombres.push_back(std::move(lista[i]));
    return nombres;
}

ModemsRegistro::ModemsRegistro(std::shared_ptr<cQueryReg> registro) : reg_(std::move(registro)) {}

std::string ModemsRegistro::Clave(const std::string& clave) const {
    // For "0000" the result is kClaveModems followed by "\0000".
    return std::string(kClaveModems) + "\\" + clave;
}

std::optional<std::vector<Modem>> ModemsRegistro::Modems() {
    std::vector<std::string> claves;
    if (!reg_->EnumKeys(claves, kClaveModems)) return std::nullopt;
    std::vector<Modem> modems;
    // Index 0 of the listing is blank; the subkeys stand at 1..n.
    for (size_t i = 1; i < claves.size(); ++i) {
        Modem m;
        // The model must be read before the next line moves the subkey's name out of `claves`.
        m.modelo = reg_->GetRegString(Clave(claves[i]), "Model");
        m.clave = std::move(claves[i]);
        modems.push_back(std::move(m));
    }
    return modems;
}

std::string ModemsRegistro::RutaLog(const std::string& clave) {
    return reg_->GetRegString(Clave(clave), "LoggingPath");
}

bool ModemsRegistro::FijarRutaLog(const std::string& clave, const std::string& ruta) {
    return reg_->SetReg(Clave(clave), "LoggingPath", Variante(ruta), kHkeyCurrentUser, kRegSz,
                        true) == kRegExito;
}

bool ModemsRegistro::ActivarLog(const std::string& clave) {
    return reg_->SetReg(Clave(clave), "Logging", Variante(int64_t{1}), kHkeyCurrentUser, kRegBinary,
                        true) == kRegExito;
}

AutoarranqueRegistro::AutoarranqueRegistro(std::shared_ptr<cQueryReg> registro)
    : reg_(std::move(registro)) {}

bool AutoarranqueRegistro::Fijar(const std::string& ejecutable,
                                 const std::vector<std::string>& argumentos) {
    std::string orden = ejecutable;
    for (const std::string& a : argumentos) orden += " \"" + a + "\"";
    return reg_->SetReg(kClaveArranque, kValorArranque, Variante(orden)) == kRegExito;
}

bool AutoarranqueRegistro::Quitar() {
    const int32_t res = reg_->DeleteKey(kClaveArranque, kValorArranque);
    // A missing value, or a missing Run key, is already what was asked for.
    return res == kRegExito || res == kRegNoEncontrado;
}

std::optional<std::string> AutoarranqueRegistro::Actual() {
    // The whole text comes back, so any arguments Fijar appended are part of it.
    std::string ruta = reg_->GetRegString(kClaveArranque, kValorArranque);
    if (ruta.empty()) return std::nullopt;
    return ruta;
}

std::string CarpetaMedios(cQueryReg& registro) {
    return registro.GetRegString(kClaveVersion, "MediaPath");
}

} // namespace brivalon
