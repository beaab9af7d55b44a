// The form window's keyboard and mouse: the window sees the keys and wheel turns of its controls
// before they do (paging through the fields, help on F1), and it decides page switches before the
// tab bar shows them.
#include "quivarform.h"

#include "editform.h"
#include "shellglobals.h"
#include "thelpdlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace bramoli {

// Installs the window as the event filter of every widget under the page's content at the time of
// the call, so eventFilter sees their keys, wheel turns and focus losses before the controls do;
// widgets created later are not watched until this runs again.
void TQUIVARForm::WatchControls(int page) {
    for (QWidget* w : pageContents_[static_cast<std::size_t>(page)]->findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Ctrl+Page Up / Page Down is taken first, whichever watched object gets it, so no control can use
// it for itself.
bool TQUIVARForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && PageSwitchKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == TabControl) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // tabAt gives -1 for a point beside every tab, which selects nothing.
                const int index = TabControl->tabAt(mouse->position().toPoint());
                if (index >= 0 && index != TabControl->currentIndex())
                    SelectTab(index);
            }
            // Every press and double click is swallowed, including right and middle buttons, so
            // the tab bar never changes its page by itself; only SelectTab, which can refuse the
            // switch, moves it.
            return true;
        }
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
    // Returning false lets the editor still handle its own mouse moves and paints; the repaint is
    // requested only when ApplyEditorFont returns true.
    if (watched == Editor->viewport()) {
        if (event->type() == QEvent::MouseMove)
            Editor1MouseMove(static_cast<int>(static_cast<QMouseEvent*>(event)->position().y()));
        else if (event->type() == QEvent::Paint && ApplyEditorFont(*Editor)) // FormPaint
            Editor->viewport()->update();
        return false;
    }
    // The editor's own events pass untouched, so on the Source page arrows, paging keys and F1
    // keep their editing meaning.
    if (watched == Editor)
        return false;
    switch (event->type()) {
    case QEvent::FocusOut:
        // Controls being freed check nothing on their way out.
        return disposing_;
    case QEvent::KeyPress:
        // True from either handler keeps the key or the wheel turn from reaching the control.
        return FormKeyDown(static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
        return FormMouseWheel(static_cast<QWheelEvent*>(event));
    default:
        return TDocumentWindow::eventFilter(watched, event);
    }
}

bool TQUIVARForm::PageSwitchKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    if (mods != Qt::ControlModifier || (key != Qt::Key_PageUp && key != Qt::Key_PageDown))
        return false;
    // A form without page tabs keeps Ctrl+Page Up / Page Down for its first and last field.
    const int n = TabControl->count();
    if (n < 2)
        return false;
    // Page Up steps by n - 1, which is one back modulo n: with 3 tabs and tab 0 shown, (0 + 2) % 3
    // = 2 wraps to the last tab.
    const int step = key == Qt::Key_PageDown ? 1 : n - 1;
    // Counting from ShownTab rather than the tab bar's index follows the page actually shown.
    SelectTab((ShownTab() + step) % n);
    return true;
}

// Keys that reach the window itself, with no watched control focused, go through the same page
// switch and form key handling.
void TQUIVARForm::keyPressEvent(QKeyEvent* event) {
    if (PageSwitchKey(event) || FormKeyDown(event))
        return;
    TDocumentWindow::keyPressEvent(event);
}

