#pragma once
// The entry point of a benchmark that makes windows: an off-screen application in the
// classic look, then every registered benchmark.
#include "toolkit/ClassicLook.h"
#include <QApplication>
#include <benchmark/benchmark.h>

inline int runWindowBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    toolkit::prepareClassicApplication();
    QApplication application(argc, argv);
    toolkit::applyClassicLook(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
