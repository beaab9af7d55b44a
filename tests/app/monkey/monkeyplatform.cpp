/*
 * Answers every dialog and outside request of the program from the shared TAnswerSource, so a
 * session's answers depend only on the seed of the running event. Message boxes pick one of the
 * buttons their kind offers, and file and directory questions come from TSessionFiles, which walks
 * the session root again on each call and sorts what it finds. Colours and text are drawn at
 * random, and printers are pointed at a PDF file in the session's demo folder. Most dialogs give
 * std::nullopt some fixed percentage of the time to act as a cancel. Each TMonkeyPlatform dialog
 * and launch answer adds one to Questions.
 */
#include "monkeyplatform.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QPrinter>
#include <QRegularExpression>

namespace bramoli::monkey {

namespace {

/// The patterns of the filter's chosen entry ("Decks (*.DCK)|*.DCK;*.DK|All|*.*", index 1-based).
QString ChosenPatterns(const QString& filter, int index) {
    // The filter alternates label and patterns, so entry k sits at index 2k-1: in the example,
    // index 1 gives "*.DCK;*.DK" and index 2 gives "*.*". An index of 0, or one past the last
    // entry, gives an empty string.
    const QStringList parts = filter.split(QLatin1Char('|'));
    const qsizetype at = 2 * (index - 1) + 1;
    return at >= 0 && at < parts.size() ? parts[at] : QString();
}

} // namespace

// The length is drawn from 0 to maxLength inclusive, so the result may be empty. Each character is
// then drawn from the alphabet, one draw per character.
QString RandomText(TAnswerSource& answers, int maxLength) {
    static const QString alphabet = QStringLiteral("abcXYZ019 .,-+=*()'\"_;:ELMNRSTVIK%@#!?");
    QString s;
    const int n = answers.Below(maxLength + 1);
    for (int i = 0; i < n; ++i)
        s += alphabet[answers.Below(static_cast<int>(alphabet.size()))];
    return s;
}

// Draws a roll from 0 to 9. Rolls 0-5 pick a matching file when there is one. Otherwise rolls 0-7
// pick any file, so an existing file comes back 80% of the time whenever the root holds any.
// Everything else falls through to a new name.
QString TSessionFiles::File(const QString& patterns, const QString& defaultExt) {
    QStringList all, matching;
    QStringList wildcards;
    // Patterns are separated by ';'. Empty parts are dropped and blanks trimmed, so "*.DCK;
    // *.QVD;" gives two wildcards.
    for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        wildcards << p.trimmed();
    QDirIterator it(root_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Files under root/bin are never offered, so nothing is ever placed in the folder programs
        // are looked up in.
        if (path.startsWith(root_ + QStringLiteral("/bin/")))
            continue;
        all << path;
        // The match is case-insensitive and tests only the file name, not the path. The break
        // keeps a file that matches several patterns from being listed twice.
        for (const QString& w : wildcards)
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(w),
                                   QRegularExpression::CaseInsensitiveOption)
                    .match(it.fileName())
                    .hasMatch()) {
                matching << path;
                break;
            }
    }
    // Sorting makes the chosen index depend only on the drawn number, not on the order the file
    // system lists entries in.
    all.sort();
    matching.sort();
    const int roll = answers_.Below(10);
    if (roll < 6 && !matching.isEmpty())
        return matching[answers_.Below(static_cast<int>(matching.size()))];
    if (roll < 8 && !all.isEmpty())
        return all[answers_.Below(static_cast<int>(all.size()))];
    // The extension comes from defaultExt, or else from a leading "*.X" wildcard: "*.DCK" gives
    // "DCK" and ".BMP" gives "BMP". "*.*" leaves "*", which is cleared, so the name has no
    // extension.
    QString ext = defaultExt;
    if (ext.isEmpty() && !wildcards.isEmpty() && wildcards.first().startsWith(QStringLiteral("*.")))
        ext = wildcards.first().mid(2);
    if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')))
        ext.clear();
    if (ext.startsWith(QLatin1Char('.')))
        ext = ext.mid(1);
    // Only five base names exist, so new names recur within a session and a later save can land on
    // an earlier one.
    const QString base = QStringLiteral("monkey%1").arg(answers_.Below(5));
    // 80% of new names go straight into demo. The rest use Directory(), which may itself name a
    // demo/newN folder that does not exist yet.
    const QString dir = answers_.Chance(80) ? root_ + QStringLiteral("/demo") : Directory();
    return dir + QLatin1Char('/') + base + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
}

// Root is always in the list, so the uniform pick below always has something to choose. A 10%
// chance instead names demo/new0 to demo/new2, which may not exist.
QString TSessionFiles::Directory() {
    QStringList dirs{root_};
    QDirIterator it(root_, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        // The folder programs are looked for in stays empty.
        if (dir != root_ + QStringLiteral("/bin"))
            dirs << dir;
    }
    dirs.sort();
    if (answers_.Chance(10))
        return root_ + QStringLiteral("/demo/new%1").arg(answers_.Below(3));
    return dirs[answers_.Below(static_cast<int>(dirs.size()))];
}

