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
    PrintDlg->Execute(DocumentWindows(), AppState().CurrentForm);
}

void TDORVANELFORM::PrintSetup1Click() { ThePlatform().PrintSetupDialog(ThePrinter()); }

} // namespace bramoli
