/*
 * A gtest fixture that opens the analysis window over read-only databases, finds its child widgets
 * by object name, clicks buttons and closes the window through its exit button. Teardown destroys
 * any window still open before the base data fixture tears down.
 */
#pragma once

#include "analysis/AnalysisFixture.h"
#include "support/WindowTestSupport.h"

#include "analysis/windows/Zeana.h"

#include <QAbstractButton>
#include <QTest>

#include <memory>

namespace qern::test {

class AnalysisWindowTest : public AnalysisDataTest {
protected:
    std::unique_ptr<TZeany> window_;

    void TearDown() override
    {
        window_.reset();
        AnalysisDataTest::TearDown();
    }

    template <typename W = TZeany>
    W& Open()
    {
        OpenReadOnlyDatabases();
        window_ = std::make_unique<W>();
        window_->show();
        QCoreApplication::processEvents();
        return static_cast<W&>(*window_);
    }
    void Exit()
    {
        Click("ExitButton");
        QCoreApplication::processEvents();
        window_.reset();
    }

    // EXPECT_NE lets the test go on, so a missing child is recorded as a failure and null is still
    // returned to the caller.
    template <typename T = QWidget>
    T* Find(const QString& name)
    {
        T* found = window_->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void Click(const QString& name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
};

} // namespace qern::test
