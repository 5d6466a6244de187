/*
 * Parses text strictly with Qt and accepts it only as an http or https URL with a host, keeping it
 * in fully percent-encoded form.
 */
#include "platform/ui/URL.h"

#include <QUrl>

namespace ui {

std::optional<URL> URL::fromString(std::string_view text) {
    const QUrl parsed(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                      QUrl::StrictMode);
    const QString scheme = parsed.scheme();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return std::nullopt;
    }
    return URL(parsed.toString(QUrl::FullyEncoded).toStdString());
}

} // namespace ui
