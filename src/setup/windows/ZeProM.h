#pragma once

#include "shell/OneBased.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace qern {

class TLinkRow;
class TProtocolPicture;

// "Protocol Addition and Revision": a protocol's own columns, its picture,
// description and function keys. Opened on a protocol to revise it, or on
// none (key 0) to add one.
class TZeProM : public QDialog {
    Q_OBJECT
public:
    explicit TZeProM(qint64 protocolKey = 0, QWidget* parent = nullptr);

    // The protocol "Save" stored; 0 when the editor closed without storing.
    qint64 SavedKey() const { return savedKey_; }

public Q_SLOTS:
    void ToolButton1Click(); // "Save"
    void ToolButton2Click(); // "      Exit      "

private:
    void FormShow();

    qint64 key_;
    qint64 savedKey_ = 0;

    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QLineEdit* NumberEdit;
    QLineEdit* NameEdit;
    QPlainTextEdit* TherapyMemo;
    TProtocolPicture* Picture;
    QCheckBox* RatioCheck;
    OneBased<TLinkRow*, 4> keys_;
};

} // namespace qern
