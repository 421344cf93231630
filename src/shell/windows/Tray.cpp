/*
 * Keeps a system tray icon in step with an instrument link: the icon and tooltip follow the link's
 * on-line state, and the link's balloons appear as tray messages. Attach creates the platform icon
 * and Follow chooses which link's signals drive it. Both refresh what the icon shows, and without
 * an icon the queries still answer from the link.
 */
#include "Tray.h"

#include "Icons.h"

#include "shell/ProductTexts.h"

#include <QSystemTrayIcon>

namespace qern {

TrayIcon::TrayIcon() = default;
TrayIcon::~TrayIcon() = default;

void TrayIcon::Attach()
{
    // A second Attach does nothing, and on a desktop without a tray no icon is made.
    if (icon_ || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    icon_ = std::make_unique<QSystemTrayIcon>();
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a single click or a double click counts; other activation reasons, such as a
        // context click, emit nothing.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT Activated();
    });
    refreshIcon();
    icon_->show();
}

// Destroying the icon removes it from the tray; a later Attach can create it again.
void TrayIcon::Detach() { icon_.reset(); }

void TrayIcon::Follow(InstrumentLink* link)
{
    // Drops every connection from the old link to this object, so it can no longer change the
    // icon.
    if (link_)
        disconnect(link_, nullptr, this, nullptr);
    link_ = link;
    if (link) {
        connect(link, &InstrumentLink::OnlineChanged, this, &TrayIcon::refreshIcon);
        connect(link, &InstrumentLink::BalloonChanged, this, &TrayIcon::showBalloon);
    }
    refreshIcon();
}

QString TrayIcon::Hint() const
{
    const ProductTexts& p = Product();
    // Gives the company name, a line break, then the short product name followed by " is on-line."
    // or " is off-line !!".
    return p.CompanyName + QStringLiteral("\r\n") + p.ProductShortName +
           (Online() ? QStringLiteral(" is on-line.") : QStringLiteral(" is off-line !!"));
}

std::optional<TrayBalloon> TrayIcon::ShownBalloon() const
{
    return link_ ? link_->Balloon() : std::nullopt;
}

void TrayIcon::refreshIcon()
{
    if (!icon_)
        return;
    // Off line also covers having no link at all, or a link that has been destroyed, because link_
    // is a QPointer.
    icon_->setIcon(Online() ? OnlineIcon() : OfflineIcon());
    icon_->setToolTip(Hint());
}

// Desktop trays give no way to withdraw a notification; it expires by itself.
void TrayIcon::showBalloon()
{
    const std::optional<TrayBalloon> balloon = ShownBalloon();
    // Nothing is shown without a platform icon or without a balloon; an Error balloon becomes a
    // Critical message and any other kind an Information one.
    if (icon_ && balloon)
        icon_->showMessage(balloon->Title, balloon->Text,
                           balloon->Kind == TrayBalloon::Icon::Error ? QSystemTrayIcon::Critical
                                                                     : QSystemTrayIcon::Information,
                           TrayBalloon::ShowMs);
}

} // namespace qern
