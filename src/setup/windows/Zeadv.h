#pragma once

#include "setup/MeridianReference.h"

#include <QDialog>

#include <initializer_list>
#include <utility>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace qern {

// "Meridian References": the twelve meridians' properties, points, chart and
// texts, read-only.
class TZeadv : public QDialog {
    Q_OBJECT
public:
    explicit TZeadv(QWidget* parent = nullptr);

    // Shows meridian `row` + 1, as choosing list entry `row` does.
    void ListBox1Click(int row);

public Q_SLOTS:
    void ToolButton1Click(); // "      Exit      "

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    QWidget* BuildLeftPanel();
    QWidget* BuildChartPage();
    QWidget* BuildTextPage(const QString& name, std::initializer_list<std::pair<ReferenceBox, QString>> boxes);
    void ShowMeridian(int meridian);

    QToolButton* ToolButton1;
    QListWidget* ListBox1;
    OneBased<QLabel*, ReferenceValueCount> values_;
    QTabWidget* PageControl1;
    QScrollArea* ScrollBox1;
    QLabel* Image1; // the chart
    QLabel* Image2; // the legend
    QPlainTextEdit* boxes_[ReferenceBoxCount] = {};
    int rowAtPress_ = -1;
};

} // namespace qern
