#include "readdft.h"

#include "dftfile.h"
#include "platform.h"
#include "qtconv.h"
#include "settings.h"
#include "shellglobals.h"

namespace bramoli {

QString DftPath() {
    return ProgramDir + QStringLiteral("/") + QString::fromLatin1(DftFileName);
}

bool ReadDFT() {
    TSettingsRecord record;
    const DftStatus status = ReadDftFile(ToStd(DftPath()), record);
    if (status.Error == DftError::Missing) {
        ShowMsg(QStringLiteral("Please copy the BRAMOLI.DFT file into the ") + ProgramDir +
                    QStringLiteral(" directory."),
                0, true);
        return false;
    }
    if (!status.Ok()) {
        ShowMsg(QString::fromLocal8Bit(status.Message), 0, true);
        return false;
    }
    Settings = std::move(record);
    return true;
}

bool StoreDFT(QString* error) {
    Settings.LinkCount = 5;
    const DftStatus status = WriteDftFile(ToStd(DftPath()), Settings);
    if (!status.Ok() && error)
        *error = QString::fromLocal8Bit(status.Message);
    return status.Ok();
}

} // namespace bramoli
