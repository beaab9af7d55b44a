#include "readdft.h"

#include "dftfile.h"
#include "platform.h"
#include "qtconv.h"
#include "settings.h"
#include "shellglobals.h"

namespace bramoli {

QString DftPath() {
    return AppState().ProgramDir + QStringLiteral("/") + QString::fromLatin1(DftFileName);
}

bool ReadDFT() {
    TSettingsRecord record;
    const DftStatus status = ReadDftFile(ToStd(DftPath()), record);
    if (status.Error == DftError::Missing) {
        ShowMsg(QStringLiteral("Please copy the BRAMOLI.DFT file into the ") + AppState().ProgramDir +
                    QStringLiteral(" directory."),
                0, true);
        return false;
    }
    if (!status.Ok()) {
        ShowMsg(QString::fromLocal8Bit(status.Message), 0, true);
        return false;
    }
    AppState().Settings = std::move(record);
    return true;
}

bool StoreDFT(QString* error) {
    AppState().Settings.LinkCount = 5;
    const DftStatus status = WriteDftFile(ToStd(DftPath()), AppState().Settings);
    if (!status.Ok() && error)
        *error = QString::fromLocal8Bit(status.Message);
    return status.Ok();
}

} // namespace bramoli
