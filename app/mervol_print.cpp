// File > Print and Print Setup.
#include "mervol.h"

#include "platform.h"
#include "printdlg.h"
#include "printjob.h"
#include "shellglobals.h"

namespace bramoli {

void TDORVANELFORM::Print1Click() {
    if (!PrintDlg)
        PrintDlg = new TPrintDlg(this);
    // The dialog offers the windows that can print themselves.
    QList<TDocumentWindow*> printable;
    for (TDocumentWindow* w : DocumentWindows())
        if (w->Capabilities().Print)
            printable << w;
    TDocumentWindow* current = AppState().CurrentForm;
    PrintDlg->Execute(printable, printable.contains(current) ? current : nullptr);
}

void TDORVANELFORM::PrintSetup1Click() {
    ThePlatform().PrintSetupDialog(ThePrinter());
}

} // namespace bramoli
