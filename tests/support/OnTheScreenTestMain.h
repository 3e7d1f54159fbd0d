#pragma once
#include "tests/support/XServer.h"
#include "toolkit/ClassicLook.h"
#include <QApplication>
#include <QByteArray>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <string_view>

// The main of a Qt Test program whose windows stand on a real X server under a window
// manager (twm, or the one BOOTCUR_WINDOW_MANAGER names), with the classic look. Listing
// its cases (-functions, at build time) needs no screen, so it starts none.
#define BOOTCUR_ON_THE_SCREEN_TEST_MAIN(TestClass)                                                \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (std::find(argv, argv + argc, std::string_view("-functions")) != argv + argc) {         \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
            QApplication application(argc, argv);                                                  \
            TestClass test;                                                                        \
            return QTest::qExec(&test, argc, argv);                                                \
        }                                                                                          \
        const QByteArray named = qgetenv("BOOTCUR_WINDOW_MANAGER");                                \
        XServer server(named.isEmpty() ? QStringLiteral("twm") : QString::fromLocal8Bit(named));   \
        if (!server.failure().isEmpty()) {                                                         \
            std::fprintf(stderr, "FAIL: %s\n", qPrintable(server.failure()));                      \
            return 1;                                                                              \
        }                                                                                          \
        qputenv("QT_QPA_PLATFORM", "xcb");                                                         \
        toolkit::prepareClassicApplication();                                                      \
        QApplication application(argc, argv);                                                      \
        toolkit::applyClassicLook(application);                                                    \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
