#pragma once

#include <QByteArray>
#include <QScrollArea>

class QLabel;

namespace qern {

// A protocol's picture: stretched to the frame, or at its natural size in a
// frame that scrolls. It keeps the stored bytes, so that showing a picture
// and saving it again changes nothing.
class TProtocolPicture : public QScrollArea {
    Q_OBJECT
public:
    // `name` names the frame; the picture inside is "ProtocolPicture".
    TProtocolPicture(const QString& name, QWidget* parent = nullptr);

    void SetPicture(const QByteArray& data);
    const QByteArray& Picture() const { return data_; }
    void SetNaturalSize(bool natural);
    bool NaturalSize() const { return natural_; }
    // "Edit": asks for a picture file and shows it; a file that is no picture
    // is refused with a message, and the picture stays as it was.
    void ChooseFile();

private:
    QByteArray data_;
    bool natural_ = false;
    QLabel* ProtocolPicture;
};

} // namespace qern
