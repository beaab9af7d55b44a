/*
 * Loads and saves the program's defaults file and run settings file in ProgramDir through the
 * shared AppState: ReadDFT fills Settings and RunSettings, and StoreDFT writes them back. Errors
 * from the file readers and writers come back as status messages, which are shown in message boxes
 * or handed to the caller.
 */
#include "readdft.h"

#include "dftfile.h"
#include "platform.h"
#include "qtconv.h"
#include "runsettings.h"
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
                MsgKind::Error, true);
        return false;
    }
    if (!status.Ok()) {
        ShowMsg(QString::fromLocal8Bit(status.Message), MsgKind::Error, true);
        return false;
    }
    // Settings is replaced only after the whole defaults file was read without error, so a failed
    // read leaves it unchanged.
    AppState().Settings = std::move(record);
    // Run settings that cannot be read are reported; the defaults stand in for them.
    std::string error;
    if (!ReadRunSettings(ToStd(RunSettingsPath()), AppState().RunSettings, error)) {
        AppState().RunSettings = TRunSettings{};
        ShowMsg(FromStd(error), MsgKind::Error, true);
    }
    return true;
}

QString RunSettingsPath() {
    return AppState().ProgramDir + QStringLiteral("/") + QString::fromLatin1(RunSettingsFileName);
}

bool StoreDFT(QString* error) {
    // Every stored defaults file is written with a link count of 5, whatever value was read.
    AppState().Settings.LinkCount = 5;
    const DftStatus status = WriteDftFile(ToStd(DftPath()), AppState().Settings);
    if (!status.Ok()) {
        if (error)
            *error = QString::fromLocal8Bit(status.Message);
        return false;
    }
    // The run settings file is written once a value has been chosen.
    const TRunSettings& run = AppState().RunSettings;
    // A zero ParallelRuns with no other lines means nothing was chosen, so no run settings file is
    // written or created.
    if (run.ParallelRuns == 0 && run.OtherLines.empty())
        return true;
    std::string runError;
    if (!WriteRunSettings(ToStd(RunSettingsPath()), run, runError)) {
        if (error)
            *error = FromStd(runError);
        return false;
    }
    return true;
}

} // namespace bramoli
