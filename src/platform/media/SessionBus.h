#pragma once

#include <QDBusConnection>
#include <optional>

namespace media {

// The desktop's session bus, or nothing when none runs (see avoidSessionBusAutolaunch()). The
// first call that finds no bus prints one line for every service that needs it; later calls say
// nothing.
std::optional<QDBusConnection> sessionBus();

} // namespace media
