// The main of every test program: a Qt application on the offscreen platform
// and a fresh process-wide state for each test. Window tests get a widget
// application, core tests a plain GUI one (no widgets linked).

#include "TestSupport.h"

#ifdef QERN_WINDOW_TESTS
#include "shell/windows/FileDialogs.h"

#include <QApplication>
using Application = QApplication;
#else
#include <QGuiApplication>
using Application = QGuiApplication;
#endif
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class FreshState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        qern::test::ResetForTest();
#ifdef QERN_WINDOW_TESTS
        // A file dialog would wait for a user who never comes.
        qern::setFileChooser([](const qern::FileQuestion& question) {
            ADD_FAILURE() << "unexpected file dialog: " << question.Caption.toStdString();
            return QString();
        });
#endif
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("qern-tests"));

    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
    return RUN_ALL_TESTS();
}
