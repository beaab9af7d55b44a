// QUIVAR > Create Distributable end to end: the demo form document packed from an installation with the
// real program and the demo engine, and the packed copy started as a process of its own.
#include "appfixture.h"
#include "createiddlg.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

using namespace bramoli;
using namespace bramoli::test;

namespace {

/// An installation (EXE/ with the program, the engine and a defaults file; USERLIB/; Kalmos.ini) that
/// the main window runs from, and a working folder holding the demo form document and its data.
class PackTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        inst = dir.filePath("inst");
        work = dir.filePath("work");
        for (const QString& d : {inst + "/EXE", inst + "/USERLIB", work})
            ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMOLI_PROGRAM), inst + "/EXE/bramoli"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMOLI_ENGINE), inst + "/EXE/ZEPHOR.exe"));
        WriteFile(inst + "/USERLIB/pump.lib", "user library\r\n");
        const QDir examples(QStringLiteral(BRAMOLI_EXAMPLES));
        ASSERT_TRUE(QFile::copy(examples.filePath("Kalmos.ini"), inst + "/Kalmos.ini"));
        for (const QString& name : examples.entryList(QDir::Files))
            if (name != "Kalmos.ini") {
                ASSERT_TRUE(QFile::copy(examples.filePath(name), work + "/" + name)) << name.toStdString();
                demoFiles << name;
            }
        AppState().ProgramDir = inst + "/EXE";
        const auto status =
            WriteDftFile(ToStd(inst + "/EXE/BRAMOLI.DFT"), ShippedDefaults(ToStd(inst + "/EXE")));
        ASSERT_TRUE(status.Ok()) << status.Message;
    }

    /// Packs through QUIVAR > Create Distributable with the working folder current.
    void PackThroughTheMenu(const QString& exeName, const QString& dest) {
        TDORVANELFORM& w = window ? *window : Open();
        QDir::setCurrent(work);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TCreateIDDlg*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            shown = true;
            dlg->EXENameEdit->setText(exeName);
            dlg->theDirEdit->setText(dest);
            dlg->thelist->setPlainText(demoFiles.join('\n'));
            dlg->OKBtn->click();
            // A dialog still open after OK has said why.
            if (dlg->isVisible())
                dlg->reject();
        });
        platform.Answer("message", mrYes); // create the destination
        w.ActionNamed("CreateDistributable1")->trigger();
        ASSERT_TRUE(shown);
    }

    /// Starts a program of the package without a display and with BRAMOLI_CHECK; its report lines.
    QStringList StartChecked(const QString& program, const QString& check, int timeoutMs = 120000) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("BRAMOLI_CHECK", check);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program, {});
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << program.toStdString() << " did not end";
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    QString inst, work;
    QStringList demoFiles;
};

TEST_F(PackTest, thePackedDemoFormStartsStandaloneAndCalculatesWithTheEngineInThePackage) {
    const QString dest = dir.filePath("SolarPackage");
    PackThroughTheMenu("SOLAR", dest);
    EXPECT_EQ(platform.Messages(),
              QStringList{"Directory " + dest + "/ does not exist.  Create new directory?"});
    EXPECT_TRUE(QFileInfo(dest + "/SOLAR").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(dest + "/bramoli"));
    for (const QString& name : demoFiles)
        EXPECT_TRUE(QFileInfo::exists(dest + "/" + name)) << name.toStdString();
    EXPECT_EQ(ReadFile(dest + "/UserLib/pump.lib"), "user library\r\n");
    EXPECT_TRUE(QFileInfo::exists(dest + "/Kalmos.ini"));

    // The package stands alone: the installation it came from is gone when it runs.
    window.reset();
    ASSERT_TRUE(QDir(inst).removeRecursively());
    QStringList report = StartChecked(dest + "/SOLAR", "calculate");
    // The engine writes its own line to the same output while it runs.
    const QStringList engineLines = report.filter(QRegularExpression("^ZEPHOR: "));
    ASSERT_EQ(engineLines.size(), 1) << report.join('\n').toStdString();
    EXPECT_TRUE(engineLines[0].startsWith("ZEPHOR: " + dest + "/SOLAR.QVD: "))
        << engineLines[0].toStdString();
    report.removeAll(engineLines[0]);
    EXPECT_EQ(report,
              (QStringList{"mode: stand-alone", "program-dir: " + dest,
                           "listing: Listing " + dest + "/SOLAR.LST", "engine-dir: " + dest,
                           "document: " + dest + "/SOLAR.QVD", "window: 2000 " + dest + "/SOLAR.QVD"}));
    const QByteArray log = ReadFile(dest + "/SOLAR.log");
    EXPECT_TRUE(log.contains(" 0 errors, 0 warnings")) << log.toStdString();
}

TEST_F(PackTest, withoutANameThePackedProgramKeepsItsNameAndTheNormalMode) {
    const QString dest = dir.filePath("Plain");
    PackThroughTheMenu("", dest);
    EXPECT_TRUE(QFileInfo(dest + "/bramoli").isExecutable());
    window.reset();
    const QStringList report = StartChecked(dest + "/bramoli", "start");
    EXPECT_EQ(report, (QStringList{"mode: normal", "program-dir: " + dest, "engine-dir: " + dest + "/",
                                   "document: "}));
}

// A packed copy with a project index of its own name: the check run cancels the index dialog, names it
// and reports, instead of waiting for an answer nobody gives.
TEST_F(PackTest, theCheckOfAPackedCopyWithItsIndexCancelsTheIndexDialog) {
    WriteFile(work + "/SOLAR.IDX", "Solar projects\r\nChoose one\r\n\r\nThe collector\r\nSOLAR.QVD\r\n");
    demoFiles << "SOLAR.IDX";
    const QString dest = dir.filePath("Indexed");
    PackThroughTheMenu("SOLAR", dest);
    ASSERT_TRUE(QFileInfo::exists(dest + "/SOLAR.IDX"));
    window.reset();
    const QStringList report = StartChecked(dest + "/SOLAR", "start", 30000);
    EXPECT_EQ(report, (QStringList{"dialog: Select Project", "mode: stand-alone", "program-dir: " + dest,
                                   "engine-dir: " + dest + "/", "document: "}));
}

} // namespace
