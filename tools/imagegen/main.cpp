// Draws every named image of the app into one folder as <name>.png, and the application icon
// into an icon theme folder as hicolor/<size>x<size>/apps/morvella.png.
//
//   imagegen <output folder> <folder with the Lato font files> <icon theme folder>
//
// The pictures depend only on this program and the fonts, so a build regenerates them only when
// either changes, and two runs write the same files.

#include "AppIconPainter.h"
#include "ArtworkPainter.h"
#include "IconPainter.h"
#include "KeyTilePainter.h"
#include "Looks.h"
#include "MarblePainter.h"
#include "TopBarPainter.h"
#include "Typeface.h"
#include "catalogue/CatalogueNames.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

using namespace imagegen;

namespace {

constexpr int marbleImageSize = 240;
constexpr double marbleRadius = 96;

QImage drawMarbleImage(const PatchLook& look, bool withRing) {
    QImage image(marbleImageSize, marbleImageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QPointF centre(marbleImageSize / 2.0, marbleImageSize / 2.0);
    if (withRing)
        paintSelectionRing(painter, centre, marbleRadius, look);
    paintMarble(painter, centre, marbleRadius, look);
    return image;
}

using Drawing = std::pair<QString, std::function<QImage()>>;

std::vector<Drawing> everyImage() {
    std::vector<Drawing> images;
    for (const PatchLook& look : patchLooks()) {
        images.emplace_back(look.name + "_NoRing",
                            [&look] { return drawMarbleImage(look, false); });
        images.emplace_back(look.name + "_Ring", [&look] { return drawMarbleImage(look, true); });
        images.emplace_back("Viz_" + look.name, [&look] { return drawTopBar(look); });
    }
    for (const std::string_view key : morvella::catalogue::keyNames) {
        const QString name = QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
        images.emplace_back(name + "_Off", [name] { return drawKeyTile(name, KeyState::Off); });
        images.emplace_back(name + "_On", [name] { return drawKeyTile(name, KeyState::On); });
    }
    images.emplace_back("Viz_OFF", drawIdleTopBar);
    images.emplace_back("X", drawCross);
    images.emplace_back("Check", drawCheck);
    images.emplace_back("+_444044", [] { return drawPlus(QColor(0x44, 0x40, 0x44)); });
    images.emplace_back("Delete", drawTrash);
    images.emplace_back("productpromo", drawPromoBanner);
    images.emplace_back("Veradune", drawVeraduneCover);
    images.emplace_back("Quensil", drawQuensilCover);
    images.emplace_back("LiveView_On", [] { return drawTabIcon(TabIcon::Live); });
    images.emplace_back("ListView_On", [] { return drawTabIcon(TabIcon::Setlist); });
    images.emplace_back("Patches_On", [] { return drawTabIcon(TabIcon::Patches); });
    images.emplace_back("Settings_On", [] { return drawTabIcon(TabIcon::Settings); });
    images.emplace_back("some", drawAddMarble);
    return images;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: imagegen <output folder> <Lato font folder> <icon theme folder>\n");
        return 2;
    }
    // A build machine has no display; the offscreen platform renders fonts all the same.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Build machines often have no session; Qt warns on every run without a runtime folder.
    QTemporaryDir runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeFolder.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toLocal8Bit());
    QGuiApplication application(argc, argv);

    const QString outputFolder = QString::fromLocal8Bit(argv[1]);
    QString error;
    if (!Typeface::load(QString::fromLocal8Bit(argv[2]), &error)) {
        std::fprintf(stderr, "imagegen: %s\n", qPrintable(error));
        return 1;
    }
    if (!QDir().mkpath(outputFolder)) {
        std::fprintf(stderr, "imagegen: cannot create %s\n", qPrintable(outputFolder));
        return 1;
    }

    std::vector<Drawing> files;
    for (const auto& [name, draw] : everyImage())
        files.emplace_back(QDir(outputFolder).filePath(name + ".png"), draw);
    const QString iconFolder = QString::fromLocal8Bit(argv[3]);
    for (int size : appIconSizes()) {
        const QString sizeName = QString::number(size) + "x" + QString::number(size);
        files.emplace_back(QDir(iconFolder).filePath("hicolor/" + sizeName + "/apps/morvella.png"),
                           [size] { return drawAppIcon(size); });
    }
    for (const auto& [path, draw] : files) {
        // Straight alpha is what a PNG holds; converting first keeps the saved pixels exact.
        const QImage image = draw().convertToFormat(QImage::Format_ARGB32);
        if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("imagegen: wrote %zu images to %s and %s\n", files.size(), qPrintable(outputFolder),
                qPrintable(iconFolder));
    return 0;
}
