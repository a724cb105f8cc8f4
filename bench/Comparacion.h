#pragma once
// Every benchmark here times a piece of the programs' work against a baseline that does the same
// job by the shortest road, both in the same run, one after the other in each iteration. The
// iteration time is the work's; the counter "veces" is the median of the work's times over the
// median of the baseline's: how many times slower than the baseline the work is. The machine's
// load falls on both alike, so compare the counters, not the times.
#include "FamiliaPrueba.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace kvt::bench {

inline double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// `preparar` runs before each timed call, untimed (putting the data back as the work expects it).
template <class Trabajo, class Base, class Preparar>
void comparar(benchmark::State& estado, Trabajo&& trabajo, Base&& base, Preparar&& preparar) {
    using reloj = std::chrono::steady_clock;
    std::vector<double> tiempos, bases;
    for (auto _ : estado) {
        preparar();
        auto t0 = reloj::now();
        base();
        auto t1 = reloj::now();
        preparar();
        auto t2 = reloj::now();
        trabajo();
        auto t3 = reloj::now();
        const double b = std::chrono::duration<double>(t1 - t0).count();
        const double t = std::chrono::duration<double>(t3 - t2).count();
        bases.push_back(b);
        tiempos.push_back(t);
        estado.SetIterationTime(t);
    }
    const double mb = mediana(bases);
    estado.counters["veces"] = mb > 0 ? mediana(tiempos) / mb : 0;
    estado.counters["base_ms"] = mb * 1000;
}

template <class Trabajo, class Base> void comparar(benchmark::State& estado, Trabajo&& trabajo, Base&& base) {
    comparar(estado, trabajo, base, [] {});
}

// Data a benchmark builds once and keeps for every run (a family with its database). It lives
// until the end of principal(), so that it goes while the Qt application still exists.
inline std::vector<std::shared_ptr<void>>& guardados() {
    static std::vector<std::shared_ptr<void>> v;
    return v;
}
template <class T> T& guardar(std::shared_ptr<T> p) {
    guardados().push_back(p);
    return *p;
}

// A family on the server that could not be made here: the benchmark reports why instead of a
// figure, and true is returned.
inline bool sinServidor(benchmark::State& estado, const FamiliaPrueba& f) {
    if (f.sinServidor().isEmpty()) return false;
    estado.SkipWithError(f.sinServidor().toStdString().c_str());
    return true;
}

// The main() of every benchmark binary: Qt's offscreen platform, then Google Benchmark.
// The server of a benchmark is its own throw-away cluster (never a test run's), and it writes to
// disk as an office's server would, as the SQLite file it is compared with does.
inline int principal(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("KVT_PG_CARPETA");
    qputenv("KVT_PG_DURADERO", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    guardados().clear();
    return 0;
}

} // namespace kvt::bench
