#pragma once

#include <QApplication>

// The one QApplication of a benchmark program, on the offscreen platform, made on first use.
inline void ensureApp()
{
    static int argc = 1;
    static char name[] = "tarnwell_bench";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

// A base that makes the application before the members that need it.
struct WithApp {
    WithApp() { ensureApp(); }
};
