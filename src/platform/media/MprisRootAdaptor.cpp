/*
 * Serves the org.mpris.MediaPlayer2 properties from the app's identity constants. It raises the
 * window through one process-wide raiser function, which setWindowRaiser installs and which starts
 * out null.
 */
#include "platform/media/detail/MprisRootAdaptor.h"

#include "platform/media/MediaService.h"

namespace media {
namespace {
// Null until setWindowRaiser is called; CanRaise and Raise both read it at call time.
WindowRaiser windowRaiser = nullptr;

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

void setWindowRaiser(WindowRaiser raiser) {
    windowRaiser = raiser;
}

MprisRootAdaptor::MprisRootAdaptor(QObject* player) : QDBusAbstractAdaptor(player) {
}

QString MprisRootAdaptor::identity() const {
    return fromView(playerIdentity);
}
QString MprisRootAdaptor::desktopEntry() const {
    return fromView(media::desktopEntry);
}

// A client offers Raise only while a non-null raiser is installed.
bool MprisRootAdaptor::canRaise() const {
    return windowRaiser != nullptr;
}

void MprisRootAdaptor::Raise() {
    if (windowRaiser != nullptr)
        windowRaiser();
}

} // namespace media
