// BRAMOLI: a workbench around the KALMOS simulation engine.
#include "aboutbox.h"
#include "appstate.h"
#include "fonts.h"
#include "mervol.h"
#include "startup.h"

#include <QApplication>
#include <QIcon>

#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Numbers in files and decks always use ".": keep the C library's conversions out of the locale.
    std::setlocale(LC_NUMERIC, "C");
    bramoli::InstallFontSubstitutes();
    // The state the windows share; made after the application object and before the main window.
    bramoli::TAppState state;
    QApplication::setWindowIcon(QIcon(bramoli::BramoliLogo(64)));
    auto window = bramoli::StartUp(QApplication::applicationFilePath(), QApplication::arguments().mid(1));
    if (!window)
        return 1;
    return QApplication::exec();
}
