// The test engine (testengine.cpp) installed into a directory, and what it recorded there.
#pragma once

#include "appfixture.h"
#include "processes.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace bramoli::test {

/// A program folder with the shipped defaults file, made the program's folder.
inline void MakeProgramDir(const QString& exeDir) {
    QDir().mkpath(exeDir);
    AppState().ProgramDir = exeDir;
    const auto status = WriteDftFile(ToStd(exeDir + "/BRAMOLI.DFT"), ShippedDefaults(ToStd(exeDir)));
    ASSERT_TRUE(status.Ok()) << status.Message;
}

/// Installs the test engine in the directory under the name (ZEPHOR.exe: as the engine).
inline void InstallEngine(const QString& dir, const QString& name = QStringLiteral("ZEPHOR.exe")) {
    QDir().mkpath(dir);
    const QString exe = dir + "/" + name;
    QFile::remove(exe);
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMOLI_TESTENGINE), exe));
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

/// The lines the test engines in the directory wrote to its runs.txt (empty when none ran).
inline QStringList EngineRuns(const QString& dir) {
    QFile f(dir + "/runs.txt");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    lines.removeAll(QString());
    return lines;
}

/// The process ids of the test engines started in the directory, in the order they started.
inline QList<qint64> EnginePids(const QString& dir) {
    QList<qint64> pids;
    QFile f(dir + "/pids.txt");
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                pids << line.toLongLong();
    return pids;
}

/// The test engines started in the directory that still run.
inline QList<qint64> RunningEngines(const QString& dir) {
    QList<qint64> running;
    for (const qint64 pid : EnginePids(dir))
        if (ProcessRunning(pid))
            running << pid;
    return running;
}

} // namespace bramoli::test
