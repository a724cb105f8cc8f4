// Opening the declarant list against a bare QSqlQueryModel over the same table: the list pages by
// key, so its first screen must cost about the same for a hundred declarants as for a hundred
// thousand, and never much more than the bare model's. And the same list with the family database
// on a PostgreSQL server against on the SQLite file: what an office pays for sharing it.
#include "Comparacion.h"
#include "FamiliaPrueba.h"
#include "ModeloDeclarantes.h"

#include <QSqlQueryModel>
#include <map>
#include <memory>

using namespace kvt;

namespace {

// The family with `declarantes` declarants; on the server, when one can run here (else the
// family says why and holds nothing).
FamiliaPrueba& familia(int declarantes, Motor motor = Motor::SQLite) {
    static std::map<std::pair<int, Motor>, FamiliaPrueba*> familias;
    auto& f = familias[{declarantes, motor}];
    if (!f) {
        f = &bench::guardar(std::make_shared<FamiliaPrueba>(true, motor));
        if (!f->sinServidor().isEmpty()) return *f;
        f->referencias();
        BaseDatos::Transaccion t(f->sesion.BaseDatos);
        for (int i = 0; i < declarantes; ++i)
            f->sesion.BaseDatos.ejecutar("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, "
                                         "Tipo_ingreso) VALUES (6, ?, ?, ?, 1)",
                                         {QStringLiteral("20%1").arg(i, 9, 10, QLatin1Char('0')),
                                          f->sesion.UsuarioSistema,
                                          QStringLiteral("EMPRESA NUMERO %1 S.A.C.").arg(i)});
        t.confirmar();
        // The server's statistics as its autovacuum brings them up to date soon after such a load.
        if (motor == Motor::PostgreSQL) f->sql(QStringLiteral("ANALYZE"));
    }
    return *f;
}

// The list's first screen, as the program opens it.
void abrirLista(FamiliaPrueba& f) {
    ModeloDeclarantes m(f.sesion);
    m.cargar();
    benchmark::DoNotOptimize(m.rowCount());
}

void ListaDeclarantes(benchmark::State& estado) {
    FamiliaPrueba& f = familia(int(estado.range(0)));
    bench::comparar(
        estado, [&] { abrirLista(f); },
        [&] {
            QSqlQueryModel m;
            m.setQuery(QStringLiteral("SELECT * FROM CONT ORDER BY Tip_doc_d, Doc_id_d"),
                       f.sesion.BaseDatos.conexion());
            benchmark::DoNotOptimize(m.rowCount());
        });
}

void ListaDeclarantesServidor(benchmark::State& estado) {
    FamiliaPrueba& servidor = familia(int(estado.range(0)), Motor::PostgreSQL);
    if (bench::sinServidor(estado, servidor)) return;
    FamiliaPrueba& local = familia(int(estado.range(0)));
    bench::comparar(estado, [&] { abrirLista(servidor); }, [&] { abrirLista(local); });
}

} // namespace

BENCHMARK(ListaDeclarantes)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(ListaDeclarantesServidor)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::principal(argc, argv);
}
