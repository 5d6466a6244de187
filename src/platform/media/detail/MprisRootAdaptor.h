#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace media {

// org.mpris.MediaPlayer2: who the player is, and raising its window (through the raiser the
// window's layer installed, setWindowRaiser). The app cannot be quit from outside.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)

public:
    explicit MprisRootAdaptor(QObject* player);

    QString identity() const;
    QString desktopEntry() const;
    bool canRaise() const;
    bool no() const { return false; }
    QStringList none() const { return {}; }

public slots:
    void Raise();
    void Quit() {}
};

} // namespace media
