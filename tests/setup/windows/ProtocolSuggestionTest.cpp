/*
 * Checks end to end that a protocol and condition set up in the therapy manager windows are
 * offered by the analysis window. The protocol must be offered for a measurement that meets the
 * condition and not for an even one. In finds a control by object name and fails the test when it
 * is missing; Press clicks a tool button found that way.
 */
#include "analysis/windows/AnalysisWindowFixture.h"

#include "setup/windows/ZeProM.h"
#include "setup/windows/ZeProf.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace qern;
using qern::test::WhenModal;

namespace {

class ProtocolSuggestion : public test::AnalysisWindowTest {
protected:
    template <typename T = QWidget>
    static T* In(QWidget* window, const char* name)
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static void Press(QWidget* window, const char* tool)
    {
        QTest::mouseClick(In<QToolButton>(window, tool), Qt::LeftButton);
    }

    QStringList Suggested()
    {
        // Switching to tab 5 and processing pending events lets the list be filled before it is
        // read.
        Find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(5);
        QCoreApplication::processEvents();
        auto* list = Find<QListWidget>(QStringLiteral("UserProtocolList"));
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
};

// What the practitioner sets up in Therapy Setup is what the analysis suggests.
TEST_F(ProtocolSuggestion, AProtocolSavedInTheManagerIsSuggestedForAMeasurementThatMeetsIt)
{
    {
        TZeProf manager;
        manager.show();
        manager.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&manager));
        // The editor's callback is set up before the press that opens the editor. It types the
        // number and name, then saves with the editor's own ToolButton1.
        WhenModal<TZeProM>([](TZeProM& editor) {
            In<QLineEdit>(&editor, "NumberEdit")->setText(QStringLiteral("L-1"));
            In<QLineEdit>(&editor, "NameEdit")->setText(QStringLiteral("Lung support"));
            Press(&editor, "ToolButton1");
        });
        Press(&manager, "ToolButton1");
        ASSERT_TRUE(QTest::qWaitForWindowActive(&manager));
        // Focus on the condition grid switches the manager to its condition buttons, so
        // ToolButton4 appends a condition to protocol L-1.
        In<QTableWidget>(&manager, "ConditionGrid")->setFocus();
        Press(&manager, "ToolButton4");
        In<QLineEdit>(&manager, "ConditionName")->setText(QStringLiteral("Lung out of balance"));
        In<QCheckBox>(&manager, "First6")->click();  // Lung hypo
        In<QCheckBox>(&manager, "Second6")->click(); // or hyper
        Press(&manager, "ToolButton7");
        Press(&manager, "ToolButton9");
    }

    // Lung out of balance, everything else even.
    Measurement lung = Uniform(50, Day(2024, 3, 1));
    lung.Raw[1] = 80;
    lung.Raw[7] = 20;
    lung.Raw[3] = 80;
    lung.Raw[9] = 80;
    appState().CurrentMeasurement = lung;
    Open();
    EXPECT_EQ(Suggested(), QStringList{QStringLiteral("Lung support")});
    Exit();

    appState().CurrentMeasurement = Uniform(50, Day(2024, 3, 1));
    Open();
    EXPECT_EQ(Suggested(), QStringList());
    Exit();
}

} // namespace
