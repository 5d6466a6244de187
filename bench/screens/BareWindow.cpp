// The least a Qt widget program does to show a window: the yardstick of the start-up benchmark,
// which starts it with the app's window size in MORVELLA_BENCH_WINDOW_SIZE ("<width>x<height>").

#include "FirstPaintReporter.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bench::FirstPaintReporter reporter([] { QCoreApplication::quit(); });
    application.installEventFilter(&reporter);
    int width = 0;
    int height = 0;
    std::sscanf(std::getenv("MORVELLA_BENCH_WINDOW_SIZE"), "%dx%d", &width, &height);
    QWidget window;
    window.setWindowTitle("Bare");
    window.resize(width, height);
    window.show();
    return QApplication::exec();
}
