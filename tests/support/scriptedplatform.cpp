/*
 * Answers each platform question from per-kind queues that the test fills through Answer, and
 * records every question in Log. Each override turns its arguments into a kind, a text and a list
 * of details, then calls Take, which logs an Interaction and pops the oldest queued QVariant of
 * that kind. FileAnswer, StringAnswer and BoolAnswer turn that optional QVariant into the
 * override's return type. They keep "no answer queued" (nullopt) apart from "cancelled" (an
 * invalid QVariant): dialogs give nullopt for both, boolean questions use a per-method default
 * only when nothing was queued, and message boxes use FirstButton or SafeAnswer.
 */
#include "scriptedplatform.h"

namespace bramoli {

ScriptedPlatform::ScriptedPlatform() = default;
ScriptedPlatform::~ScriptedPlatform() = default;

void ScriptedPlatform::Answer(const QString& kind, const QVariant& value) {
    // operator[] creates the queue on first use; answers of one kind are taken oldest first.
    answers_[kind].append(value);
}

void ScriptedPlatform::AnswerFile(const QString& kind, const QString& fileName, int filterIndex) {
    // Wrapping the name as a FileDialogResult makes FileAnswer return it whole, so the filterIndex
    // given here wins over the request's.
    Answer(kind, QVariant::fromValue(FileDialogResult{fileName, filterIndex}));
}

// Keeps the order in which the questions were recorded.
QList<Interaction> ScriptedPlatform::Of(const QString& kind) const {
    QList<Interaction> out;
    for (const auto& i : Log)
        if (i.Kind == kind)
            out << i;
    return out;
}

QStringList ScriptedPlatform::Messages() const {
    QStringList out;
    for (const auto& i : Of(QStringLiteral("message")))
        out << i.Text;
    return out;
}

std::optional<QVariant> ScriptedPlatform::Take(const QString& kind, const QString& text,
                                               const QStringList& details) {
    // Answered turns true only when a queued value is taken, including an invalid one that
    // cancels.
    Interaction i{kind, text, details, false};
    std::optional<QVariant> answer;
    // find rather than operator[], so a question of a kind that was never scripted adds no empty
    // queue.
    auto it = answers_.find(kind);
    if (it != answers_.end() && !it->isEmpty()) {
        answer = it->takeFirst();
        i.Answered = true;
    }
    // Logged whether answered or not, so Of also shows unanswered questions.
    Log << i;
    return answer;
}

int ScriptedPlatform::MessageBox(const QString& text, MsgKind kind) {
    // The box kind travels as its integer value in the first detail.
    const auto a = Take(QStringLiteral("message"), text, {QString::number(static_cast<int>(kind))});
    // A valid answer is returned as given and is not checked against the buttons the kind offers.
    if (a && a->isValid())
        return a->toInt();
    // Cancelled as by Escape; unanswered, the first button.
    return a ? SafeAnswer(kind) : FirstButton(kind);
}

// Takes no answer, so a queued answer of any kind is left in place.
void ScriptedPlatform::Beep() {
    Log << Interaction{QStringLiteral("beep"), QString(), {}, true};
}

// Checked in order: an exact FileDialogResult, then a QStringList for multiple files (its first
// name becomes the file name; an empty list gives ""), then any other value as one name. The last
// two keep the request's filter index.
static std::optional<FileDialogResult> FileAnswer(const std::optional<QVariant>& a,
                                                  const FileDialogRequest& r) {
    if (!a || !a->isValid())
        return std::nullopt;
    if (a->canConvert<FileDialogResult>() && a->userType() == qMetaTypeId<FileDialogResult>())
        return a->value<FileDialogResult>();
    if (a->userType() == QMetaType::QStringList) {
        const QStringList names = a->toStringList();
        return FileDialogResult{names.value(0), r.FilterIndex, names};
    }
    return FileDialogResult{a->toString(), r.FilterIndex, {a->toString()}};
}

std::optional<FileDialogResult> ScriptedPlatform::OpenFileDialog(const FileDialogRequest& request) {
    // FileRequests keeps the whole request; the Log entry holds its fields only as text.
    FileRequests << request;
    return FileAnswer(
        Take(QStringLiteral("open"), request.Title,
             {request.Filter, QString::number(request.FilterIndex), request.InitialDir, request.FileName}),
        request);
}

std::optional<FileDialogResult> ScriptedPlatform::SaveFileDialog(const FileDialogRequest& request) {
    FileRequests << request;
    return FileAnswer(
        Take(QStringLiteral("save"), request.Title,
             {request.Filter, QString::number(request.FilterIndex), request.InitialDir, request.FileName}),
        request);
}

static std::optional<QString> StringAnswer(const std::optional<QVariant>& a) {
    if (!a || !a->isValid())
        return std::nullopt;
    return a->toString();
}

std::optional<QString> ScriptedPlatform::SelectDirectory(const QString& title, const QString& startDir) {
    return StringAnswer(Take(QStringLiteral("directory"), title, {startDir}));
}

std::optional<QColor> ScriptedPlatform::SelectColor(const QColor& initial,
                                                    const QList<QColor>& customColors) {
    // The details hold the initial colour first, then each custom colour, all in name() form such
    // as "#ff0000".
    QStringList details{initial.name()};
    for (const QColor& c : customColors)
        details << c.name();
    const auto a = Take(QStringLiteral("color"), QString(), details);
    if (!a || !a->isValid())
        return std::nullopt;
    return a->value<QColor>();
}

std::optional<QString> ScriptedPlatform::SelectPicture(const QString& title, const QString& filter) {
    return StringAnswer(Take(QStringLiteral("picture"), title, {filter}));
}

std::optional<QString> ScriptedPlatform::InputText(const QString& title, const QString& prompt,
                                                   const QString& initial) {
    return StringAnswer(Take(QStringLiteral("input"), title, {prompt, initial}));
}

// An invalid value (cancelled) gives false even where the unanswered default is true.
static bool BoolAnswer(const std::optional<QVariant>& a, bool unanswered) {
    if (!a)
        return unanswered;
    return a->isValid() && a->toBool();
}

bool ScriptedPlatform::PrintDialog(QPrinter&) {
    // Unanswered means the dialog was cancelled.
    return BoolAnswer(Take(QStringLiteral("print"), {}, {}), false);
}

bool ScriptedPlatform::PrintSetupDialog(QPrinter&) {
    return BoolAnswer(Take(QStringLiteral("printsetup"), {}, {}), false);
}

bool ScriptedPlatform::OpenUrl(const QUrl& url) {
    // Unanswered means the URL opened.
    return BoolAnswer(Take(QStringLiteral("url"), url.toString(), {}), true);
}

bool ScriptedPlatform::HasHandler(const QString& mimeTypeOrScheme) {
    return BoolAnswer(Take(QStringLiteral("handler"), mimeTypeOrScheme, {}), true);
}

bool ScriptedPlatform::StartDetached(const QString& program, const QStringList& arguments,
                                     const QString& workingDir, int& errorCode) {
    // Reset first, so a successful start always reports 0.
    errorCode = 0;
    const bool ok =
        BoolAnswer(Take(QStringLiteral("start"), program, QStringList{workingDir} + arguments), true);
    // A false answer reports StartErrorCode.
    if (!ok)
        errorCode = StartErrorCode;
    return ok;
}

} // namespace bramoli
