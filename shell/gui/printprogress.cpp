/*
 * Builds the small fixed-size "Please wait" window that stays on top of other windows. ShowNow
 * must run before the blocking print job starts: it centres the window on the primary screen and
 * processes pending events, so the window is painted before the job holds the event loop.
 */
#include "printprogress.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace bramoli {

TPrintProgress::TPrintProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("Please wait"));
    ProgressL = new QLabel(QStringLiteral("Printing in progress... "), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(ProgressL);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPrintProgress::ShowNow() {
    adjustSize();
    if (const QScreen* screen = QApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    // User input is excluded, so clicks are not handled while the job starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace bramoli