int TMonkeyPlatform::MessageBox(const QString& text, MsgKind kind) {
    ++Questions;
    // Only messages reporting a stopped command go to Fault, and only when a handler is set. The
    // box is still answered as usual.
    if (Fault && text.startsWith(QStringLiteral("The command stopped with an")))
        Fault(text);
    // One of the buttons the kind of box offers (drawn as the kept replays were recorded).
    switch (kind) {
    case MsgKind::WarningOkCancel:
        return answers_.Chance(50) ? mrOK : mrCancel;
    case MsgKind::ErrorYesNo:
    case MsgKind::WarningYesNo:
    case MsgKind::QuestionYesNo:
        return answers_.Chance(50) ? mrYes : mrNo;
    case MsgKind::YesNoCancel: {
        // Each of Yes, No and Cancel comes with one chance in three.
        const int r = answers_.Below(3);
        return r == 0 ? mrYes : r == 1 ? mrNo : mrCancel;
    }
    case MsgKind::Error:
    case MsgKind::Information:
    case MsgKind::ErrorOk:
        // These kinds offer only OK, so they fall through to mrOK, as does any kind not listed.
        break;
    }
    return mrOK;
}

// Shared by open and save. One request in five is cancelled. FileNames always begins with
// FileName, and a multi-select request adds 0 to 2 more names, which may repeat.
std::optional<FileDialogResult> TMonkeyPlatform::FileDialog(const FileDialogRequest& request) {
    ++Questions;
    if (answers_.Chance(20))
        return std::nullopt;
    const QString patterns = ChosenPatterns(request.Filter, request.FilterIndex);
    FileDialogResult r{files_.File(patterns, request.DefaultExt), request.FilterIndex, {}};
    r.FileNames << r.FileName;
    if (request.MultiSelect)
        for (int n = answers_.Below(3); n > 0; --n)
            r.FileNames << files_.File(patterns, request.DefaultExt);
    return r;
}

std::optional<FileDialogResult> TMonkeyPlatform::OpenFileDialog(const FileDialogRequest& request) {
    return FileDialog(request);
}

std::optional<FileDialogResult> TMonkeyPlatform::SaveFileDialog(const FileDialogRequest& request) {
    return FileDialog(request);
}

std::optional<QString> TMonkeyPlatform::SelectDirectory(const QString&, const QString&) {
    ++Questions;
    if (answers_.Chance(25))
        return std::nullopt;
    return files_.Directory();
}

std::optional<QColor> TMonkeyPlatform::SelectColor(const QColor&, const QList<QColor>&) {
    ++Questions;
    if (answers_.Chance(25))
        return std::nullopt;
    // Masking to 0xffffff keeps only the red, green and blue bytes of the raw draw.
    return QColor::fromRgb(answers_.Random() & 0xffffff);
}

std::optional<QString> TMonkeyPlatform::SelectPicture(const QString&, const QString&) {
    ++Questions;
    if (answers_.Chance(25))
        return std::nullopt;
    // Picture answers always prefer .BMP files, and a new name gets the BMP extension.
    return files_.File(QStringLiteral("*.BMP"), QStringLiteral("BMP"));
}

std::optional<QString> TMonkeyPlatform::InputText(const QString&, const QString&, const QString& initial) {
    ++Questions;
    // A quarter of the time the input is cancelled, a quarter of the time the initial text is
    // kept, and half the time random text of up to 12 characters is returned.
    const int r = answers_.Below(4);
    if (r == 0)
        return std::nullopt;
    if (r == 1)
        return initial;
    return RandomText(answers_, 12);
}

void TMonkeyPlatform::ToPdf(QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(files_.Root() + QStringLiteral("/demo/printed.pdf"));
}

bool TMonkeyPlatform::PrintDialog(QPrinter& printer) {
    ++Questions;
    // The printer is pointed at the PDF before the answer is drawn, so it prints there even when
    // the dialog answers false.
    ToPdf(printer);
    return answers_.Chance(50);
}

bool TMonkeyPlatform::PrintSetupDialog(QPrinter& printer) {
    ++Questions;
    ToPdf(printer);
    return answers_.Chance(50);
}

bool TMonkeyPlatform::OpenUrl(const QUrl&) {
    ++Questions;
    return answers_.Chance(70);
}

bool TMonkeyPlatform::HasHandler(const QString&) {
    ++Questions;
    return answers_.Chance(70);
}

bool TMonkeyPlatform::StartDetached(const QString&, const QStringList&, const QString&, int& errorCode) {
    ++Questions;
    const bool ok = answers_.Chance(70);
    // A failed start reports error code 2. A start that works reports 0.
    errorCode = ok ? 0 : 2;
    return ok;
}

std::optional<QString> TMonkeySeam::ChooseFile(const QString& filter, const QString&) {
    if (answers_.Chance(25))
        return std::nullopt;
    // The patterns are everything after the first '|', or the whole filter when it has no '|'. New
    // names get the SL7 extension.
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    return files_.File(bar < 0 ? filter : filter.mid(bar + 1), QStringLiteral("SL7"));
}

} // namespace bramoli::monkey
