/*
 * Publishes now-playing artwork as a PNG file named after a hash of its bytes and returns a file
 * URL to it. The app's cache folder is tried first, then a folder under XDG_RUNTIME_DIR.
 */
#include "platform/media/detail/ArtworkFile.h"

#include "platform/core/Console.h"
#include "platform/core/StandardPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <cstdlib>

namespace media {
namespace {

QStringList candidateFolders() {
    QStringList folders{QString::fromStdString(core::appCacheFolder())};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute runtime folder is used.
    if (runtime != nullptr && runtime[0] == '/')
        folders << QString(runtime) + "/morvella";
    return folders;
}

bool writeAtomically(const QString& path, const QByteArray& bytes) {
    // The name comes from the content hash, so an existing file of the same size is taken as the
    // same image and left alone. The caller never passes empty bytes, so a missing file (size 0)
    // never matches.
    if (QFileInfo(path).size() == bytes.size())
        return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile writes to a temporary file, and commit renames it into place; commit returns false
    // if writing failed.
    file.write(bytes);
    return file.commit();
}

} // namespace

QString ArtworkFile::urlFor(const std::vector<std::uint8_t>& png) {
    if (png.empty())
        return {};
    const QByteArray bytes(reinterpret_cast<const char*>(png.data()),
                           static_cast<qsizetype>(png.size()));
    const QString name =
        "artwork-" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32) +
        ".png";
    for (const QString& folder : candidateFolders()) {
        const QString path = folder + "/" + name;
        if (QDir().mkpath(folder) && writeAtomically(path, bytes)) {
            return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        }
    }
    // The warning prints once per ArtworkFile object, however often publishing fails.
    if (!warned) {
        core::printLine("Now-playing artwork not published: cannot write to " +
                        candidateFolders().join(" or ").toStdString());
        warned = true;
    }
    return {};
}

} // namespace media
