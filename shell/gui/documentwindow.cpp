#include "documentwindow.h"

#include "platform.h"
#include "shellglobals.h"

namespace bramoli {

bool AskSaveChanges(const QString& name, const std::function<bool()>& save) {
    const int answer =
        ShowMsg(name + QStringLiteral(" has been changed.  Save it?"), MsgKind::YesNoCancel, false);
    if (answer == mrNo)
        return true;
    if (answer != mrYes)
        return false;
    // A window that cannot be saved stays open, so that its document is not lost.
    return save();
}

TDocumentWindow::TDocumentWindow(WindowKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setAttribute(Qt::WA_DeleteOnClose);
}

TDocumentWindow::~TDocumentWindow() {
    // Clear the shared pointers while this is still a whole document window: later, during QWidget's
    // destruction, reading them would cast an object that is already half gone.
    TAppState* s = TAppState::Current();
    if (!s)
        return;
    for (QPointer<TDocumentWindow>* p : {&s->CurrentForm, &s->EditForm, &s->QUIVARForm, &s->TableForm})
        if (p->data() == this)
            *p = nullptr;
}

} // namespace bramoli
