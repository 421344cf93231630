#pragma once

#include "records/ProtocolStore.h"

#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace qern {

class TProtocolPicture;

// The "Applications" page: the user's protocols that suit the analysis, with
// the description, the picture and the function keys of the one picked.
class TApplicationsPage : public QWidget {
    Q_OBJECT
public:
    explicit TApplicationsPage(QWidget* parent = nullptr);

    // Changing the list from outside is no pick of the user's: these report none.
    void SetProtocols(const QStringList& names);
    void SelectSilently(int row);
    int CurrentRow() const;

    void ShowProtocol(const UserProtocol& protocol);
    void ClearProtocol();

Q_SIGNALS:
    // The user selected the protocol at `position`.
    void Picked(int position);
    void Paste(const QString& text);

private:
    void FunctionKeyClick(int k);

    // The protocol shown: its function keys start its programs.
    std::optional<UserProtocol> shown_;

    QListWidget* UserProtocolList;
    QPlainTextEdit* DescriptionMemo;
    TProtocolPicture* PictureFrame;
    QLabel* PictureModeLabel;
    QPushButton* FunctionKey[4];
};

} // namespace qern
