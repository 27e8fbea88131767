#pragma once
// Start at login on a desktop that follows the XDG autostart convention: the Desktop Entry
// `<config>/autostart/brivalon.desktop`, whose Exec line starts the meter.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/plataforma.h"

namespace brivalon {

class AutoarranqueXdg final : public Autoarranque {
public:
    // The user's configuration folder; empty for the standard one (CarpetaConfiguracion).
    explicit AutoarranqueXdg(std::filesystem::path configuracion = {});

    // Writes the entry atomically, creating the missing folders (private to the user): the Exec
    // line starts the executable with the arguments, TryExec names the executable. False when
    // it cannot be written, or when the path or an argument holds characters that a desktop
    // entry cannot carry (control characters other than tab, line feed and carriage return;
    // bytes that are not UTF-8).
    bool Fijar(const std::string& ejecutable,
               const std::vector<std::string>& argumentos = {}) override;
    // Removes the entry; true also when there is none.
    bool Quitar() override;
    // The program the entry's Exec line starts, its quoting undone; nullopt when there is no
    // entry, when it has no Exec line that can be read, or when it is switched off (Hidden=true
    // or X-GNOME-Autostart-enabled=false).
    std::optional<std::string> Actual() override;

    const std::filesystem::path& Archivo() const { return archivo_; }

private:
    std::filesystem::path archivo_;
};

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config (the home of the user's
// account when HOME is not set).
std::filesystem::path CarpetaConfiguracion();

} // namespace brivalon
