// The archive wizard: its pages, captions and buttons for every action, what each finish does to
// the register and the main window, the file chooser, and the index kept across openings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QTest>

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/bono.h"
#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/llamada.h"
#include "core/reloj.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
#include "support/estado_prueba.h"
#include "support/tabla_prueba.h"
#include "tools/copias.h"
#include "tools/farchivo.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::F;
using prueba::H;

void Anadir(Log& log, FechaHora dia, const char* conexion) {
    log.AnadirItem(dia, H(10, 0), "00:01:00", "5", 0, "Metropolitana", conexion, "", 0, 1, 1);
}

class FArchivoTest : public ::testing::Test, public prueba::EstadoDePrueba {
protected:
    FArchivoTest() : EstadoDePrueba(F(2026, 12, 16), F(2026, 12, 20)), anterior(CarpetaDatos()) {
        FijarCarpetaDatos(carpeta.Ruta());
        FijarReloj([] { return F(2026, 12, 20, 12, 0, 0); });
        // Bills every two months, in even months, on the 15th.
        bono.DiaFactura(15);
        bono.perFactura(1);
        Anadir(log, F(2026, 10, 3), "oct");
        Anadir(log, F(2026, 11, 20), "nov");
        Anadir(log, F(2026, 12, 18), "dic");
    }
    ~FArchivoTest() override {
        w.reset();
        FijarReloj({});
        FijarCarpetaDatos(anterior);
    }

