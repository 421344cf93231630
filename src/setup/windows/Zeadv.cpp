/*
 * Builds the modal, read-only "Meridian References" dialog: a left panel with a fixed-pitch list
 * of meridians above captioned value labels, and a tab control with a chart page and four pages of
 * read-only text boxes. The constructor builds every widget before calling FormShow, which fills
 * the list and shows meridian 1 with no entry chosen. A list choice reaches ListBox1Click, either
 * through a change of the current row or, for a click on the entry already current, through the
 * row that eventFilter recorded at the mouse press. ShowMeridian reads one reference page and
 * fills the value labels, each text box in boxes_ and the chart.
 */
#include "Zeadv.h"

#include "records/windows/ListLook.h"
#include "shell/AppState.h"
#include "shell/DataFolder.h"
#include "shell/Messages.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qern {

namespace {

// Joined to the picture folder of the install folder in BuildChartPage.
const QString LegendFile = QStringLiteral("ChartLegend.png");

// Bold blue caption, used above the list and above each text box.
QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: #1a4f8b; }"));
    return label;
}

} // namespace

TZeadv::TZeadv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Zeadv"));
    setWindowTitle(QStringLiteral("Meridian References"));
    setModal(true);

    // The padded caption is the button's text as shown.
    ToolButton1 = RecordToolButton(QStringLiteral("ToolButton1"), QStringLiteral("      Exit      "),
                                   QStringLiteral("Exit this function"), RecordIcon::Exit, this);
    QToolBar* toolbar = RecordToolBar(this, {ToolButton1});
    connect(ToolButton1, &QToolButton::clicked, this, &TZeadv::ToolButton1Click);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(BuildChartPage(), QStringLiteral("Chart"));
    const QString excess = QStringLiteral("Excess");
    const QString deficiency = QStringLiteral("Deficiency");
    PageControl1->addTab(
        BuildTextPage(QStringLiteral("TabSheet2"), {{ReferenceBox::AnalysisGeneral, QStringLiteral("General")},
                                                    {ReferenceBox::AnalysisExcess, excess},
                                                    {ReferenceBox::AnalysisDeficiency, deficiency}}),
        QStringLiteral("Analysis"));
    PageControl1->addTab(BuildTextPage(QStringLiteral("TabSheet3"), {{ReferenceBox::RyodorakuExcess, excess},
                                                                     {ReferenceBox::RyodorakuDeficiency, deficiency}}),
                         QStringLiteral("Ryodoraku"));
    PageControl1->addTab(BuildTextPage(QStringLiteral("TabSheet4"), {{ReferenceBox::ProtocolsExcess, excess},
                                                                     {ReferenceBox::ProtocolsDeficiency, deficiency}}),
                         QStringLiteral("Protocols"));
    PageControl1->addTab(
        BuildTextPage(QStringLiteral("TabSheet5"), {{ReferenceBox::DietGeneral, QStringLiteral("General and Excess")},
                                                    {ReferenceBox::DietDeficiency, deficiency}}),
        QStringLiteral("Dietary Regimen"));

    auto* body = new QHBoxLayout;
    body->addWidget(BuildLeftPanel());
    body->addWidget(PageControl1, 1);

    QLabel* status = RecordStatusBar(this);
    status->setText(QStringLiteral("Click on the desired Meridian for related data."));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(body, 1);
    layout->addWidget(status);
    // The dialog's starting size; the left panel keeps its 400-pixel width, so the tab control
    // takes the rest.
    resize(1200, 900);

    // Last, because it uses the list and the tabs built above.
    FormShow();
}

QWidget* TZeadv::BuildLeftPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // Fixed width: the tab control's stretch factor of 1 takes whatever room is left.
    panel->setFixedWidth(400);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Heading(QStringLiteral("Meridian"), panel));
    ListBox1 = new QListWidget(panel);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Fixed pitch keeps the numbers, " 1." to "12.", in one column.
    ListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setCurrentRow(-1) in FormShow also emits this signal, with -1, which the check skips.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ListBox1Click(row);
    });
    // A click on the entry already current loads it again; a click that
    // changes the entry has loaded it already.
    ListBox1->viewport()->installEventFilter(this);
    // rowAtPress_ is the row current before the press, so this reloads only when the click left
    // the row unchanged; otherwise currentRowChanged has loaded it already.
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = ListBox1->row(item);
        if (row == rowAtPress_)
            ListBox1Click(row);
    });
    layout->addWidget(ListBox1);

    // The values may run to several lines each: they scroll, the list stays whole.
    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("ValuesBox"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* values = new QWidget;
    auto* grid = new QGridLayout(values);
    grid->setContentsMargins(0, 6, 6, 6);
    grid->setVerticalSpacing(8);
    // Captions and labels run from 1 to ReferenceValueCount, and label i goes in grid row i - 1
    // and into values_[i], which ShowMeridian fills by the same index.
    for (int i = 1; i <= ReferenceValueCount; ++i) {
        auto* caption = new QLabel(ReferenceValueCaptions()[i], values);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        auto* value = new QLabel(values);
        value->setObjectName(QStringLiteral("ValueLabel%1").arg(i));
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Lets the user select and copy a value.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        values_[i] = value;
        grid->addWidget(caption, i - 1, 0);
        grid->addWidget(value, i - 1, 1);
    }
    grid->setColumnStretch(1, 1);
    // The stretch sits in the row after the last value, so the values stay packed at the top.
    grid->setRowStretch(ReferenceValueCount, 1);
    scroll->setWidget(values);
    layout->addWidget(scroll, 1);
    return panel;
}

