// QUIVAR > Create Distributable.
#include "mervol.h"

#include "createiddlg.h"

namespace bramoli {

void TDORVANELFORM::CreateDistributable1Click() {
    // The dialog is made on the first click only and reused by later clicks.
    if (!CreateIDDlg)
        CreateIDDlg = new TCreateIDDlg(this);
    CreateIDDlg->exec();
    // The menu is renewed however the modal dialog ended.
    UpdateMenu();
}

} // namespace bramoli
