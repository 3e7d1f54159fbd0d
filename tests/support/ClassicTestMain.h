#pragma once
#include "toolkit/ClassicLook.h"
#include <QApplication>
#include <QTest>

// The main of a Qt Test program for windows: off screen (also when a developer runs the
// program by hand), with the classic look the programs use.
#define BOOTCUR_CLASSIC_TEST_MAIN(TestClass)                                                  \
    int main(int argc, char **argv)                                                            \
    {                                                                                          \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        toolkit::prepareClassicApplication();                                                           \
        QApplication application(argc, argv);                                                  \
        toolkit::applyClassicLook(application);                                                         \
        TestClass test;                                                                        \
        return QTest::qExec(&test, argc, argv);                                                \
    }