QWidget* TZeadv::BuildChartPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(page);
    ScrollBox1 = new QScrollArea(page);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignCenter);
    ScrollBox1->setBackgroundRole(QPalette::Base);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    ScrollBox1->setWidget(Image1); // natural size: the label is never stretched
    Image2 = new QLabel(page);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setAlignment(Qt::AlignCenter);
    // Loaded once, for every meridian; a file that cannot be read leaves an empty pixmap and an
    // empty label.
    Image2->setPixmap(QPixmap(PictureFolder(appState().InstallFolder) + LegendFile));
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(Image2);
    return page;
}

QWidget* TZeadv::BuildTextPage(const QString& name, std::initializer_list<std::pair<ReferenceBox, QString>> boxes)
{
    auto* page = new QWidget(this);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    for (const auto& [box, caption] : boxes) {
        auto* memo = new QPlainTextEdit(page);
        // Named Memo plus the box number counted from 1; boxes_ is indexed by the box number
        // itself, and ShowMeridian fills it by that index.
        memo->setObjectName(QStringLiteral("Memo%1").arg(int(box) + 1));
        memo->setReadOnly(true);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        boxes_[int(box)] = memo;
        layout->addWidget(Heading(caption, page));
        layout->addWidget(memo, 1);
    }
    return page;
}

void TZeadv::FormShow()
{
    PageControl1->setCurrentIndex(0);
    ListBox1->clear();
    ListBox1->addItems(ReferenceListEntries());
    // The height fits every entry, with the scroll bars off: for example, 12 rows of 20 pixels
    // with a frame of 1 give 240 + 2 + 4 = 246.
    ListBox1->setFixedHeight(ListBox1->sizeHintForRow(0) * ListBox1->count() + 2 * ListBox1->frameWidth() + 4);
    // The page shows meridian 1's data before the user chooses anything.
    ShowMeridian(1);
    // Meridian 1 is on view, but nothing is chosen yet.
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
    // The list would take the focus and with it a current entry.
    PageControl1->setFocus();
}

void TZeadv::ListBox1Click(int row) { ShowMeridian(row + 1); }

void TZeadv::ShowMeridian(int meridian)
{
    const MeridianReferencePage page = ReadMeridianReference(meridian);
    // On a read error the labels, boxes and chart keep what the previous meridian showed.
    if (!page.Error.isEmpty()) {
        ShowMessageBox(MessageKind::Important, page.Error);
        return;
    }
    for (int i = 1; i <= ReferenceValueCount; ++i)
        values_[i]->setText(page.Values[i]);
    for (int b = 0; b < ReferenceBoxCount; ++b) {
        QPlainTextEdit* memo = boxes_[b];
        memo->clear();
        memo->setPlainText(page.Boxes[b].join(QLatin1Char('\n')));
        // Scrolls each box back to its first line for the new meridian.
        memo->moveCursor(QTextCursor::Start);
    }
    // A page without chart data sets an empty pixmap, so the previous meridian's chart does not
    // stay on view.
    QPixmap chart;
    if (!page.Chart.isEmpty())
        chart.loadFromData(page.Chart);
    Image1->setPixmap(chart);
    // ScrollBox1 does not resize the label, so the label takes the chart's size and a large chart
    // scrolls.
    Image1->adjustSize();
}

// Exit closes the dialog as a rejection.
void TZeadv::ToolButton1Click() { reject(); }

bool TZeadv::eventFilter(QObject* watched, QEvent* event)
{
    // A filter sees the press before the list handles it, so this is the current row before the
    // click changes it.
    if (watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonPress)
        rowAtPress_ = ListBox1->currentRow();
    return QDialog::eventFilter(watched, event);
}

} // namespace qern
