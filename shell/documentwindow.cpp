/*
 * Keeps the window's kind and has Qt delete the window when it is closed.
 */
#include "documentwindow.h"

namespace bramoli {

TDocumentWindow::TDocumentWindow(int kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace bramoli
