#include "platform/ui/detail/FatalAlert.h"

#include "platform/core/Fatal.h"
#include "platform/ui/detail/InstanceGate.h"
#include "platform/ui/detail/TerminationSignals.h"
#include "platform/ui/detail/WindowImpl.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWindow>

namespace ui::detail {
namespace {

// While the alert shows, the event loop runs for it alone: the app's state is not to be trusted,
// so its timers, queued calls (D-Bus commands among them) and painting wait, and never run, as
// the program ends when the alert goes.
class OnlyTheAlertRuns final : public QObject {
public:
    explicit OnlyTheAlertRuns(QMessageBox& shown) : alert(shown) {}

    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Timer:
        case QEvent::MetaCall:
        case QEvent::SockAct:
        case QEvent::SockClose:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Paint:
            return !keepsRunning(receiver);
        default:
            return false;
        }
    }

private:
    bool keepsRunning(const QObject* receiver) const {
        const QObject* server = InstanceGate::answeringServer();
        if (receiver == alert.windowHandle())
            return true;
        for (const QObject* object = receiver; object != nullptr; object = object->parent()) {
            if (object == &alert || (server != nullptr && object == server))
                return true;
        }
        return false;
    }

    QMessageBox& alert;
};

QWidget* appWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && dynamic_cast<WindowWidget*>(widget) != nullptr)
            return widget;
    }
    return nullptr;
}

} // namespace

void presentFatalAlert(std::string_view line) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal")
        return;
    QMessageBox alert(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                      QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())),
                      QMessageBox::Ok, appWindow());
    alert.setTextFormat(Qt::PlainText);
    // So that the user can copy the line into a report.
    alert.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    alert.setWindowModality(Qt::ApplicationModal);
    // The app's own SIGINT, SIGTERM and SIGHUP handling waits for an event loop that now runs for
    // the alert alone: a signal ends the program instead, as the fatal error would.
    endFatallyOnTerminationSignals();
    OnlyTheAlertRuns filter(alert);
    application->installEventFilter(&filter);
    alert.exec();
    application->removeEventFilter(&filter);
}

} // namespace ui::detail
