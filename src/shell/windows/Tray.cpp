#include "Tray.h"

#include "Icons.h"

#include "shell/ProductTexts.h"

#include <QSystemTrayIcon>

namespace qern {

TrayIcon::TrayIcon() = default;
TrayIcon::~TrayIcon() = default;

void TrayIcon::Attach()
{
    if (icon_ || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    icon_ = std::make_unique<QSystemTrayIcon>();
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT Activated();
    });
    refreshIcon();
    icon_->show();
}

void TrayIcon::Detach() { icon_.reset(); }

void TrayIcon::Follow(InstrumentLink* link)
{
    if (link_)
        disconnect(link_, nullptr, this, nullptr);
    link_ = link;
    if (!link)
        return;
    connect(link, &InstrumentLink::OnlineChanged, this, &TrayIcon::SetOnline);
    connect(link, &InstrumentLink::BalloonChanged, this, [this] {
        if (link_->Balloon())
            ShowBalloon(*link_->Balloon());
        else
            HideBalloon();
    });
}

QString TrayIcon::Hint() const
{
    const ProductTexts& p = Product();
    return p.CompanyName + QStringLiteral("\r\n") + p.ProductShortName +
           (online_ ? QStringLiteral(" is on-line.") : QStringLiteral(" is off-line !!"));
}

void TrayIcon::SetOnline(bool online)
{
    online_ = online;
    refreshIcon();
}

void TrayIcon::refreshIcon()
{
    if (!icon_)
        return;
    icon_->setIcon(online_ ? OnlineIcon() : OfflineIcon());
    icon_->setToolTip(Hint());
}

void TrayIcon::ShowBalloon(const TrayBalloon& balloon)
{
    balloon_ = balloon;
    if (icon_)
        icon_->showMessage(balloon.Title, balloon.Text,
                           balloon.Kind == TrayBalloon::Icon::Error ? QSystemTrayIcon::Critical
                                                                    : QSystemTrayIcon::Information,
                           TrayBalloon::ShowMs);
}

void TrayIcon::HideBalloon()
{
    // Desktop trays give no way to withdraw a notification; it expires by itself.
    balloon_.reset();
}

} // namespace qern
