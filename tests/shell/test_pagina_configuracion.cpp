// The "Configuracion" page: option and alert boxes into the settings, the alert times, the money
// limit box (digits only, grouped by thousands without changing the stored number), the taxes,
// the alert sound chosen and played, and the settings shown after the load.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTime>
#include <QTimeEdit>
#include <QtTest/QTest>

#include <functional>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bono.h"
#include "core/conexion.h"
#include "core/llamada.h"
#include "core/texto.h"
#include "monitor/medidor.h"
#include "platform/plataforma.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "shell/controles.h"
#include "ventanas/estado.h"
#include "shell/paginas/pagina_configuracion.h"
#include "shell/paginas.h"
#include "ventanas/tablas.h"
#include "support/controles_prueba.h"
#include "support/estado_prueba.h"

namespace brivalon {
namespace {

// Stands in for the real sound output: it plays nothing and keeps each requested path in call
// order, so a test can compare the whole list and also notice a sound played when none was
// expected.
class SonidoFalso : public Sonido {
public:
    void Reproducir(const std::string& archivo) override { tocados.push_back(archivo); }
    std::vector<std::string> tocados;
};

// One request to the file chooser, kept as the page passed it. SonidoElegidoYTocado fills these
// from its replacement dialog.
struct LlamadaDialogo {
    QString titulo, carpeta, filtro;
};

class PaginaConfiguracionPrueba : public ::testing::Test, public prueba::EstadoDePrueba {
protected:
    PaginaConfiguracionPrueba() {
        // Every save writes the settings file, as the main window does.
        al_guardar = [this] { SalvarAjustes(archivo(), ajustes, bono, diario); };
        paginas = ConstruirPaginas(&tab, estado, &sonido, &rearmes);
        pagina = paginas.configuracion;
    }

    template <class T> T* C(const char* nombre) { return Control<T>(&tab, nombre); }

    // What the settings file holds now, read back into fresh settings.
    Ajustes Guardados() {
        // The load goes into throwaway objects, so reading the file back cannot overwrite the
        // fixture's own settings, ledger or log. A value seen here therefore came from the file
        // and not from memory.
        Ajustes a;
        cBono b;
        colConexion d;
        CargarAjustes(archivo(), a, b, d, false);
        return a;
    }
    std::filesystem::path archivo() const { return carpeta / "Varibles.Dat"; }

    // Sends a press and then a release straight to the widget. sendEvent delivers at once and runs
    // the event filters, so the text can be checked on the next line without a shown window, real
    // focus or an event loop. It does not take ownership, which is why the events can live on the
    // stack.
    void Tecla(QWidget* w, int tecla, const QString& texto,
               Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QKeyEvent pulsada(QEvent::KeyPress, tecla, mod, texto);
        QApplication::sendEvent(w, &pulsada);
        QKeyEvent soltada(QEvent::KeyRelease, tecla, mod, texto);
        QApplication::sendEvent(w, &soltada);
    }
    // Delivers only the loss of focus, with the reason Tab gives. The application's focus does not
    // really move, so a test can "leave" the same box several times in a row.
    void SalirDe(QWidget* w) {
        QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &fuera);
    }

