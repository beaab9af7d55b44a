// CORVALINE, the schedule editor: corvaline "file=PATH,min=NUMBER,max=NUMBER,inter=NUMBER"
#include "commandline.h"
#include "frmmain.h"
#include "qtmessageseam.h"
#include "startup.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // QApplication takes the user's locale; numbers are read and written with "." whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    corvaline::QtMessageSeam messages;
    int exitStatus = 0;
    const auto window = corvaline::StartUp(corvaline::JoinArguments(argc, argv), messages, exitStatus);
    if (!window)
        return exitStatus;
    QObject::connect(window.get(), &QDialog::finished, &app, &QCoreApplication::quit);
    window->show();
    return app.exec();
}
