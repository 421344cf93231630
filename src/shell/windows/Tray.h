#pragma once

#include "instrument/InstrumentLink.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace qern {

// The tray icon of the whole run: it shows what the instrument link it
// follows says, the on-line / off-line icon and hint and the link's balloons.
// Without a link it is off line. The platform icon exists only after Attach()
// on a desktop that has a tray; what it would show is there all the same.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon();
    ~TrayIcon() override;

    void Attach();
    void Detach();
    bool Attached() const { return icon_ != nullptr; }

    void Follow(InstrumentLink* link);

    bool Online() const { return link_ && link_->Online(); }
    QString Hint() const;
    // The link's balloon, shown until it is withdrawn.
    std::optional<TrayBalloon> ShownBalloon() const;

Q_SIGNALS:
    void Activated();

private:
    void refreshIcon();
    void showBalloon();

    std::unique_ptr<QSystemTrayIcon> icon_;
    QPointer<InstrumentLink> link_;
};

} // namespace qern
