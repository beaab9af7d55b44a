// The manual renderer: Markdown in, a PDF out with pages for long text; failures leave no file.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the tool's exit code, or -1 when it runs past 60 seconds or does not exit normally.
int RunTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(BRAMOLI_MKMANUAL), args);
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray Read(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty array, so the checks on its content fail instead of the
    // test stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts page objects: "/Type /Page" must be followed by a newline or a space, which leaves out
// the "/Type /Pages" nodes of the page tree.
int Pages(const QByteArray& pdf) {
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "));
}

} // namespace

TEST(MkManual, rendersMarkdownIntoAPdf) {
    QTemporaryDir dir;
    const QString md = dir.filePath("short.md");
    QFile f(md);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# Title\n\nSome *text*.\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n- one\n- two\n");
    f.close();
    ASSERT_EQ(RunTool({md, dir.filePath("short.pdf"), "Short"}), 0);
    const QByteArray pdf = Read(dir.filePath("short.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(Pages(pdf), 1);

    QFile g(dir.filePath("long.md"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // 300 paragraphs must run over more than two pages.
    for (int i = 0; i < 300; ++i)
        g.write("A paragraph of the manual that fills the pages.\n\n");
    g.close();
    ASSERT_EQ(RunTool({dir.filePath("long.md"), dir.filePath("long.pdf")}), 0);
    EXPECT_GT(Pages(Read(dir.filePath("long.pdf"))), 2);
}

TEST(MkManual, missingSourceGivesAnErrorAndNoFile) {
    QTemporaryDir dir;
    EXPECT_NE(RunTool({dir.filePath("none.md"), dir.filePath("none.pdf")}), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.pdf")));
    // A call with no arguments must fail as well.
    EXPECT_NE(RunTool({}), 0);
}

TEST(MkManual, theUserManualIsInTheInstallation) {
    const QString path = QStringLiteral(BRAMOLI_DOCUMENTATION "/07-BRAMOLI.pdf");
    const QByteArray pdf = Read(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_GT(Pages(pdf), 1);

    // The PDF is the manual as its source reads now: every heading is there, in order.
    QProcess text;
    // pdftotext writes the text to standard output when its output is "-"; simplified collapses
    // the PDF's line breaks so that headings match as one line.
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    const QString source = QString::fromUtf8(Read(QStringLiteral(BRAMOLI_MANUAL_SOURCE)));
    qsizetype at = 0;
    int headings = 0;
    // Each search starts after the previous heading found, so headings must appear in the source's
    // order; a heading not found leaves the position where it was.
    for (const QString& line : source.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('#')))
            continue;
        QString heading = line;
        // Hashes, backticks and asterisks are Markdown marks that do not appear in the PDF's text.
        heading.remove(QLatin1Char('#')).remove(QLatin1Char('`')).remove(QLatin1Char('*'));
        heading = heading.simplified();
        const qsizetype found = shown.indexOf(heading, at);
        EXPECT_GE(found, 0) << heading.toStdString();
        if (found >= 0)
            at = found + heading.size();
        ++headings;
    }
    EXPECT_GT(headings, 10);
}
