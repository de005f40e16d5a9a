/*
 * Supplies main() as a macro, for a benchmark program to expand once, with the name of its own
 * set-up function.
 */
#pragma once
// The main function of a benchmark program that needs a Qt application:
// offscreen widgets, then prepare(), then the registered benchmarks.
#include <QApplication>
#include <benchmark/benchmark.h>

// prepare is called without arguments once the application object exists, so it may create
// widgets. The platform variable is set before that object, because Qt picks its platform plugin
// while constructing it.
#define TAVENO_BENCHMARK_MAIN(prepare)                                                           \
    int main(int argc, char **argv)                                                              \
    {                                                                                            \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                 \
        QApplication app(argc, argv);                                                            \
        prepare();                                                                               \
        benchmark::Initialize(&argc, argv);                                                      \
        benchmark::RunSpecifiedBenchmarks();                                                     \
        benchmark::Shutdown();                                                                   \
        return 0;                                                                                \
    }