// Lists the focusable controls of the shown page in the order of the page's elements, and within
// an element in the fixed order field, list, file field, items, image, button; missing, hidden,
// disabled or unfocusable controls are skipped.
std::vector<QWidget*> TQUIVARForm::TabOrder() const {
    std::vector<QWidget*> order;
    if (currentPage_ >= static_cast<int>(doc_.Pages.size()) || controls_->Elements().empty())
        return order;
    const QWidget* content = pageContents_[static_cast<std::size_t>(currentPage_)];
    const auto add = [&](QWidget* w) {
        if (w && w->isVisibleTo(content) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            order.push_back(w);
    };
    for (const int e : doc_.Pages[static_cast<std::size_t>(currentPage_)].Elements) {
        const TElementControls& c = controls_->Elements()[static_cast<std::size_t>(e)];
        add(c.Field);
        add(c.List);
        add(c.FileField);
        for (QAbstractButton* item : c.Items)
            add(item);
        add(c.Image);
        add(c.Button);
    }
    return order;
}

bool TQUIVARForm::FormKeyDown(QKeyEvent* event) {
    if (SourcePageShown())
        return false;
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    if (key == Qt::Key_F1) {
        ShowHelp();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::ControlModifier) {
        // The application link of the focused control's element, which the mouse reaches by its
        // speed button.
        QWidget* focused = QApplication::focusWidget();
        // ElementOf gives a negative value for a widget that belongs to no element; the check also
        // needs the element to have a button.
        const int e = focused && isAncestorOf(focused) ? controls_->ElementOf(focused) : -1;
        if (e < 0 || !controls_->Elements()[static_cast<std::size_t>(e)].Button)
            return false;
        controls_->Elements()[static_cast<std::size_t>(e)].Button->click();
        return true;
    }
    const bool paging = key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    const bool homeEnd = (key == Qt::Key_Home || key == Qt::Key_End) && mods == Qt::ShiftModifier;
    const bool upDown = key == Qt::Key_Up || key == Qt::Key_Down;
    if (!paging && !homeEnd && !upDown)
        return false;
    // Page Up / Page Down with Shift, Alt or Meta pass on to the control.
    if (paging && mods != Qt::NoModifier && mods != Qt::ControlModifier)
        return false;

    const std::vector<QWidget*> order = TabOrder();
    const int n = static_cast<int>(order.size());
    // With no focusable control the arrows and paging keys are still swallowed, while Shift+Home /
    // Shift+End pass on.
    if (n == 0)
        return upDown || paging;
    QScrollArea* box = PageBox(currentPage_);
    const QWidget* content = box->widget();
    // A control's top in the coordinates of the page content, independent of the scroll position.
    const auto top = [&](int k) {
        return order[static_cast<std::size_t>(k)]->mapTo(content, QPoint(0, 0)).y();
    };
    const auto focus = [&](int k) {
        QWidget* w = order[static_cast<std::size_t>(k)];
        if (w != QApplication::focusWidget())
            w->setFocus(Qt::TabFocusReason);
        box->ensureWidgetVisible(w, 0, 0);
    };
    const bool forward = key == Qt::Key_PageDown || key == Qt::Key_End || key == Qt::Key_Down;
    // Shift+End and Ctrl+Page Down go to the last control, Shift+Home and Ctrl+Page Up to the
    // first.
    if (homeEnd || (paging && mods == Qt::ControlModifier)) {
        focus(forward ? n - 1 : 0);
        return true;
    }

    int i = -1;
    for (int k = 0; k < n; ++k)
        if (order[static_cast<std::size_t>(k)]->hasFocus())
            i = k;
    const auto step = [&](int k) { return forward ? (k + 1) % n : (k - 1 + n) % n; };
    if (upDown) {
        if (i < 0) {
            focus(forward ? 0 : n - 1);
            return true;
        }
        // From the last control Down steps to index 0, whose top is lower than the current one, so
        // the focus stays.
        const int k = step(i);
        // The focus does not jump back to the top or the bottom of the page.
        if (forward ? top(k) >= top(i) : top(k) <= top(i))
            focus(k);
        return true;
    }

    if (i < 0) {
        i = forward ? 0 : n - 1;
        focus(i);
    }
    const int t = top(i);
    const int h = box->viewport()->height();
    int chosen = i;
    if (forward) {
        // Walks on while tops do not decrease and keeps the last control within one viewport
        // height below t: with t = 100, h = 300 and tops 150, 380, 420 it chooses the control at
        // 380.
        for (int j = i + 1; j < n && top(j) >= top(j - 1); ++j) {
            if (top(j) > t + h)
                break;
            chosen = j;
        }
    } else {
        // Walks back while tops do not increase, keeping the farthest control above t - h (clamped
        // at 0); a control at top 0 is passed over without ending the walk, any other one at or
        // above the limit ends it.
        const int limit = std::max(t - h, 0);
        for (int j = i - 1; j >= 0 && top(j) <= top(j + 1); --j) {
            if (top(j) > limit)
                chosen = j;
            else if (top(j) != 0)
                break;
        }
    }
    if (chosen != i) {
        focus(chosen);
        return true;
    }
    const int k = step(i);
    // Nothing within a page: one step is taken unless it wraps past the page's start or end;
    // backwards a control at top 0 is refused too, and the current control is focused again and
    // scrolled into view.
    const bool stays = forward ? top(k) >= t : top(k) <= t && top(k) != 0;
    focus(stays ? k : i);
    return true;
}

bool TQUIVARForm::FormMouseWheel(QWheelEvent* event) {
    if (SourcePageShown())
        return false;
    // Half the wheel's distance: 60 pixels per notch of 120, upwards for a forward turn.
    QScrollBar* bar = PageBox(currentPage_)->verticalScrollBar();
    // QScrollBar clamps the value into its range, so turns past the top or bottom stop there.
    bar->setValue(bar->value() - event->angleDelta().y() / 2);
    return true;
}

void TQUIVARForm::ShowHelp() {
    int help = 0;
    QWidget* focused = QApplication::focusWidget();
    const int e = focused && isAncestorOf(focused) ? controls_->ElementOf(focused) : -1;
    if (e >= 0) {
        const TFormElement& element = doc_.Elements[static_cast<std::size_t>(e)];
        // The help number comes from the focused control's element: TInput takes the element's
        // Field, TFileInput its List, TOpenFile its FileField; anything else keeps 0.
        if (qobject_cast<TInput*>(focused) && element.Field)
            help = element.Field->HelpNumber;
        else if (qobject_cast<TFileInput*>(focused) && element.List)
            help = element.List->HelpNumber;
        else if (qobject_cast<TOpenFile*>(focused) && element.FileField)
            help = element.FileField->HelpNumber;
    }
    THelpDlg dialog(this);
    dialog.HelpNumber = help;
    dialog.FormFileName = FileName();
    // The caption is the label of the first element of page 0 with the same help number; other
    // pages are not searched, and help number 0 searches nothing.
    if (help != 0 && !doc_.Pages.empty())
        for (const int k : doc_.Pages[0].Elements)
            if (doc_.Elements[static_cast<std::size_t>(k)].HelpNumber == help) {
                dialog.ElementCaption =
                    QString::fromStdString(doc_.Elements[static_cast<std::size_t>(k)].Label);
                break;
            }
    dialog.exec();
}

} // namespace bramoli