    fArchivo& Abrir() {
        w = std::make_unique<fArchivo>(estado);
        w->ir_a_llamada = [this] { ++paginas0; };
        return *w;
    }
    template <class T> T* C(const char* nombre) const {
        auto* c = w->findChild<T*>(QString::fromUtf8(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    QPushButton* B(const char* nombre) const { return C<QPushButton>(nombre); }
    // The one panel that shows.
    std::string Pagina() const {
        std::string r;
        for (const char* p : {"Picture2", "Picture3", "Picture4", "Picture5", "Picture6",
                              "Picture7", "Picture8", "Picture9"})
            if (!C<QWidget>(p)->isHidden()) r += r.empty() ? p : std::string("+") + p;
        return r;
    }
    void Click(const char* boton) { B(boton)->click(); }
    // The wizard from its opening to "Recuperar otros y sustituir los actuales" with that copy,
    // finished.
    void RecuperarSustituyendo(const char* copia) {
        Abrir();
        Accion(1);
        Click("cmdSiguiente");
        C<QRadioButton>("Option3")->click();
        Click("cmdSiguiente");
        w->ElegirArchivo(copia);
        Click("cmdFinalizar");
    }
    void Accion(int a) { w->ElegirAccion(a); }
    void EscribirCopia(const std::string& nombre, const Log& l) {
        fs::create_directories(CarpetaCopias());
        EscribirAtomico(CarpetaCopias() / nombre, TextoCopia(l, F(1900, 1, 1), F(2100, 1, 1)));
    }
    std::vector<std::string> Conexiones() const {
        std::vector<std::string> r;
        for (int i = 0; i < log.Count(); ++i) r.push_back(log.Conexion(i));
        return r;
    }

    fs::path anterior;
    int paginas0 = 0;
    std::unique_ptr<fArchivo> w;
};

TEST_F(FArchivoTest, OpeningShowsTheFirstPageAndSelectsTheDefaultOptions) {
    ASSERT_FALSE(fs::exists(CarpetaCopias()));
    Abrir();
    EXPECT_TRUE(fs::is_directory(CarpetaCopias()));
    EXPECT_EQ(Pagina(), "Picture2");
    EXPECT_EQ(w->Logo().Caption(), "Paso 1");
    EXPECT_EQ(w->Logo().StartColor(), QColor(0, 0, 128));
    EXPECT_EQ(w->Logo().EndColor(), QColor(128, 255, 255));
    for (const char* b : {"cmdAtras", "cmdSiguiente", "cmdFinalizar"})
        EXPECT_FALSE(B(b)->isEnabled()) << b;
    for (const char* o : {"Option4", "Option6", "Option8", "Option1"})
        EXPECT_TRUE(C<QRadioButton>(o)->isChecked()) << o;
    EXPECT_TRUE(w->BorrarAlArchivar());
    EXPECT_EQ(w->Accion(), -1);
    // All data: first call's day to today.
    EXPECT_EQ(C<QLabel>("lDesde")->text(), "03/10/2026");
    EXPECT_EQ(C<QLabel>("lHasta")->text(), "20/12/2026");
    auto* m = C<QTableView>("Grid1")->model();
    ASSERT_EQ(m->columnCount(), 10);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Dia");
    EXPECT_EQ(m->headerData(9, Qt::Horizontal).toString(), "Kbs Enviados");
    EXPECT_EQ(C<QListWidget>("lAccion")->count(), 4);
}

TEST_F(FArchivoTest, StepTableOfEveryAction) {
    // A copy the chooser can select.
    EscribirCopia("Copia000.CPR", log);
    enum Op { Sig, Atr, Sel, Op3, Op5, Op6 };
    struct Paso {
        Op op;
        const char* pagina;
        const char* caption;
        int paso;
        bool sig, atr, fin;
    };
    const struct {
        int accion;
        std::vector<Paso> pasos;
    } casos[] = {
        {0,
         {{Sig, "Picture9", "Paso 2 de 4", 2, true, true, false},
          {Sig, "Picture3", "Paso 3 de 4", 3, true, true, false},
          {Sig, "Picture4", "Paso 4 de 4", 4, false, true, true},
          {Atr, "Picture3", "Paso 3 de 4", 3, true, true, false},
          {Atr, "Picture9", "Paso 2 de 4", 2, true, true, false},
          {Atr, "Picture2", "Paso 1 de 4", 1, true, false, false}}},
        {1, // recover without saving
         {{Sig, "Picture5", "Paso 2 de 3", 2, true, true, false},
          {Op3, "Picture5", "Paso 2 de 3", 2, true, true, false},
          {Sig, "Picture6", "Paso 3 de 3", 3, false, true, false},
          {Sel, "Picture6", "Paso 3 de 3", 3, false, true, true},
          {Atr, "Picture5", "Paso 2 de 3", 2, true, true, false},
          {Atr, "Picture2", "Paso 1 de 3", 1, true, false, false}}},
        {1, // recover saving first: the naming page is step 4, between 2 and 3
         {{Sig, "Picture5", "Paso 2 de 3", 2, true, true, false},
          {Sig, "Picture3", "Paso 2", 4, true, true, false},
          {Atr, "Picture5", "Paso 2 de 3", 2, true, true, false},
          {Sig, "Picture3", "Paso 2", 4, true, true, false},
          {Sig, "Picture6", "Paso 3 de 3", 3, false, true, false},
          {Atr, "Picture5", "Paso 2 de 3", 2, true, true, false}}},
        {2,
         {{Sig, "Picture6", "Paso 2 de 3", 2, false, true, false},
          {Sel, "Picture6", "Paso 2 de 3", 2, true, true, false},
          {Sig, "Picture7", "Paso 3 de 3", 3, false, true, true},
          {Atr, "Picture6", "Paso 2 de 3", 2, true, true, false},
          {Atr, "Picture2", "Paso 1 de 3", 1, true, false, false}}},
        {3,
         {{Sig, "Picture6", "Paso 2 de 3", 2, false, true, false},
          {Sel, "Picture6", "Paso 2 de 3", 2, true, true, false},
          {Sig, "Picture8", "Paso 3 de 3", 3, false, true, false},
          {Op5, "Picture8", "Paso 3 de 3", 3, false, true, true},
          {Op6, "Picture8", "Paso 3 de 3", 3, false, true, false},
          {Atr, "Picture6", "Paso 2 de 3", 2, true, true, false},
          {Atr, "Picture2", "Paso 1 de 3", 1, false, false, false}}},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE("case " + std::to_string(n++));
        Abrir();
        Accion(c.accion);
        EXPECT_TRUE(B("cmdSiguiente")->isEnabled());
        int k = 0;
        for (const Paso& p : c.pasos) {
            SCOPED_TRACE("step " + std::to_string(k++));
            switch (p.op) {
            case Sig:
                Click("cmdSiguiente");
                break;
            case Atr:
                Click("cmdAtras");
                break;
            case Sel:
                w->ElegirArchivo("Copia000.CPR");
                break;
            case Op3:
                C<QRadioButton>("Option3")->click();
                break;
            case Op5:
                C<QRadioButton>("Option5")->click();
                break;
            case Op6:
                C<QRadioButton>("Option6")->click();
                break;
            }
            EXPECT_EQ(Pagina(), p.pagina);
            EXPECT_EQ(w->Logo().Caption().toStdString(), p.caption);
            EXPECT_EQ(w->Paso(), p.paso);
            EXPECT_EQ(B("cmdSiguiente")->isEnabled(), p.sig);
            EXPECT_EQ(B("cmdAtras")->isEnabled(), p.atr);
            EXPECT_EQ(B("cmdFinalizar")->isEnabled(), p.fin);
        }
        w.reset();
    }
    EXPECT_TRUE(mensajes.empty());
}

TEST_F(FArchivoTest, ArchiveAllAndDeleteRefreshesTheMainWindow) {
    Anadir(log, F(2026, 12, 24), "futura"); // after today: outside "all data"
    Abrir();
    Accion(0);
    Click("cmdSiguiente");
    Click("cmdSiguiente");
    EXPECT_EQ(C<QLineEdit>("txtNombre")->text(), "Copia000.CPR");
    C<QLineEdit>("txtDescripcion")->setText("Todo \"2026\"");
    Click("cmdSiguiente");
    Click("cmdFinalizar");
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(Conexiones(), std::vector<std::string>{"futura"});
    Log copia;
    ASSERT_TRUE(RecuperarCopia(CarpetaCopias(), "Copia000.CPR", copia).completa);
    EXPECT_EQ(copia.Count(), 3);
    // The main window: from the first call left to today, page 0.
    EXPECT_EQ(ini, F(2026, 12, 24));
    EXPECT_EQ(fin, F(2026, 12, 20));
    ASSERT_EQ(rellenos.size(), 1u);
    EXPECT_EQ(rellenos[0].desde, ini);
    EXPECT_EQ(rellenos[0].hasta, fin);
    EXPECT_EQ(paginas0, 1);
    // What was done is said, without waiting.
    EXPECT_EQ(notificaciones,
              std::vector<QString>{"Los datos se han archivado en la copia «Copia000.CPR» y se han "
                                   "borrado del registro."});
    // The index was written when the window closed, description intact.
    EXPECT_EQ(CargarIndice(CarpetaCopias()),
              (std::vector<EntradaIndice>{{"Copia000.CPR", "Todo \"2026\""}}));
}

// The wizard's lists from the keyboard: the arrows choose the action (and the copy), Return goes
// on as a double click does; the buttons have their mnemonics (checked with every window's).
TEST_F(FArchivoTest, ListasDelAsistenteConElTeclado) {
    Log copia;
    Anadir(copia, F(2026, 10, 3), "r1");
    EscribirCopia("Otra.CPR", copia);
    const auto activa = [this] {
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        return QTest::qWaitForWindowActive(w.get());
    };
    Abrir();
    ASSERT_TRUE(activa());
    auto* lista = C<QListWidget>("lAccion");
    lista->setFocus();
    QTest::keyClick(lista, Qt::Key_End);
    QTest::keyClick(lista, Qt::Key_Home); // "Archivar datos actuales"
    EXPECT_TRUE(B("cmdSiguiente")->isEnabled());
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(Pagina(), "Picture9");

    Abrir();
    ASSERT_TRUE(activa());
    lista = C<QListWidget>("lAccion");
    lista->setFocus();
    QTest::keyClick(lista, Qt::Key_Home);
    QTest::keyClick(lista, Qt::Key_Down); // "Recuperar datos archivados"
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(Pagina(), "Picture5");
    C<QRadioButton>("Option3")->click();
    Click("cmdSiguiente");
    ASSERT_EQ(Pagina(), "Picture6");
    auto* copias = C<QListWidget>("File1");
    ASSERT_FALSE(copias->findItems("Otra.CPR", Qt::MatchExactly).isEmpty());
    copias->setFocus();
    copias->setCurrentItem(nullptr);
    QTest::keyClick(copias, Qt::Key_Home);
    EXPECT_EQ(copias->currentItem()->text(), "Otra.CPR");
    EXPECT_TRUE(B("cmdFinalizar")->isEnabled());
}

TEST_F(FArchivoTest, ArchiveAllWithDeleteLeavesTodayToToday) {
    Abrir();
    Accion(0);
    Click("cmdSiguiente");
    Click("cmdSiguiente");
    Click("cmdSiguiente");
    Click("cmdFinalizar");
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(ini, F(2026, 12, 20));
    EXPECT_EQ(fin, F(2026, 12, 20));
    EXPECT_EQ(paginas0, 1);
}

TEST_F(FArchivoTest, ArchiveUpToLastFinishedPeriodAndKeep) {
    Abrir();
    Accion(0);
    Click("cmdSiguiente");
    C<QRadioButton>("Option7")->click();
    // Today, 20 December, lies in the period that began after the bill of 15 December.
    EXPECT_EQ(C<QLabel>("lDesde")->text(), "03/10/2026");
    EXPECT_EQ(C<QLabel>("lHasta")->text(), "15/12/2026");
    Click("cmdSiguiente");
    Click("cmdSiguiente");
    C<QRadioButton>("Option2")->click();
    EXPECT_FALSE(w->BorrarAlArchivar());
    Click("cmdFinalizar");
    EXPECT_EQ(log.Count(), 3);
    EXPECT_TRUE(rellenos.empty());
    EXPECT_EQ(paginas0, 0);
    Log copia;
    ASSERT_TRUE(RecuperarCopia(CarpetaCopias(), "Copia000.CPR", copia).completa);
    ASSERT_EQ(copia.Count(), 2);
    EXPECT_EQ(copia.Conexion(1), "nov");
}

TEST_F(FArchivoTest, BadTypedNameIsRefusedWithAMessage) {
    Abrir();
    Accion(0);
    Click("cmdSiguiente");
    Click("cmdSiguiente");
    for (const char* nombre : {"../../fuera.CPR", "", "Index.dat"}) {
        SCOPED_TRACE(nombre);
        mensajes.clear();
        C<QLineEdit>("txtNombre")->setText(QString::fromUtf8(nombre));
        Click("cmdSiguiente");
        EXPECT_EQ(Pagina(), "Picture3");
        EXPECT_EQ(mensajes.size(), 1u);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(CarpetaCopias()), {}), 0);
    EXPECT_FALSE(fs::exists(carpeta / "fuera.CPR"));
    EXPECT_EQ(log.Count(), 3);
}

TEST_F(FArchivoTest, RecoverSavingFirstKeepsCallsThenReplacesThem) {
    Log otra;
    Anadir(otra, F(2026, 10, 3), "r1");
    Anadir(otra, F(2026, 11, 20), "r2");
    EscribirCopia("Otra.CPR", otra);
    respuesta = true; // replacing the register, saved as it is, is confirmed
    Abrir();
    Accion(1);
    Click("cmdSiguiente");
    Click("cmdSiguiente"); // Option4: the naming page
    ASSERT_TRUE(C<QRadioButton>("Option1")->isChecked());
    C<QLineEdit>("txtNombre")->setText("Guardada.CPR");
    Click("cmdSiguiente");
    EXPECT_EQ(Pagina(), "Picture6");
    EXPECT_EQ(log.Count(), 3); // archived and kept, whatever Option1 shows
    Log guardada;
    ASSERT_TRUE(RecuperarCopia(CarpetaCopias(), "Guardada.CPR", guardada).completa);
    EXPECT_EQ(guardada.Count(), 3);
    // The new copy is in the chooser's list.
    EXPECT_FALSE(C<QListWidget>("File1")->findItems("Guardada.CPR", Qt::MatchExactly).isEmpty());

    w->ElegirArchivoDoble("Otra.CPR");
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(Conexiones(), (std::vector<std::string>{"r1", "r2"}));
    // Periods over 3 October .. 20 November: 3-15 October, then 16 October cut at 20 November.
    EXPECT_EQ(ini, F(2026, 10, 16));
    EXPECT_EQ(fin.Fecha(), F(2026, 11, 20));
    ASSERT_EQ(rellenos.size(), 1u);
    EXPECT_EQ(paginas0, 1);
    ASSERT_FALSE(notificaciones.empty());
    EXPECT_EQ(notificaciones.back(), "Se han recuperado los datos de la copia «Otra.CPR».");
}

TEST_F(FArchivoTest, RecoverDamagedCopyKeepsTheRegister) {
    fs::create_directories(CarpetaCopias());
    EscribirAtomico(CarpetaCopias() / "Rota.CPR", "#2026-01-05#\r\n#08:30:00#\r\n\"00:10\"\r\n");
    RecuperarSustituyendo("Rota.CPR");
    EXPECT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(Conexiones(), (std::vector<std::string>{"oct", "nov", "dic"}));
    EXPECT_TRUE(rellenos.empty());
    EXPECT_EQ(paginas0, 0);
}

TEST_F(FArchivoTest, RecoverCopyWithoutCallsShowsTodayToToday) {
    EscribirCopia("Vacia.CPR", Log());
    respuesta = true;
    RecuperarSustituyendo("Vacia.CPR");
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(ini, F(2026, 12, 20));
    EXPECT_EQ(fin, F(2026, 12, 20));
    ASSERT_EQ(rellenos.size(), 1u);
    EXPECT_EQ(rellenos[0].desde, F(2026, 12, 20));
}

// Replacing the register by a copy asks first, saying how many of its calls are in no copy; a
// "No" changes nothing, a "Sí" keeps the replaced register as a dated copy that can be recovered.
TEST_F(FArchivoTest, ReplacingTheRegisterAsksAndKeepsItAsADatedCopy) {
    for (const bool si : {false, true}) {
        SCOPED_TRACE(si ? "Sí" : "No");
        fs::remove_all(CarpetaCopias());
        log.BorrarLog();
        Anadir(log, F(2026, 10, 3), "oct");
        Anadir(log, F(2026, 11, 20), "nov");
        Anadir(log, F(2026, 12, 18), "dic");
        // October's call is in an indexed copy already; November's and December's in none.
        Log octubre;
        Anadir(octubre, F(2026, 10, 3), "oct");
        EscribirCopia("Octubre.CPR", octubre);
        Log otra;
        Anadir(otra, F(2026, 1, 5), "r1");
        EscribirCopia("Otra.CPR", otra);
        SalvarIndice(CarpetaCopias(), {{"Octubre.CPR", "octubre"}, {"Otra.CPR", "otra"}});
        preguntas.clear();
        respuesta = si;
        RecuperarSustituyendo("Otra.CPR");
        ASSERT_EQ(preguntas.size(), 1u);
        const QString& texto = preguntas[0].texto;
        EXPECT_TRUE(texto.contains("2 llamadas del registro no están en ninguna copia"))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains("«Otra.CPR»")) << texto.toStdString();
        std::vector<std::string> sustituidas;
        for (const auto& e : fs::directory_iterator(CarpetaCopias()))
            if (e.path().filename().string().rfind("Sustituido", 0) == 0)
                sustituidas.push_back(e.path().filename().string());
        if (!si) {
            EXPECT_EQ(Conexiones(), (std::vector<std::string>{"oct", "nov", "dic"}));
            EXPECT_TRUE(sustituidas.empty());
            EXPECT_TRUE(rellenos.empty());
            EXPECT_EQ(paginas0, 0);
            continue;
        }
        EXPECT_EQ(Conexiones(), std::vector<std::string>{"r1"});
        ASSERT_EQ(sustituidas.size(), 1u);
        EXPECT_EQ(sustituidas[0], "Sustituido20261220-120000.CPR");
        Log guardada;
        ASSERT_TRUE(RecuperarCopia(CarpetaCopias(), sustituidas[0], guardada).completa);
        EXPECT_EQ(guardada.Count(), 3);
        const auto indice = CargarIndice(CarpetaCopias());
        ASSERT_EQ(indice.size(), 3u);
        EXPECT_EQ(indice[2].nombre, sustituidas[0]);
        EXPECT_EQ(indice[2].descripcion, "Registro sustituido el 20/12/2026 12:00:00");
        // Now every call of the register is in a copy.
        EXPECT_EQ(LlamadasSinCopia(guardada, CarpetaCopias(), indice), 0);
    }
}

TEST_F(FArchivoTest, ViewFillsTheGridAndLeavesTheRegister) {
    Log otra;
    otra.AnadirItem(F(2026, 1, 5), H(8, 30), "00:10:00", "10.5", 1, "Provincial", "Trabajo", "", -1,
                    7, 8);
    otra.AnadirItem(F(2026, 1, 9), H(9, 0), "00:01:00", "10.5", 0, "Metropolitana", "Casa", "", 0,
                    1, 2);
    EscribirCopia("Ver.CPR", otra);
    Abrir();
    Accion(2);
    Click("cmdSiguiente");
    w->ElegirArchivo("Ver.CPR");
    Click("cmdSiguiente");
    EXPECT_EQ(Pagina(), "Picture7");
    EXPECT_EQ(C<QLabel>("lPeriodo")->text(), "05/01/2026 - 09/01/2026");
    auto* m = C<QTableView>("Grid1")->model();
    ASSERT_EQ(m->rowCount(), 2);
    // Every row's cost as the register grid shows it, halves to even, the first row too.
    EXPECT_EQ(m->data(m->index(0, 3)).toString(), "10");
    EXPECT_EQ(m->data(m->index(1, 3)).toString(), "10");
    EXPECT_EQ(m->data(m->index(0, 5)).toString(), "Reducida");
    EXPECT_EQ(m->data(m->index(0, 6)).toString(), "Si");
    // Every cell readable in the grid's font.
    auto* g = C<QTableView>("Grid1");
    const QFontMetrics fm(g->font());
    for (int c = 0; c < m->columnCount(); ++c)
        for (int f = 0; f < m->rowCount(); ++f)
            EXPECT_GE(g->columnWidth(c), fm.horizontalAdvance(m->data(m->index(f, c)).toString()))
                << f << "," << c;
    Click("cmdFinalizar");
    EXPECT_EQ(Conexiones(), (std::vector<std::string>{"oct", "nov", "dic"}));
    EXPECT_TRUE(rellenos.empty());
    EXPECT_EQ(paginas0, 0);
}

TEST_F(FArchivoTest, DeleteRemovesTheFileAndKeepsItsEntry) {
    fs::create_directories(CarpetaCopias());
    SalvarIndice(CarpetaCopias(),
                 {{"Copia000.CPR", "a"}, {"Copia001.CPR", "b"}, {"Copia002.CPR", "c"}});
    EscribirCopia("Copia002.CPR", log);
    Abrir();
    Accion(3);
    Click("cmdSiguiente");
    w->ElegirArchivo("Copia002.CPR");
    Click("cmdSiguiente");
    // The confirmation names the copy it deletes.
    EXPECT_TRUE(C<QLabel>("Label10")->text().contains("«Copia002.CPR»"));
    C<QRadioButton>("Option5")->click();
    Click("cmdFinalizar");
    EXPECT_FALSE(fs::exists(CarpetaCopias() / "Copia002.CPR"));
    EXPECT_EQ(CargarIndice(CarpetaCopias()).size(), 3u);
    EXPECT_EQ(notificaciones, std::vector<QString>{"Se ha borrado la copia «Copia002.CPR»."});

    // Three entries: the next proposal is Copia003.CPR, then Copia004.CPR.
    for (const char* esperado : {"Copia003.CPR", "Copia004.CPR"}) {
        Abrir();
        Accion(0);
        Click("cmdSiguiente");
        Click("cmdSiguiente");
        EXPECT_EQ(C<QLineEdit>("txtNombre")->text(), esperado);
        EXPECT_TRUE(C<QLineEdit>("txtDescripcion")->text().isEmpty());
        Click("cmdSiguiente");
        C<QRadioButton>("Option2")->click();
        Click("cmdFinalizar");
        EXPECT_EQ(notificaciones.back(),
                  QStringLiteral("Los datos se han archivado en la copia «%1».").arg(esperado));
    }
    EXPECT_EQ(CargarIndice(CarpetaCopias()).size(), 5u);
}

TEST_F(FArchivoTest, ChooserDescriptionsAndFolderChange) {
    fs::create_directories(CarpetaCopias() / "Sub");
    SalvarIndice(
        CarpetaCopias(),
        {{"Copia003.CPR", "primera"}, {"copia003.CPR", "otra letra"}, {"Copia003.CPR", "segunda"}});
    EscribirCopia("Copia003.CPR", log);
    EscribirCopia("Sin.CPR", log);
    EscribirAtomico(CarpetaCopias() / "nota.txt", "no es copia");
    Abrir();
    Accion(2);
    Click("cmdSiguiente");
    auto* files = C<QListWidget>("File1");
    EXPECT_EQ(files->count(), 2); // only *.CPR
    w->ElegirArchivo("Copia003.CPR");
    // Exact name, the later entry wins.
    EXPECT_EQ(C<QLineEdit>("txtDescripcion2")->text(), "segunda");
    EXPECT_EQ(C<QLineEdit>("txtDescripcion")->text(), "segunda");
    w->ElegirArchivo("Sin.CPR"); // no entry: the boxes keep their text
    EXPECT_EQ(C<QLineEdit>("txtDescripcion2")->text(), "segunda");
    EXPECT_TRUE(B("cmdSiguiente")->isEnabled());

    // The chooser says which folder it lists.
    const auto carpeta_dicha = [this] { return C<QLabel>("lCarpeta2")->text().toStdString(); };
    EXPECT_EQ(carpeta_dicha(), "Carpeta: " + CarpetaCopias().string());
    w->CambiarCarpeta(CarpetaCopias() / "Sub");
    EXPECT_EQ(carpeta_dicha(), "Carpeta: " + (CarpetaCopias() / "Sub").string());
    EXPECT_EQ(files->count(), 0);
    EXPECT_TRUE(w->ArchivoElegido().isEmpty());
    EXPECT_TRUE(C<QLineEdit>("txtDescripcion2")->text().isEmpty());
    EXPECT_FALSE(B("cmdSiguiente")->isEnabled());
    w->CambiarCarpeta(CarpetaCopias());
    EXPECT_EQ(files->count(), 2);
    EXPECT_TRUE(w->ArchivoElegido().isEmpty());

    // While recovering, a folder change disables finish too.
    Abrir();
    Accion(1);
    Click("cmdSiguiente");
    C<QRadioButton>("Option3")->click();
    Click("cmdSiguiente");
    w->ElegirArchivo("Sin.CPR");
    EXPECT_TRUE(B("cmdFinalizar")->isEnabled());
    w->CambiarCarpeta(CarpetaCopias() / "Sub");
    EXPECT_FALSE(B("cmdFinalizar")->isEnabled());
}

TEST_F(FArchivoTest, CancelSavesTheIndexAndDoubleClickGoesOn) {
    fs::create_directories(CarpetaCopias());
    EscribirAtomico(CarpetaCopias() / "Index.dat", "\"a.CPR\"\r\n\"linea\r\notra\"\r\n");
    Abrir();
    ASSERT_EQ(w->Indice().size(), 1u);
    w->ElegirAccionDoble(2);
    EXPECT_EQ(Pagina(), "Picture6");
    Click("cmdSalir");
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(CargarIndice(CarpetaCopias()),
              (std::vector<EntradaIndice>{{"a.CPR", "linea\r\notra"}}));
}

} // namespace
} // namespace brivalon
