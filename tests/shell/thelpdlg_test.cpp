// The help window of a form field, offscreen, over help files in a temporary directory.
#include "thelpdlg.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace bramoli;

namespace {

class HelpDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("work.v1")));
        doc = dir.filePath(QStringLiteral("work.v1/Plant.qvd"));
    }
    void WriteHelp(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(QStringLiteral("work.v1/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir;
    QString doc;
};

TEST_F(HelpDlgTest, isAFixedDialogWithAReadOnlyScrollingMemo) {
    THelpDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Dialog");
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_TRUE(dlg.Info1->isReadOnly());
    EXPECT_EQ(dlg.Info1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(dlg.OKBtn->text(), "OK");
    dlg.show();
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(HelpDlgTest, showingTheTopicWithThePassedCaption) {
    // Topic 12 comes before topic 1, and each number shows its own; the name's letter case differs from
    // ".HLP".
    WriteHelp(QStringLiteral("plant.hlp"), ".topic=12\r\nFlow in \xB0"
                                           "C\r\nof the pump\r\n  second line\r\n.TOPIC=1\r\nOne\r\n");
    THelpDlg dlg;
    dlg.HelpNumber = 12;
    dlg.FormFileName = doc;
    dlg.ElementCaption = QStringLiteral("Pump flow");
    dlg.show(); // runs FormActivate
    EXPECT_EQ(dlg.windowTitle(), "Pump flow");
    EXPECT_EQ(dlg.Info1->toPlainText(), QString::fromUtf8("Flow in \u00B0C of the pump\n  second line "));
    EXPECT_EQ(dlg.GetHelpText(12), "Flow in \xB0"
                                   "C of the pump\r\n  second line ");
    EXPECT_EQ(dlg.GetHelpText(1), "One ");
}

TEST_F(HelpDlgTest, emptyCaptionKeepsTheCaption) {
    WriteHelp(QStringLiteral("PLANT.HLP"), ".TOPIC=3\r\nThree\r\n");
    THelpDlg dlg;
    dlg.setWindowTitle(QStringLiteral("Before"));
    dlg.HelpNumber = 3;
    dlg.FormFileName = doc;
    dlg.FormActivate();
    EXPECT_EQ(dlg.windowTitle(), "Before");
    EXPECT_EQ(dlg.Info1->toPlainText(), "Three ");
}

TEST_F(HelpDlgTest, messagesInTheMemo) {
    THelpDlg dlg;
    dlg.HelpNumber = 2;
    dlg.FormFileName = doc;
    dlg.FormActivate();
    // The missing file is named as derived: cut at the file name's first dot, not the directory's.
    EXPECT_EQ(dlg.Info1->toPlainText(),
              "File " + dir.filePath(QStringLiteral("work.v1/Plant.HLP")) + " was not found.");
    EXPECT_EQ(dlg.windowTitle(), "Dialog");

    WriteHelp(QStringLiteral("Plant.HLP"), ".TOPIC=2\r\nTwo\r\n");
    dlg.HelpNumber = 0;
    dlg.FormActivate();
    EXPECT_EQ(dlg.Info1->toPlainText(), "Help is not available for this entry.");

    dlg.HelpNumber = 7;
    dlg.FormActivate();
    EXPECT_EQ(dlg.Info1->toPlainText(), "Help is not available for this topic");
}

TEST_F(HelpDlgTest, unreadableHelpFileFindsNoTopic) {
    // A FIFO exists but is not read (it would block): the read fails and the number becomes -1.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("work.v1/Plant.HLP")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    THelpDlg dlg;
    dlg.HelpNumber = 0;
    dlg.FormFileName = doc;
    dlg.FormActivate();
    EXPECT_EQ(dlg.HelpNumber, -1);
    EXPECT_EQ(dlg.Info1->toPlainText(), "Help is not available for this topic");
}

} // namespace
