#include "platform/media/detail/MprisRootAdaptor.h"

#include "platform/media/MediaService.h"

namespace media {
namespace {
QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

MprisRootAdaptor::MprisRootAdaptor(QObject* player) : QDBusAbstractAdaptor(player) {
}

QString MprisRootAdaptor::identity() const {
    return fromView(playerIdentity);
}
QString MprisRootAdaptor::desktopEntry() const {
    return fromView(media::desktopEntry);
}

} // namespace media