    QTabWidget tab;
    colConexion diario;
    Rearmes rearmes;
    SonidoFalso sonido;
    brivalon::Paginas paginas;
    PaginaConfiguracion* pagina = nullptr;
};

// ---- The money limit box ------------------------------------------------------------------

TEST_F(PaginaConfiguracionPrueba, ImporteAdmiteSoloCifrasYGuardaSinAgrupar) {
    auto* txt = C<QLineEdit>("txtImporte");
    ASSERT_NE(txt, nullptr);
    // Letters, blanks, signs and separators are dropped; the digits remain in order.
    const struct {
        int tecla;
        const char* texto;
    } kTeclas[] = {{Qt::Key_1, "1"},      {Qt::Key_A, "a"},     {Qt::Key_5, "5"},
                   {Qt::Key_Space, " "},  {Qt::Key_Minus, "-"}, {Qt::Key_0, "0"},
                   {Qt::Key_Period, "."}, {Qt::Key_Comma, ","}, {Qt::Key_0, "0"},
                   {Qt::Key_E, "E"}};
    for (const auto& k : kTeclas) Tecla(txt, k.tecla, QString::fromLatin1(k.texto));
    EXPECT_EQ(txt->text(), QStringLiteral("1500"));
    // Backspace removes the digit before the cursor, and one typed again comes back.
    Tecla(txt, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(txt->text(), QStringLiteral("150"));
    Tecla(txt, Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(txt->text(), QStringLiteral("1500"));
    EXPECT_EQ(ajustes.importe_limite, "") << "stored only when the box is left";

    rearmes.importe = false;
    SalirDe(txt);
    EXPECT_EQ(ajustes.importe_limite, "1500");
    EXPECT_EQ(txt->text(), QStringLiteral("1.500"));
    EXPECT_TRUE(rearmes.importe) << "leaving the box arms the money alert again";
    EXPECT_EQ(Guardados().importe_limite, "1500");

    // Leaving again with the grouped text shown keeps 1500 (not 1.5, as "." would read).
    const int antes = guardados;
    SalirDe(txt);
    EXPECT_EQ(ajustes.importe_limite, "1500");
    EXPECT_EQ(guardados, antes + 1);

    // A pasted text with other characters still stores its digits only.
    txt->setText(QStringLiteral("12x.345"));
    SalirDe(txt);
    EXPECT_EQ(ajustes.importe_limite, "12345");
    EXPECT_EQ(txt->text(), QStringLiteral("12.345"));
}

TEST_F(PaginaConfiguracionPrueba, FlechasDelImporteSiguenAlLimite) {
    auto* txt = C<QLineEdit>("txtImporte");
    auto* UpDown1 = C<QSpinBox>("UpDown1");
    ASSERT_NE(txt, nullptr);
    ASSERT_NE(UpDown1, nullptr);
    txt->setText(QStringLiteral("1500"));
    // Leaving stores 1500 and is what the arrows must start from. If the spin box kept a value of
    // its own, the step below would not give 1501.
    SalirDe(txt);
    // Has to come after SalirDe, because leaving the box already sets this flag. Cleared here, it
    // shows that the arrow step arms the alert by itself.
    rearmes.importe = false;
    // One step up from the limit just typed: 1501, stored plain and shown grouped.
    UpDown1->stepBy(1);
    EXPECT_EQ(ajustes.importe_limite, "1501");
    EXPECT_EQ(txt->text(), QStringLiteral("1.501"));
    EXPECT_TRUE(rearmes.importe);
    EXPECT_EQ(Guardados().importe_limite, "1501");
}

TEST(PaginaConfiguracionTeclas, SoloCifrasYTeclasQueNoEscriben) {
    const struct {
        int tecla;
        QString texto;
        Qt::KeyboardModifiers mod;
        bool admitida;
    } kCasos[] = {
        {Qt::Key_7, QStringLiteral("7"), Qt::NoModifier, true},
        {Qt::Key_X, QStringLiteral("x"), Qt::NoModifier, false},
        {Qt::Key_Period, QStringLiteral("."), Qt::NoModifier, false},
        {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, false},
        {Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier, true},
        {Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier, true},
        {Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier, true}, // the focus must move on
        {Qt::Key_Left, QString(), Qt::NoModifier, true},
        {Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier, true}, // paste
        // AltGr (Ctrl+Alt) types characters such as "@": dropped.
        {Qt::Key_At, QStringLiteral("@"), Qt::ControlModifier | Qt::AltModifier, false},
    };
    for (const auto& c : kCasos) {
        SCOPED_TRACE(c.texto.toStdString() + " key " + std::to_string(c.tecla));
        EXPECT_EQ(TeclaImporteAdmitida(c.tecla, c.texto, c.mod), c.admitida);
    }
}

// ---- The option and alert boxes -----------------------------------------------------------

TEST_F(PaginaConfiguracionPrueba, CadaCasillaCambiaSoloSuOpcion) {
    // Pointers to members let one loop drive every box: opcion is the setting the box owns, and
    // rearme is the alert flag it sets, or nullptr when it sets none.
    struct Caso {
        const char* nombre;
        bool Ajustes::*opcion;
        bool Rearmes::*rearme; // the alert that clicking the box arms again
    };
    const Caso kCasos[] = {
        {"Check7", &Ajustes::autoarranque, nullptr},
        {"Check8", &Ajustes::color_tarifa, nullptr},
        {"Check9", &Ajustes::mini_ventana, nullptr},
        {"Check10", &Ajustes::cargar_programas, nullptr},
        {"Check1", &Ajustes::sonido_conectar, nullptr},
        {"Check2", &Ajustes::sonido_acabar, nullptr},
        {"Check6", &Ajustes::aviso_hora, nullptr},
        {"Check3", &Ajustes::aviso_tiempo, &Rearmes::tiempo},
        {"Check4", &Ajustes::aviso_importe, &Rearmes::importe},
        {"Check5", &Ajustes::aviso_bono, &Rearmes::bono},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        auto* box = C<QCheckBox>(c.nombre);
        ASSERT_NE(box, nullptr);
        // Start from every option off and every alert fired.
        for (const Caso& o : kCasos) ajustes.*o.opcion = false;
        rearmes = Rearmes{false, false, false};
        {
            // Unticking without signals puts the box in a known state without running the page's
            // handler. The inner block ends the silence before the click, which must be heard.
            const QSignalBlocker b(box);
            box->setChecked(false);
        }
        const int antes = guardados;

        box->click();
        // Compares addresses: only the option in the clicked box's own row may be true. This works
        // because both loops take references into the same array; with copies the addresses would
        // never match.
        for (const Caso& o : kCasos) EXPECT_EQ(ajustes.*o.opcion, &o == &c) << o.nombre;
        EXPECT_EQ(Guardados().*c.opcion, true) << "saved at once";
        EXPECT_EQ(guardados, antes + 1);
        // For a box with a null rearme no flag equals it, so all three are expected to stay false.
        // For Check3, for example, only tiempo may become true.
        for (bool Rearmes::*r : {&Rearmes::tiempo, &Rearmes::importe, &Rearmes::bono})
            EXPECT_EQ(rearmes.*r, r == c.rearme);

        box->click();
        EXPECT_FALSE(ajustes.*c.opcion);
        EXPECT_EQ(Guardados().*c.opcion, false);
    }
}

TEST_F(PaginaConfiguracionPrueba, Check11NoCambiaNada) {
    auto* box = C<QCheckBox>("Check11");
    ASSERT_NE(box, nullptr);
    // The text form of all the settings is compared, so a change to any setting written there
    // would show, not just one of the known options.
    const std::string antes = TextoAjustes(ajustes, bono, diario);
    box->click();
    EXPECT_EQ(TextoAjustes(ajustes, bono, diario), antes);
    // Counted from the start of the test, so building the page must not save either.
    EXPECT_EQ(guardados, 0);
}

// ---- Times --------------------------------------------------------------------------------

TEST_F(PaginaConfiguracionPrueba, HorasYTiemposGuardados) {
    auto* hora3 = C<QTimeEdit>("hora3");
    ASSERT_NE(hora3, nullptr);
    hora3->setTime(QTime(14, 0, 0));
    // A time of day: zero day part, 14 h from midnight.
    EXPECT_EQ(ajustes.hora_aviso, FechaHora::Hora(14, 0, 0));
    // Fails if the page stored today's date along with the time, which the hour alone would not
    // reveal.
    EXPECT_EQ(ajustes.hora_aviso.Fecha(), FechaHora());
    EXPECT_EQ(Guardados().hora_aviso, FechaHora::Hora(14, 0, 0));

    // The time limit and the bono threshold are durations: past 23:59:59 too, set with the
    // arrows on the part under the cursor or by typing.
    const struct {
        const char* nombre;
        cTiempo Ajustes::*valor;
        bool Rearmes::*rearme;
    } kControles[] = {
        {"tiempo1", &Ajustes::tiempo_limite, &Rearmes::tiempo},
        {"tiempo2", &Ajustes::umbral_bono, &Rearmes::bono},
    };
    for (const auto& t : kControles) {
        SCOPED_TRACE(t.nombre);
        auto* control = C<EditorTiempo>(t.nombre);
        ASSERT_NE(control, nullptr);
        // The line edit inside the editor. The steps need it to type text and to place the cursor,
        // which decides whether an arrow step changes hours or seconds.
        auto* linea = control->findChild<QLineEdit*>();
        ASSERT_NE(linea, nullptr);
        // The steps form a chain, each starting from the value the last one left, so their order
        // matters. From 109:59:59, 80 hours down gives 29:59:59, and one second up carries through
        // seconds and minutes to 30:00:00.
        const struct {
            const char* accion;
            std::function<void()> hacer;
            const char* texto;
        } kPasos[] = {
            {"escrito", [&] { linea->setText(""); QTest::keyClicks(linea, "00:30:00"); },
             "00:30:00"},
            {"una hora arriba", [&] { linea->setCursorPosition(1); control->stepBy(1); },
             "01:30:00"},
            {"segundos", [&] { linea->setCursorPosition(7); control->stepBy(5); }, "01:30:05"},
            {"más de un día", [&] { linea->setText(""); QTest::keyClicks(linea, "109:59:59"); },
             "109:59:59"},
            {"pasa de las 24 horas",
             [&] { linea->setCursorPosition(1); control->stepBy(-80); }, "29:59:59"},
            {"un segundo más", [&] { linea->setCursorPosition(8); control->stepBy(1); },
             "30:00:00"},
        };
        for (const auto& p : kPasos) {
            SCOPED_TRACE(p.accion);
            // Cleared before every step, so each one has to arm the alert itself and cannot pass
            // on a flag left by the step before.
            rearmes = Rearmes{false, false, false};
            p.hacer();
            EXPECT_EQ((ajustes.*t.valor).Valor(), p.texto);
            EXPECT_EQ((Guardados().*t.valor).Valor(), p.texto);
            EXPECT_TRUE(rearmes.*t.rearme) << "changing the limit arms its alert again";
            EXPECT_FALSE(rearmes.importe);
        }
        // A text that is no duration changes nothing, and leaving shows the value again.
        linea->setText("");
        // 75 minutes is out of range, so the stored value stays at the 30:00:00 reached by the
        // last step.
        QTest::keyClicks(linea, "30:75:00");
        EXPECT_EQ((ajustes.*t.valor).Valor(), "30:00:00");
        // Emitting the signal takes the place of really leaving the editor. The rejected text must
        // then give way to the stored value.
        emit control->editingFinished();
        EXPECT_EQ(linea->text(), "30:00:00");
    }
}

// ---- Taxes --------------------------------------------------------------------------------

TEST_F(PaginaConfiguracionPrueba, ImpuestosGuardados) {
    auto* txtImpuestos = C<QSpinBox>("txtImpuestos");
    auto* chkImpuestos = C<QCheckBox>("chkImpuestos");
    ASSERT_NE(txtImpuestos, nullptr);
    ASSERT_NE(chkImpuestos, nullptr);
    // A stored fraction shows rounded (16.6 as 17) and stays as it was until a change.
    ajustes.impuestos = 16.6f;
    paginas.tarifas->MostrarImpuestos();
    EXPECT_EQ(txtImpuestos->value(), 17);
    EXPECT_FLOAT_EQ(ajustes.impuestos, 16.6f);

    txtImpuestos->setValue(21);
    EXPECT_FLOAT_EQ(ajustes.impuestos, 21.0f);
    EXPECT_FLOAT_EQ(Guardados().impuestos, 21.0f);
    EXPECT_FALSE(Guardados().con_impuestos);

    chkImpuestos->click();
    EXPECT_TRUE(ajustes.con_impuestos);
    EXPECT_TRUE(Guardados().con_impuestos);
    chkImpuestos->click();
    EXPECT_FALSE(Guardados().con_impuestos);
}

// ---- The alert sound ----------------------------------------------------------------------

TEST_F(PaginaConfiguracionPrueba, SonidoElegidoYTocado) {
    std::vector<LlamadaDialogo> pedidos;
    QString respuesta = QStringLiteral("/musica/avisos/campana.wav");
    // Replaces the file dialog, so no modal window stops the test. respuesta is captured by
    // reference, so changing it later changes the next answer.
    pagina->FijarDialogoArchivo(
        [&](QWidget*, const QString& titulo, const QString& carpeta_, const QString& filtro) {
            pedidos.push_back({titulo, carpeta_, filtro});
            return respuesta;
        });
    auto* cmdLoadSonido = C<QPushButton>("cmdLoadSonido");
    auto* cmdSonido = C<QPushButton>("cmdSonido");
    ASSERT_NE(cmdLoadSonido, nullptr);
    ASSERT_NE(cmdSonido, nullptr);

    cmdLoadSonido->click();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].titulo, QStringLiteral("Seleccione un archivo de sonido"));
    EXPECT_EQ(pedidos[0].carpeta, QString::fromStdString(CarpetaMedios().string()));
    EXPECT_TRUE(pedidos[0].filtro.contains(QStringLiteral("*.wav")));
    EXPECT_EQ(ajustes.sonido, "/musica/avisos/campana.wav");
    EXPECT_EQ(Guardados().sonido, "/musica/avisos/campana.wav");

    // Cancelled: the sound stays, nothing is saved.
    respuesta.clear();
    const int antes = guardados;
    cmdLoadSonido->click();
    // The second request shows that the dialog was really asked for again, so the unchanged sound
    // and save count come from its empty answer.
    EXPECT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(ajustes.sonido, "/musica/avisos/campana.wav");
    EXPECT_EQ(guardados, antes);

    cmdSonido->click();
    // Comparing the whole list also proves that choosing a file plays nothing; only cmdSonido
    // does.
    EXPECT_EQ(sonido.tocados, std::vector<std::string>{"/musica/avisos/campana.wav"});
}

// The first folder is used if it exists, otherwise the second. "casa" is never created here, so
// the fallback is returned without needing to exist.
TEST(PaginaConfiguracionMedios, CarpetaDeSonidosOLaCasa) {
    prueba::CarpetaTemporal tmp;
    std::filesystem::create_directory(tmp / "sounds");
    EXPECT_EQ(CarpetaMedios(tmp / "sounds", tmp / "casa"), tmp / "sounds");
    EXPECT_EQ(CarpetaMedios(tmp / "no-hay", tmp / "casa"), tmp / "casa");
}

// ---- Settings shown after the load --------------------------------------------------------

TEST_F(PaginaConfiguracionPrueba, MostrarAjustesEnLosControles) {
    ajustes.autoarranque = false;
    ajustes.color_tarifa = true;
    ajustes.sonido_acabar = true;
    ajustes.aviso_importe = true;
    ajustes.hora_aviso = FechaHora::Hora(22, 15, 30);
    ajustes.tiempo_limite.Valor("30:00:00"); // more than a day's hours
    ajustes.umbral_bono.Valor("02:00:00");
    ajustes.impuestos = 16;
    ajustes.con_impuestos = true;
    bono.DiaFactura(15);
    bono.perFactura(2); // odd-month bills
    ajustes.importe_limite = "1500";
    const std::string antes = TextoAjustes(ajustes, bono, diario);

    // What the main window shows at its load; the taxes sit on the "Tarifas" page and the
    // billing day and cycle on the "Descuentos" page, each page showing its own.
    pagina->MostrarAjustes();
    paginas.tarifas->MostrarImpuestos();
    paginas.descuentos->MostrarFacturacion();

    const struct {
        const char* nombre;
        bool marcada;
    } kCasillas[] = {{"Check7", false},  {"Check8", true},      {"Check9", false},
                     {"Check10", false}, {"Check1", false},     {"Check2", true},
                     {"Check6", false},  {"Check3", false},     {"Check4", true},
                     {"Check5", false},  {"chkImpuestos", true}};
    for (const auto& c : kCasillas) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NE(C<QCheckBox>(c.nombre), nullptr);
        EXPECT_EQ(C<QCheckBox>(c.nombre)->isChecked(), c.marcada);
    }
    EXPECT_EQ(C<QTimeEdit>("hora3")->time(), QTime(22, 15, 30));
    EXPECT_EQ(C<EditorTiempo>("tiempo1")->text(), "30:00:00");
    EXPECT_EQ(C<EditorTiempo>("tiempo2")->text(), "02:00:00");
    EXPECT_EQ(C<QLineEdit>("txtImporte")->text(), QStringLiteral("1.500"));
    EXPECT_EQ(C<QSpinBox>("txtImpuestos")->value(), 16);
    EXPECT_EQ(C<QSpinBox>("tsp1")->value(), 15);
    // The list's entries are 0 "Mensual", 1 "Par Bimensual", 2 "Impar Bimensual", 3
    // "Trimestral"; the ledger's cycle 2 is the odd-month one.
    EXPECT_EQ(C<QComboBox>("cmbFac")->currentText(), QStringLiteral("Impar Bimensual"));

