#include "platform/core/UserDefaults.h"

#include "platform/core/StandardPaths.h"
#include "platform/core/Text.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringDecoder>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

namespace core {
namespace {

QString qString(const std::string& text) {
    return QString::fromStdString(text);
}

void warn(const char* what, const std::string& path) {
    std::fprintf(stderr, "Warning: %s settings file %s\n", what, path.c_str());
    std::fflush(stderr);
}

// QSettings accepts nearly anything as INI (binary bytes, stray lines), so a file is checked here
// first: UTF-8 text whose lines are blank, comments, [sections] or key=value.
bool looksLikeSettings(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return false;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        for (const QChar character : line) {
            if (character.category() == QChar::Other_Control && character != u'\t')
                return false;
        }
        const bool isSection = line.startsWith(u'[') && line.endsWith(u']');
        if (!isSection && line.indexOf(u'=') <= 0)
            return false;
    }
    return true;
}

} // namespace

struct UserDefaults::Impl {
    std::string folder = appConfigFolder();
    std::string path = folder + "/morvella.conf";
    // Read once: this process is the file's only writer.
    std::map<std::string, QVariant> values;
    // The file on disk could not be read; it is replaced, not merged into, by the first write.
    bool replaceFileOnWrite = false;

    void load() {
        std::error_code error;
        if (!std::filesystem::exists(path, error))
            return;
        QFile file(qString(path));
        const bool readable = file.open(QIODevice::ReadOnly);
        const bool wellFormed = readable && looksLikeSettings(file.readAll());
        // Nothing is ever set on this instance, so destroying it cannot rewrite the file.
        const QSettings settings(qString(path), QSettings::IniFormat);
        if (!wellFormed || settings.status() != QSettings::NoError) {
            warn("cannot read the", path + "; using defaults");
            replaceFileOnWrite = true;
            return;
        }
        for (const QString& key : settings.allKeys()) {
            values[key.toStdString()] = settings.value(key);
        }
    }
};

UserDefaults& UserDefaults::standard() {
    // Never destroyed, like the other shared instances.
    static UserDefaults* const defaults = new UserDefaults();
    return *defaults;
}

UserDefaults::UserDefaults() : impl(std::make_unique<Impl>()) {
    impl->load();
}

UserDefaults::~UserDefaults() = default;

bool UserDefaults::hasObject(const std::string& key) const {
    return impl->values.contains(key);
}

float UserDefaults::floatForKey(const std::string& key) const {
    const auto found = impl->values.find(key);
    if (found == impl->values.end() || found->second.typeId() != QMetaType::QString)
        return 0;
    bool isNumber = false;
    const float value = found->second.toString().toFloat(&isNumber);
    return isNumber && std::isfinite(value) ? value : 0;
}

void UserDefaults::setFloat(float value, const std::string& key) {
    // The shortest text that reads back as the same float: "0.07", not 0.07000000029802322.
    const QString text = QString::fromStdString(shortestDecimal(value));
    impl->values[key] = text;

    std::error_code error;
    std::filesystem::create_directories(impl->folder, error);
    if (impl->replaceFileOnWrite) {
        // QSettings would keep whatever it half-parsed of the unreadable file.
        std::filesystem::remove(impl->path, error);
        impl->replaceFileOnWrite = false;
    }
    QSettings settings(qString(impl->path), QSettings::IniFormat);
    settings.setValue(qString(key), text);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        warn("could not write the", impl->path);
}

} // namespace core
