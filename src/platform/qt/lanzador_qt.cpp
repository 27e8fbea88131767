#include "platform/qt/lanzador_qt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace brivalon {

bool LanzadorQt::Iniciar(const std::string& programa, const std::vector<std::string>& argumentos,
                         EstadoVentana estado, bool foco) {
    (void)estado; // hints only, see the class comment
    (void)foco;
    if (programa.empty()) return false;
    QStringList lista;
    lista.reserve(static_cast<qsizetype>(argumentos.size()));
    for (const std::string& a : argumentos) lista.append(QString::fromStdString(a));
    // startDetached reports a program that cannot be executed (missing, not executable).
    return QProcess::startDetached(QString::fromStdString(programa), lista);
}

bool LanzadorQt::AbrirUrl(const std::string& url) {
    const QString texto = QString::fromStdString(url).trimmed();
    if (texto.isEmpty()) return false;
    QUrl destino(texto, QUrl::StrictMode);
    // A bare "www.example.org" has no scheme: the user meant a web address.
    if (!destino.isValid() || destino.scheme().isEmpty()) destino = QUrl::fromUserInput(texto);
    if (!destino.isValid()) return false;
    return QDesktopServices::openUrl(destino);
}

bool LanzadorQt::AbrirAyuda(const std::string& archivo, const std::string& tema) {
    if (archivo.empty()) return false;
    const QFileInfo info(QString::fromStdString(archivo));
    const QString nombreTema = QString::fromStdString(tema);
    QUrl destino;
    if (info.isDir()) {
        const QDir carpeta(info.absoluteFilePath());
        QString pagina;
        if (!nombreTema.isEmpty()) {
            pagina = carpeta.filePath(nombreTema);
        } else {
            for (const char* indice : {"index.html", "index.htm"}) {
                if (carpeta.exists(indice)) {
                    pagina = carpeta.filePath(indice);
                    break;
                }
            }
        }
        if (pagina.isEmpty() || !QFileInfo(pagina).isFile()) return false;
        destino = QUrl::fromLocalFile(QFileInfo(pagina).absoluteFilePath());
    } else if (info.isFile()) {
        destino = QUrl::fromLocalFile(info.absoluteFilePath());
        // A topic means something inside an HTML page only; other viewers get the file alone.
        const QString tipo = info.suffix().toLower();
        if (!nombreTema.isEmpty() && (tipo == "html" || tipo == "htm")) {
            destino.setFragment(nombreTema);
        }
    } else {
        return false;
    }
    return QDesktopServices::openUrl(destino);
}

} // namespace brivalon
