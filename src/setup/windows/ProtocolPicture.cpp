/*
 * Shows a protocol's picture as a label inside a scroll area, keeping the stored bytes apart from
 * the pixmap made from them. SetPicture ends in SetNaturalSize, so a new picture keeps the current
 * mode. ChooseFile has ReadPictureFile read and check the file before anything is replaced.
 */
#include "ProtocolPicture.h"

#include "setup/ProtocolFiles.h"
#include "shell/Messages.h"
#include "shell/windows/FileDialogs.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>

namespace qern {

TProtocolPicture::TProtocolPicture(const QString& name, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Base);
    ProtocolPicture = new QLabel;
    ProtocolPicture->setObjectName(QStringLiteral("ProtocolPicture"));
    ProtocolPicture->setAlignment(Qt::AlignCenter);
    setWidget(ProtocolPicture);
    // A new frame starts stretched.
    SetNaturalSize(false);
}

void TProtocolPicture::SetPicture(const QByteArray& data)
{
    data_ = data;
    QPixmap picture;
    // Bytes that do not load leave a null pixmap, so the label shows nothing, yet data_ still
    // holds them for saving.
    picture.loadFromData(data_);
    ProtocolPicture->setPixmap(picture);
    SetNaturalSize(natural_);
}

void TProtocolPicture::SetNaturalSize(bool natural)
{
    natural_ = natural;
    // Stretched, the picture must not hold the frame open at its own size.
    ProtocolPicture->setSizePolicy(natural ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                   natural ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    setWidgetResizable(!natural);
    ProtocolPicture->setScaledContents(!natural);
    if (natural)
        ProtocolPicture->adjustSize();
}

void TProtocolPicture::ChooseFile()
{
    const QString file = ChooseOpenFile(this, QStringLiteral("Picture"), QDir::homePath(), PictureFileFilters());
    if (file.isEmpty())
        return;
    const PictureFileRead read = ReadPictureFile(file);
    if (!read.Error.isEmpty()) {
        ShowMessageBox(MessageKind::Important, read.Error);
        return;
    }
    SetPicture(read.Data);
}

} // namespace qern
