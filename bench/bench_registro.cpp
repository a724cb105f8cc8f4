// Opening the declarant list against a bare QSqlQueryModel over the same table: the list pages by
// key, so its first screen must cost about the same for a hundred declarants as for a hundred
// thousand, and never much more than the bare model's.
#include "Comparacion.h"
#include "FamiliaPrueba.h"
#include "ModeloDeclarantes.h"

#include <QSqlQueryModel>
#include <map>
#include <memory>

using namespace kvt;

namespace {

FamiliaPrueba& familia(int declarantes) {
    static std::map<int, FamiliaPrueba*> familias;
    auto& f = familias[declarantes];
    if (!f) {
        f = &bench::guardar(std::make_shared<FamiliaPrueba>());
        f->referencias();
        BaseDatos::Transaccion t(f->sesion.BaseDatos);
        for (int i = 0; i < declarantes; ++i)
            f->sesion.BaseDatos.ejecutar("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, "
                                         "Tipo_ingreso) VALUES (6, ?, ?, ?, 1)",
                                         {QStringLiteral("20%1").arg(i, 9, 10, QLatin1Char('0')),
                                          f->sesion.UsuarioSistema,
                                          QStringLiteral("EMPRESA NUMERO %1 S.A.C.").arg(i)});
        t.confirmar();
    }
    return *f;
}

void ListaDeclarantes(benchmark::State& estado) {
    FamiliaPrueba& f = familia(int(estado.range(0)));
    bench::comparar(
        estado,
        [&] {
            ModeloDeclarantes m(f.sesion);
            m.cargar();
            benchmark::DoNotOptimize(m.rowCount());
        },
        [&] {
            QSqlQueryModel m;
            m.setQuery(QStringLiteral("SELECT * FROM CONT ORDER BY Tip_doc_d, Doc_id_d"),
                       f.sesion.BaseDatos.conexion());
            benchmark::DoNotOptimize(m.rowCount());
        });
}

} // namespace

BENCHMARK(ListaDeclarantes)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::principal(argc, argv);
}
