// Opening the declarant list must not grow with the register: the first screen costs the same for
// a thousand declarants as for a hundred thousand. The baseline reads the whole CONT table once,
// which is what a list that fetched everything would pay; compare the ratios within one run.
#include "FamiliaPrueba.h"
#include "ModeloDeclarantes.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace kvt;

namespace {

FamiliaPrueba& familia(int declarantes) {
    static std::map<int, std::unique_ptr<FamiliaPrueba>> familias;
    auto& f = familias[declarantes];
    if (!f) {
        f = std::make_unique<FamiliaPrueba>();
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

void AbrirLista(benchmark::State& estado) {
    FamiliaPrueba& f = familia(int(estado.range(0)));
    for (auto _ : estado) {
        ModeloDeclarantes m(f.sesion);
        m.cargar();
        benchmark::DoNotOptimize(m.rowCount());
    }
}

void LeerTodoCont(benchmark::State& estado) {
    FamiliaPrueba& f = familia(int(estado.range(0)));
    for (auto _ : estado) {
        QSqlQuery q = f.sesion.BaseDatos.consultar("SELECT * FROM CONT ORDER BY Tip_doc_d, Doc_id_d");
        int n = 0;
        while (q.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

} // namespace

BENCHMARK(LeerTodoCont)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(AbrirLista)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
