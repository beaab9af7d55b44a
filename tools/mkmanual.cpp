// Renders a Markdown manual into a PDF file: mkmanual INPUT.md OUTPUT.pdf [TITLE].
// Used at build time to put the manuals into the installation's Documentation folder.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: mkmanual INPUT.md OUTPUT.pdf [TITLE]\n");
        return 2;
    }
    const QString input = args[1];
    const QString output = args[2];
    const QString title = args.size() > 3 ? args[3] : QFileInfo(input).completeBaseName();

    QFile in(input);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkmanual: cannot read %s: %s\n", qPrintable(input),
                     qPrintable(in.errorString()));
        return 1;
    }
    QTextDocument document;
    // Pictures named in the manual are found beside it.
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(input).absolutePath() + QLatin1Char('/')));
    QFont font(QStringLiteral("Liberation Sans"), 10);
    document.setDefaultFont(font);
    document.setMarkdown(QString::fromUtf8(in.readAll()));

    // The PDF replaces the old one only when it is complete.
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "mkmanual: cannot write %s: %s\n", qPrintable(output),
                     qPrintable(out.errorString()));
        return 1;
    }
    {
        QPdfWriter writer(&out);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("BRAMOLI"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
        document.print(&writer);
    }
    if (!out.commit()) {
        std::fprintf(stderr, "mkmanual: cannot write %s: %s\n", qPrintable(output),
                     qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
