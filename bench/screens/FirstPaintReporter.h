#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

namespace bench {

// Installed on the application: after the first paint of a window (the next turn of the event
// loop comes after it) writes the window's size in points as one line, "<width>x<height>", to the
// descriptor named by MORVELLA_BENCH_REPORT_FD, then calls `quit`.
class FirstPaintReporter : public QObject {
public:
    explicit FirstPaintReporter(std::function<void()> quit)
        : report(std::atoi(std::getenv("MORVELLA_BENCH_REPORT_FD"))), quitLoop(std::move(quit)) {}

    bool eventFilter(QObject* target, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(target);
        if (event->type() == QEvent::Paint && widget != nullptr && !painted) {
            painted = true;
            const QSize size = widget->window()->size();
            QTimer::singleShot(0, this, [this, size] {
                const std::string line =
                    std::to_string(size.width()) + "x" + std::to_string(size.height()) + "\n";
                [[maybe_unused]] auto written = ::write(report, line.data(), line.size());
                quitLoop();
            });
        }
        return false;
    }

private:
    int report;
    std::function<void()> quitLoop;
    bool painted = false;
};

} // namespace bench
