#include "documentwindow.h"

#include "shellglobals.h"

namespace bramoli {

TDocumentWindow::TDocumentWindow(int kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setAttribute(Qt::WA_DeleteOnClose);
}

TDocumentWindow::~TDocumentWindow() {
    // Clear the shared pointers while this is still a whole document window: later, during QWidget's
    // destruction, reading them would cast an object that is already half gone.
    for (QPointer<TDocumentWindow>* p : {&CurrentForm, &EditForm, &ViewForm, &DiagramForm, &QUIVARForm, &TableForm})
        if (p->data() == this)
            *p = nullptr;
}

} // namespace bramoli
