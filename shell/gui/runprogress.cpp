/*
 * Builds the table-run progress window and refreshes it. Update sets both labels from the runtexts
 * helpers. On a call while the window is hidden, it first sizes and places the window, then shows
 * it. Calls while it is visible only change the text, so a window the user moved stays where it
 * is.
 */
#include "runprogress.h"

#include "widgetnames.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace bramoli {

TRunProgress::TRunProgress(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("RunProgress"));
    setWindowTitle(QStringLiteral("Table Runs"));
    // Together with the non-modal tool window flags, this keeps keyboard focus in the window the
    // user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    CountsL = Named(new QLabel, "CountsL");
    TimeL = Named(new QLabel, "TimeL");
    QFont bold = CountsL->font();
    bold.setBold(true);
    CountsL->setFont(bold);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CountsL);
    layout->addWidget(TimeL);
    setMinimumWidth(300);
}

void TRunProgress::Update(int done, int running, int failed, int total, qint64 msLeft) {
    CountsL->setText(RunCountsText(done, running, failed, total));
    TimeL->setText(RunTimeText(msLeft));
    if (!isVisible()) {
        adjustSize();
        // Where the one-at-a-time progress window shows: 120 pixels below the top of the screen.
        const QScreen* screen = parentWidget() && parentWidget()->screen() ? parentWidget()->screen()
                                                                           : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->geometry();
            // Centred horizontally on the parent's screen; for example, a 1920-pixel-wide screen
            // and a 300-pixel-wide window give x = 810.
            move(area.left() + (area.width() - width()) / 2, area.top() + 120);
        }
        show();
    }
}

} // namespace bramoli
