// The shell's way of starting programs for table runs: RunProgramOK's checks and messages, each program
// in a process group of its own, and the main window's stop request.
#pragma once

#include "runprograms.h"

namespace bramoli {

class TShellRunPrograms : public TRunPrograms {
public:
    bool Check(const QString& command) override;
    Start Launch(const QString& command, QProcess*& process, QObject* parent) override;
    void End(const QList<QPointer<QProcess>>& processes) override;
    bool StopRequested() const override;
};

} // namespace bramoli
