// bramoli-batch: BRAMOLI's commands from a shell, without a display.
#include "batchcommand.h"
#include "consoleplatform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::unique_ptr<QCoreApplication> app;
    if (bramoli::BatchNeedsDrawing(args)) {
        // Drawing needs a platform; without a display the offscreen one serves.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Nobody is there to answer: messages go to the terminal, questions get their safe answer.
    bramoli::ConsolePlatform console(std::cerr);
    bramoli::SetDefaultPlatform(&console);
    // The real path: a link in a bin directory still finds the installation's defaults file and engine.
    const std::string programDir =
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath().toStdString();
    const int code = bramoli::RunBatch(args, programDir, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
    std::cout.flush();
    return code;
}
