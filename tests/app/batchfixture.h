// The fixture of the bramoli-batch tests: a program folder with a copy of the program and a working
// folder with a copy of the demo; the program is started as a process there.
#pragma once

#include "qtconv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace bramoli::test {

struct Outcome {
    int Code = -1;
    std::string Out;
    std::string Err;
};

/// A program folder holding a copy of bramoli-batch (it finds its engine beside itself) and a working
/// folder with a copy of the demo.
class BatchTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString prog, work;
    /// The PATH the program is started with (empty: this process's).
    QString Path;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        prog = dir.filePath("EXE");
        work = dir.filePath("work");
        ASSERT_TRUE(QDir().mkpath(prog));
        ASSERT_TRUE(QDir().mkpath(work));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMOLI_BATCH), prog + "/bramoli-batch"));
        const QDir examples(QStringLiteral(BRAMOLI_EXAMPLES));
        for (const QString& name : examples.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(examples.filePath(name), work + "/" + name)) << name.toStdString();
    }

    void InstallEngine(const char* engine, const QString& folder) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(engine), folder + "/ZEPHOR.exe"));
    }

    std::string W(const char* name) const { return ToStd(work + "/" + name); }

    /// Starts the copied program in the working folder (or in cwd); a program still running after
    /// timeoutMs gives the code -1.
    Outcome Batch(const QStringList& args, const QString& cwd = QString(), int timeoutMs = 60000) const {
        QProcess p;
        p.setWorkingDirectory(cwd.isEmpty() ? work : cwd);
        if (!Path.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PATH"), Path);
            p.setProcessEnvironment(env);
        }
        p.start(prog + "/bramoli-batch", args);
        Outcome o;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return o;
        }
        o.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        o.Out = p.readAllStandardOutput().toStdString();
        o.Err = p.readAllStandardError().toStdString();
        return o;
    }
};

} // namespace bramoli::test
