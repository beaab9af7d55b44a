// Whether the project's one-node Slurm (scripts/slurm-single-node.sh) can run for a test here.
#pragma once

#include <QStandardPaths>
#include <QString>

#include <unistd.h>

namespace bramoli::test {

/// Why the one-node Slurm cannot run here (not root, a program missing); empty when it can.
inline QString SlurmMissing() {
    if (geteuid() != 0)
        return QStringLiteral("the one-node Slurm needs root");
    for (const char* program : {"slurmctld", "slurmd", "sbatch", "squeue", "munged"})
        if (QStandardPaths::findExecutable(program).isEmpty() &&
            QStandardPaths::findExecutable(program, {"/usr/sbin", "/sbin"}).isEmpty())
            return QLatin1String(program) +
                   QStringLiteral(" is not installed (scripts/install-deps.sh installs it)");
    return {};
}

} // namespace bramoli::test
