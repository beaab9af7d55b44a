// BRAMOLI: a workbench around the KALMOS simulation engine.
#include "aboutbox.h"
#include "appstate.h"
#include "fonts.h"
#include "mervol.h"
#include "qtplatform.h"
#include "startcheck.h"
#include "startup.h"

#include <QApplication>
#include <QIcon>

#include <clocale>

namespace {

/// The application whose event delivery reports an exception instead of letting it unwind through the
/// event loop, which Qt does not survive.
class TBramoliApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        return bramoli::DeliverReporting([&] { return QApplication::notify(receiver, event); });
    }
};

} // namespace

int main(int argc, char** argv) {
    TBramoliApplication app(argc, argv);
    // Numbers in files and decks always use ".": keep the C library's conversions out of the locale.
    std::setlocale(LC_NUMERIC, "C");
    bramoli::InstallFontSubstitutes();
    // The state the windows share; made after the application object and before the main window.
    bramoli::TAppState state;
    bramoli::QtPlatform qtPlatform;
    bramoli::SetDefaultPlatform(&qtPlatform);
    QApplication::setWindowIcon(QIcon(bramoli::BramoliLogo(64)));
    // BRAMOLI_CHECK: report how the program started instead of running it (see startcheck.h).
    const bramoli::TStartCheck check = bramoli::StartCheckFromEnvironment();
    const std::unique_ptr<bramoli::Platform> checkPlatform =
        check == bramoli::TStartCheck::None ? nullptr : bramoli::MakeCheckPlatform();
    if (checkPlatform) {
        bramoli::SetPlatform(checkPlatform.get());
        bramoli::CancelDialogsWhenShown();
    }
    std::unique_ptr<bramoli::TDORVANELFORM> window;
    bramoli::DeliverReporting([&] {
        window = bramoli::StartUp(QApplication::applicationFilePath(), QApplication::arguments().mid(1));
        return true;
    });
    if (!window)
        return 1;
    if (check != bramoli::TStartCheck::None)
        return bramoli::RunStartCheck(*window, check);
    return QApplication::exec();
}
