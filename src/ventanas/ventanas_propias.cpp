#include "ventanas/ventanas_propias.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QShortcut>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

namespace brivalon {

namespace {

constexpr const char* kConEscape = "brivalon_escape";
constexpr const char* kMarcada = "brivalon_encima";

void FijarEncima(QWidget* w, bool encima) {
    QWindow* v = w->windowHandle();
    if (!v) return;
    Qt::WindowFlags f = v->flags();
    if (f.testFlag(Qt::WindowStaysOnTopHint) == encima) return;
    f.setFlag(Qt::WindowStaysOnTopHint, encima);
    // On the native window only: the widget keeps its own flags, and changing them would
    // recreate the window.
    v->setFlags(f);
}

} // namespace

bool CargarTraducciones(QCoreApplication& aplicacion) {
    static const QString kNombre = QStringLiteral("brivalon-qtbase-es");
    if (aplicacion.findChild<QTranslator*>(kNombre, Qt::FindDirectChildrenOnly)) return true;
    auto* traductor = new QTranslator(&aplicacion);
    traductor->setObjectName(kNombre);
    // The program speaks Spanish whatever the user's locale, so Qt's standard texts do too.
    if (!traductor->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traductor;
        return false;
    }
    QCoreApplication::installTranslator(traductor);
    return true;
}

VentanasPropias::VentanasPropias(QWidget* principal, std::function<bool(QWidget*)> propia,
                                 std::function<bool()> encima)
    : QObject(principal), principal_(principal), propia_(std::move(propia)),
      encima_(std::move(encima)) {
    qApp->installEventFilter(this);
}

VentanasPropias::~VentanasPropias() {
    qApp->removeEventFilter(this);
}

bool VentanasPropias::Encima(const QWidget* w) {
    const QWindow* v = w->windowHandle();
    return v ? v->flags().testFlag(Qt::WindowStaysOnTopHint)
             : w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void VentanasPropias::Preparar(QWidget* w) {
    if (w == principal_ || !propia_(w)) return;
    if (!qobject_cast<QDialog*>(w) && !w->property(kConEscape).toBool()) {
        w->setProperty(kConEscape, true);
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), w);
        esc->setContext(Qt::WindowShortcut);
        connect(esc, &QShortcut::activated, w, &QWidget::close);
    }
    // A window with an on-top hint of its own (the mini window) keeps it.
    const bool propio = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (propio) return;
    const bool encima = encima_();
    if (encima || w->property(kMarcada).toBool()) {
        w->setProperty(kMarcada, encima);
        FijarEncima(w, encima);
    }
}

void VentanasPropias::Aplicar() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) Preparar(w);
}

bool VentanasPropias::eventFilter(QObject* objeto, QEvent* e) {
    // Show reaches a window after its native window exists and before it is mapped.
    if (e->type() == QEvent::Show && objeto->isWidgetType()) {
        auto* w = static_cast<QWidget*>(objeto);
        if (w->isWindow()) Preparar(w);
    }
    return false;
}

} // namespace brivalon
