/*
 * Implements the progress window. Update changes the labels at most once per 100 ms and draws at
 * once, after throwing away queued keyboard and mouse events; eventFilter swallows input that is
 * delivered anyway. changeEvent sends activation changes to FormActivate or FormDeactivate, and
 * showEvent centres the window on its screen.
 */
#include "compiling.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>

#include <chrono>

namespace bramoli {

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    // The steady clock keeps a change to the wall clock from stalling or skipping the 100 ms
    // throttle.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool IsInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

TCompiling::TCompiling(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Compiling"));
    setFixedSize(219, 58);
    setModal(false);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, 219, 58);
    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(6, 6, 207, 46);

    QFont bold(QStringLiteral("MS Sans Serif"), 8, QFont::Bold);
    label1 = new QLabel(QStringLiteral("Reading line "), Panel1);
    label1->setObjectName(QStringLiteral("label1"));
    label1->setFont(bold);
    label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label1->setGeometry(12, 20, 118, 18);
    LineL = new QLabel(QStringLiteral("0"), Panel1);
    LineL->setObjectName(QStringLiteral("LineL"));
    LineL->setFont(bold);
    LineL->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LineL->setGeometry(132, 20, 78, 18);

    // The window only shows progress: keyboard and mouse input sent to it is dropped.
    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Bevel1),
          static_cast<QWidget*>(label1), static_cast<QWidget*>(LineL)})
        w->installEventFilter(this);
}

void TCompiling::Update(int n) {
    const int64_t now = NowMs();
    // A call within 100 ms of the last drawn update returns with nothing changed; for example,
    // with lastUpdate_ at 5000, a call at 5080 returns and a call at 5101 draws. FormActivate sets
    // lastUpdate_ to 0, so the next call always draws.
    if (now - lastUpdate_ <= 100)
        return;
    if (n == 0)
        label1->setText(QStringLiteral("Loading... "));
    else if (n < 0)
        label1->setText(QStringLiteral("KALMOS Run "));
    else
        label1->setText(QStringLiteral("Reading line "));
    if (n == 0) {
        LineL->hide();
    } else {
        // |n| without overflow for the most negative int.
        LineL->setText(QString::number(n < 0 ? -static_cast<int64_t>(n) : static_cast<int64_t>(n)));
        LineL->show();
    }
    // repaint draws right away instead of waiting for the event loop, so progress shows even while
    // the caller is busy.
    LineL->repaint();
    DropPendingInput();
    repaint();
    // The time is read after painting, so the time spent painting counts toward the next 100 ms
    // interval.
    lastUpdate_ = NowMs();
}

void TCompiling::FormActivate() {
    label1->repaint();
    LineL->repaint();
    lastUpdate_ = 0;
}

void TCompiling::FormDeactivate() {
    hide();
}

void TCompiling::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Activation changes of a hidden window are ignored, so the hide() in FormDeactivate does not
    // trigger the handling again.
    if (event->type() != QEvent::ActivationChange || !isVisible())
        return;
    if (isActiveWindow())
        FormActivate();
    else
        FormDeactivate();
}

void TCompiling::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Falls back to the primary screen when the window has none yet; if there is no screen at all,
    // the position is left unchanged.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

bool TCompiling::eventFilter(QObject* watched, QEvent* event) {
    if (IsInputEvent(event->type())) {
        // Accepting the event and returning true stops it here, so no keyboard or mouse input
        // reaches the window or its labels.
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCompiling::DropPendingInput() {
    for (QObject* o :
         {static_cast<QObject*>(this), static_cast<QObject*>(Panel1), static_cast<QObject*>(Bevel1),
          static_cast<QObject*>(label1), static_cast<QObject*>(LineL)})
        for (QEvent::Type t :
             {QEvent::KeyPress, QEvent::KeyRelease, QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
              QEvent::MouseButtonDblClick, QEvent::MouseMove, QEvent::Wheel})
            QCoreApplication::removePostedEvents(o, t);
}

} // namespace bramoli
