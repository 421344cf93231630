#pragma once

#include "instrument/InstrumentLink.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace qern {

// The tray icon of the whole run: on-line / off-line icon and hint, and the
// balloons of the instrument link it follows. Its state is kept whether or not
// the desktop has a tray; the platform icon exists only after Attach() on a
// desktop that has one.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon();
    ~TrayIcon() override;

    void Attach();
    void Detach();
    bool Attached() const { return icon_ != nullptr; }

    // Shows what the link says from now on.
    void Follow(InstrumentLink* link);

    void SetOnline(bool online);
    bool Online() const { return online_; }
    QString Hint() const;

    void ShowBalloon(const TrayBalloon& balloon);
    void HideBalloon();
    // The balloon last shown and not hidden since.
    const std::optional<TrayBalloon>& ShownBalloon() const { return balloon_; }

Q_SIGNALS:
    void Activated();

private:
    void refreshIcon();

    bool online_ = false;
    std::optional<TrayBalloon> balloon_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QPointer<InstrumentLink> link_;
};

} // namespace qern