    // Showing stores and saves nothing.
    EXPECT_EQ(guardados, 0);
    EXPECT_EQ(TextoAjustes(ajustes, bono, diario), antes);
}

TEST_F(PaginaConfiguracionPrueba, ImporteMostradoConMiles) {
    // "##,###": groups of three from the right with "."; zero and empty show nothing.
    const struct {
        const char* guardado;
        const char* mostrado;
    } kCasos[] = {{"1500", "1.500"},   {"999", "999"}, {"1234567", "1.234.567"},
                  {"", ""},            {"0", ""},      {"100000", "100.000"},
                  {"1.500", "1.500"},  {"1,500", "1.500"}, // stored grouped: whole units
                  {"12.345.678", "12.345.678"}};
    for (const auto& c : kCasos) {
        SCOPED_TRACE(c.guardado);
        ajustes.importe_limite = c.guardado;
        pagina->MostrarAjustes();
        EXPECT_EQ(C<QLineEdit>("txtImporte")->text().toStdString(), c.mostrado);
        // Showing must not tidy up the stored text: "1,500" is displayed as "1.500" but stays
        // "1,500" until the box is left.
        EXPECT_EQ(ajustes.importe_limite, c.guardado);
        // Leaving the box untouched stores the same number back.
        SalirDe(C<QLineEdit>("txtImporte"));
        // Compared as amounts because the text may change on leaving: "1.500" is stored back
        // without its point. "0" shows an empty box, and what is stored from that must still read
        // as the same limit.
        EXPECT_EQ(LimiteImporte(ajustes.importe_limite), LimiteImporte(c.guardado));
    }
}

} // namespace
} // namespace brivalon
