#pragma once
// Starting programs, opening addresses and the help through Qt.

#include <string>
#include <vector>

#include "platform/plataforma.h"

namespace brivalon {

// Programs start detached (QProcess::startDetached, one argument each, no shell); a program
// named without a folder is looked up in PATH. The window state and focus are only hints: the
// desktops that the meter runs on have no general way to ask a new program for a minimised or
// unfocused window, so they are not passed on. Addresses and the help go to the desktop's
// handlers through QDesktopServices (a handler set with QDesktopServices::setUrlHandler sees
// exactly the address that would be opened).
class LanzadorQt final : public Lanzador {
public:
    bool Iniciar(const std::string& programa, const std::vector<std::string>& argumentos,
                 EstadoVentana estado, bool foco) override;
    // A web address ("http://...", also "www.example.org") or a mail address ("mailto:...").
    bool AbrirUrl(const std::string& url) override;
    // `archivo` is a folder of HTML pages, opened at the page `tema` ("index.html" when `tema` is
    // empty), or one file, opened as it is; an HTML file gets `tema` as its fragment. False when
    // the file or page does not exist.
    bool AbrirAyuda(const std::string& archivo, const std::string& tema) override;
    // Where the desktop's opener xdg-open is in PATH, it is run and watched: an exit code other
    // than 0 is reported, as is an opener that cannot start. Elsewhere as the Lanzador's.
    bool AbrirAyudaVigilada(const std::string& archivo, const std::string& tema,
                            std::function<void(const std::string& problema)> al_terminar) override;
};

} // namespace brivalon
