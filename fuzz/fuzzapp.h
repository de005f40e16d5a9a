#pragma once
// The application object a fuzz target needs (fonts, pictures, widgets),
// made once, offscreen.
#include <QApplication>
#include <QGuiApplication>

namespace fuzz {

template <typename App = QGuiApplication>
inline void ensureApp()
{
    static App *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_LOGGING_RULES", "*.warning=false");
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        return new App(argc, argv);
    }();
    Q_UNUSED(app);
}

} // namespace fuzz
