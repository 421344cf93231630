#pragma once

#include "records/ProtocolStore.h"
#include "setup/ProtocolManager.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace qern {

class TConditionPanels;
class TProtocolPicture;

// "Customized Therapy": the practitioner's protocols and their condition
// records. The protocols' own columns are edited in TZeProM; the condition
// records here, in panels laid out as their items.
class TZeProf : public QDialog {
    Q_OBJECT
public:
    explicit TZeProf(QWidget* parent = nullptr);

public Q_SLOTS:
    void ToolButton1Click(); // "Add PTC"
    void ToolButton2Click(); // "Edit PTC"
    void ToolButton3Click(); // "Delete PTC"
    void ToolButton4Click(); // "Add CND"
    void ToolButton5Click(); // "Edit CND"
    void ToolButton6Click(); // "Delete CND"
    void ToolButton7Click(); // "OK"
    void ToolButton8Click(); // "Abort"
    void ToolButton9Click(); // "Exit"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void FormShow();
    // Fills the protocol grid and makes the protocol `key` current (the
    // first one when it is gone).
    void ReadProtocols(qint64 key);
    void ReadConditions(qint64 key);
    void ProtocolChanged();
    void ShowProtocol();
    void ShowCondition();
    void EnterGrid(ManagerGrid grid);
    void StartEditing(qint64 conditionKey);
    void BackToInquire(const QString& status);
    // Condition records are added or edited (the grids wait), or only shown.
    void SetEditing(bool editing, const QString& status);
    void UpdateButtons();
    void UpdateCounter();
    void OpenEditor(bool add);
    void FunctionKeyClick(int k);

    qint64 CurrentProtocolKey() const;
    const UserConditionRow* CurrentCondition() const;

    bool shown_ = false;
    bool inquire_ = true;
    ManagerGrid lastGrid_ = ManagerGrid::Protocols;
    qint64 editingKey_ = 0; // the condition record edited; 0 while one is appended
    QList<UserProtocolRow> protocols_;
    QList<UserConditionRow> conditions_;
    std::optional<UserProtocol> protocol_; // the current protocol as stored

    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton3;
    QToolButton* ToolButton4;
    QToolButton* ToolButton5;
    QToolButton* ToolButton6;
    QToolButton* ToolButton7;
    QToolButton* ToolButton8;
    QToolButton* ToolButton9;
    QTableWidget* ProtocolGrid;
    QTableWidget* ConditionGrid;
    QLabel* ProtocolNumber;
    QLabel* ProtocolName;
    QLineEdit* ConditionName;
    QLineEdit* ConditionNote;
    QCheckBox* MustCheck;
    TConditionPanels* Panels;
    QPlainTextEdit* TherapyMemo;
    TProtocolPicture* Picture;
    QPushButton* PictureEdit;
    QPushButton* PictureClear;
    QCheckBox* ScaledCheck;
    QPushButton* FunctionKey[4];
    QLabel* Counter;
    QLabel* StatusBar1;
};

} // namespace qern
