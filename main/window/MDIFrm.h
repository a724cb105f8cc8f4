#pragma once
// The main window of rw4817: menus, toolbar, background picture and status line. Every dialog of
// the program opens from here, modally, after the modes it reads have been set.
#include "BarradeEstadoKVT.h"
#include "Componente.h"
#include "Sesion.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QMenu;
class QToolBar;

namespace kvt {

class MDIFrm : public QMainWindow {
    Q_OBJECT

public:
    // The dialogs the menus and the toolbar open. Each comes from its own part of the program:
    // main() hands the opener over with fijarDialogo(); until then its entries stay disabled.
    enum class Dialogo {
        Declaracion,
        Registradas,
        Enviadas,
        Importar,
        Exportar,
        Copiar,
        Imprimir,
        Consultas,
        AcercaDe
    };
    // Builds a fresh dialog and shows it modally (the dialog reads sesion() and barraEstado()).
    using Abridor = std::function<void(MDIFrm&)>;

    // `componente` is the helper component that toolbar button 7 releases.
    explicit MDIFrm(Sesion& s, std::unique_ptr<Componente>* componente = nullptr, QWidget* padre = nullptr);

    // The window's load step: modes' owners, size and style, the status line, shown and painted,
    // then the configuration, the database and the help file. False: the program ends.
    bool cargar();

    void fijarDialogo(Dialogo d, Abridor abridor);
    bool tieneDialogo(Dialogo d) const { return abridores_.count(d) != 0; }
    // Opens a dialog with the modes as they are (a picker opening the declaration form), so that the
    // parts of the program need not know one another.
    void mostrarDialogo(Dialogo d) { abrir(d, -1, -1); }

    Sesion& sesion() { return s_; }
    BarradeEstadoKVT* barraEstado() { return BarradeEstado; }

    // Help contents.
    void MostrarHelp();
    // Closes the database (and, from toolbar button 7, releases the helper component) and ends.
    void Salir(bool liberarComponente = false);

    QMenu *mnuDeclara, *mnuDeclaraE, *mnuConsultas, *mnuayuda;
    QAction *mnuNueva, *mnuModificar, *mnuEliminar, *mnuImportar, *mnuExportar, *mnuImprimir, *mnuCopiar,
        *mnuSalir;
    QAction *mnuModificarE, *mnuEliminarE, *mnuImprimirE;
    QAction* mnuUIT;
    QAction *mnuContenido, *mnuAcercade;
    QToolBar* Toolbar1;
    std::map<int, QAction*> Botones; // toolbar buttons by position (1-7, 9, 12)
    QWidget* picFondo;
    BarradeEstadoKVT* BarradeEstado;

signals:
    // The program is to end (the database is closed by then).
    void terminado();

protected:
    void closeEvent(QCloseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    // Sets the modes (-1 leaves one as it was) and opens the dialog; `espera` shows the hourglass
    // while the dialog loads.
    void abrir(Dialogo d, int modo, int enviada, bool espera = true);
    void conectar(QAction* a, Dialogo d, int modo, int enviada);
    void actualizarDisponibles();
    void iniciarBarra();

    Sesion& s_;
    std::unique_ptr<Componente>* componente_;
    std::map<Dialogo, Abridor> abridores_;
    std::multimap<Dialogo, QAction*> accionesDe_;
    bool cerrando_ = false;
};

} // namespace kvt
