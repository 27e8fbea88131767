/*
 * Hands programs, addresses and help pages over to the desktop, and keeps no state between calls.
 * Both ways of opening help first turn the file and topic into a local file address through the
 * same helper, so they accept and refuse the same pages. They differ in what follows: one leaves
 * the page to Qt, the other runs the opener as a child process and reports its end through a
 * callback.
 */
#include "platform/qt/lanzador_qt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace brivalon {

// True tells only that the program was started; it then runs on its own and its exit code never
// comes back here.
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

namespace {

// The address of the help page: see AbrirAyuda. Invalid when there is none.
QUrl DestinoAyuda(const std::string& archivo, const std::string& tema) {
    if (archivo.empty()) return {};
    const QFileInfo info(QString::fromStdString(archivo));
    const QString nombreTema = QString::fromStdString(tema);
    QUrl destino;
    if (info.isDir()) {
        const QDir carpeta(info.absoluteFilePath());
        QString pagina;
        if (!nombreTema.isEmpty()) {
            pagina = carpeta.filePath(nombreTema);
        } else {
            // The order matters: with both files in the folder, index.html wins.
            for (const char* indice : {"index.html", "index.htm"}) {
                if (carpeta.exists(indice)) {
                    pagina = carpeta.filePath(indice);
                    break;
                }
            }
        }
        // An empty page means that no index was found. A topic is used as a file name as it
        // stands, so "uso" does not find "uso.html".
        if (pagina.isEmpty() || !QFileInfo(pagina).isFile()) return {};
        destino = QUrl::fromLocalFile(QFileInfo(pagina).absoluteFilePath());
    } else if (info.isFile()) {
        destino = QUrl::fromLocalFile(info.absoluteFilePath());
        // A topic means something inside an HTML page only; other viewers get the file alone.
        const QString tipo = info.suffix().toLower();
        if (!nombreTema.isEmpty() && (tipo == "html" || tipo == "htm")) {
            destino.setFragment(nombreTema);
        }
    } else {
        return {};
    }
    return destino;
}

} // namespace

bool LanzadorQt::AbrirAyuda(const std::string& archivo, const std::string& tema) {
    const QUrl destino = DestinoAyuda(archivo, tema);
    if (!destino.isValid()) return false;
    return QDesktopServices::openUrl(destino);
}

bool LanzadorQt::AbrirAyudaVigilada(const std::string& archivo, const std::string& tema,
                                    std::function<void(const std::string&)> al_terminar) {
    const QString abridor = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Without it, nothing tells how the page was opened.
    if (abridor.isEmpty())
        return Lanzador::AbrirAyudaVigilada(archivo, tema, std::move(al_terminar));
    const QUrl destino = DestinoAyuda(archivo, tema);
    if (!destino.isValid()) return false;
    // It has no parent, so it outlives this call; whichever handler below sees its end must
    // release it.
    auto* proceso = new QProcess;
    proceso->setProgram(abridor);
    proceso->setArguments({destino.toString()});
    proceso->setStandardOutputFile(QProcess::nullDevice());
    proceso->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(proceso, &QProcess::finished, proceso,
                     [proceso, al_terminar](int codigo, QProcess::ExitStatus estado) {
                         // Deletion waits for the event loop, because the process is still
                         // emitting the signal that runs this handler.
                         proceso->deleteLater();
                         if (!al_terminar) return;
                         if (estado != QProcess::NormalExit)
                             al_terminar("el visor de ayuda del escritorio (xdg-open) se ha "
                                         "interrumpido");
                         else if (codigo != 0)
                             al_terminar("el escritorio no tiene un visor que la muestre "
                                         "(xdg-open ha terminado con el código " +
                                         std::to_string(codigo) + ")");
                         else
                             al_terminar({});
                     });
    QObject::connect(proceso, &QProcess::errorOccurred, proceso,
                     [proceso, al_terminar](QProcess::ProcessError error) {
                         // A crash raises this signal as well as finished. Only a failed start has
                         // no finished signal, so handling just that case keeps the callback to
                         // one call.
                         if (error != QProcess::FailedToStart) return;
                         proceso->deleteLater();
                         if (al_terminar)
                             al_terminar("no se ha podido iniciar el visor de ayuda del "
                                         "escritorio (xdg-open)");
                     });
    proceso->start();
    // True means the page exists and the opener was asked to start; how that went reaches only the
    // callback, where an empty text means success.
    return true;
}

} // namespace brivalon
