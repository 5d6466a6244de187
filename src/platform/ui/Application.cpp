#include "platform/ui/Application.h"

#include "platform/core/Bundle.h"
#include "platform/core/Console.h"
#include "platform/core/Fatal.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StandardPaths.h"
#include "platform/media/MediaService.h"
#include "platform/media/ScreenSaver.h"
#include "platform/ui/detail/FatalAlert.h"
#include "platform/ui/detail/InstanceGate.h"
#include "platform/ui/detail/PrivateFiles.h"
#include "platform/ui/detail/TerminationSignals.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <cstdlib>

namespace ui {
namespace {

// A later start that found the library held by a start that does not answer (EX_TEMPFAIL).
constexpr int libraryInUseStatus = 75;
// No folder for the library and settings could be found (EX_CONFIG).
constexpr int noFoldersStatus = 78;

void runWithoutDisplayIfNone() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        core::printLine("No display: the window is not shown");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// The window's icon, from the icon theme folder of the bundle. Sizes up to 128 pixels: a larger one
// costs start-up time to decode, and desktops take the large ones from the installed icon theme.
void showApplicationIcon(const QString& entry) {
    const QDir theme(QString::fromStdString(core::Bundle::main().resourceRoot()) +
                     "/icons/hicolor");
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) {
        const QString path =
            theme.filePath(QStringLiteral("%1x%1/apps/").arg(size) + entry + ".png");
        if (QFileInfo::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
}

} // namespace

Application& Application::shared() {
    static Application application;
    return application;
}

void Application::setIdleTimerDisabled(bool disabled) {
    if (disabled && !idleTimerDisabled)
        media::inhibitScreenSaver("Playing pads live");
    idleTimerDisabled = disabled;
}

int applicationMain(int argc, char** argv,
                    const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate,
                    const SceneManifest& manifest) {
    detail::makeFilesPrivate();
    // Never a shared folder in place of the user's own.
    if (const std::string problem = core::appFoldersProblem(); !problem.empty()) {
        core::printLine(problem);
        return noFoldersStatus;
    }
    runWithoutDisplayIfNone();
    media::avoidSessionBusAutolaunch();
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName("Morvella");
    QApplication::setOrganizationName("morvella");
    // The desktop entry names the icon too, so the window, the entry and MPRIS show the same one.
    const QString entry = QString::fromUtf8(media::desktopEntry.data(),
                                            static_cast<qsizetype>(media::desktopEntry.size()));
    QApplication::setDesktopFileName(entry);
    showApplicationIcon(entry);
    // The run loop ends the app when the window closes; Qt must not end it on its own first.
    QApplication::setQuitOnLastWindowClosed(false);
    detail::quitOnTerminationSignals(&qtApplication);
    core::setFatalErrorPresenter(&detail::presentFatalAlert);

    // Before anything reads the library or the settings, or takes the player's name on the bus.
    const auto gate = detail::InstanceGate::enter(core::appDataFolder());
    if (!gate.line.empty())
        core::printLine(gate.line);
    if (gate.outcome == detail::InstanceGate::Outcome::handedOver ||
        gate.outcome == detail::InstanceGate::Outcome::terminated)
        return EXIT_SUCCESS;
    if (gate.outcome == detail::InstanceGate::Outcome::inUse)
        return libraryInUseStatus;
    if (gate.outcome == detail::InstanceGate::Outcome::unlockable)
        return EXIT_FAILURE;

    media::setWindowRaiser(&detail::InstanceGate::raiseWindows);
    media::startMediaService();

    auto delegate = makeDelegate();
    if (!delegate->didFinishLaunching())
        return EXIT_FAILURE;
    int status = EXIT_SUCCESS;
    {
        SceneConnection connection(*delegate, manifest);
        const auto focusFollower =
            QObject::connect(&qtApplication, &QGuiApplication::applicationStateChanged,
                             &qtApplication, [&connection](Qt::ApplicationState state) {
                                 if (state == Qt::ApplicationActive)
                                     connection.becomeActive();
                                 if (state == Qt::ApplicationInactive)
                                     connection.resignActive();
                             });
        status = core::RunLoop::main().run();
        QObject::disconnect(focusFollower);
    }
    return status;
}

} // namespace ui
