// main() of the GUI tests: one QApplication on the offscreen platform and one application state for
// all tests of the binary; the state goes back to its start before each test.
#include "appstate.h"
#include "qtplatform.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>

namespace {

class ResetState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { bramoli::AppState().Reset(); }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // After the application object, so the printer it owns goes first.
    bramoli::TAppState state;
    // Tests install the scripted platform; one that does not meets the real message boxes.
    bramoli::QtPlatform qtPlatform;
    bramoli::SetDefaultPlatform(&qtPlatform);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetState);
    return RUN_ALL_TESTS();
}
