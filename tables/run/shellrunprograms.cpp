/*
 * Implements TRunPrograms by passing each call to the shell's program helpers; each command is
 * launched in a process group of its own, and each helper start result maps to the matching Start
 * value.
 */
#include "shellrunprograms.h"

#include "runprogram.h"

namespace bramoli {

bool TShellRunPrograms::Check(const QString& command) {
    return CheckCommand(command);
}

TRunPrograms::Start TShellRunPrograms::Launch(const QString& command, QProcess*& process, QObject* parent) {
    switch (StartProgram(command, process, parent, TProcessGroup::Own)) {
    case TStarted::Running:
        return Start::Running;
    case TStarted::Opened:
        return Start::Opened;
    case TStarted::Failed:
        break;
    }
    return Start::Failed;
}

void TShellRunPrograms::End(const QList<QPointer<QProcess>>& processes) {
    EndPrograms(processes);
}

bool TShellRunPrograms::StopRequested() const {
    return StopRequest();
}

} // namespace bramoli
