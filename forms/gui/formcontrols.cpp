#include "formcontrols.h"

#include "appstate.h"
#include "cmdline.h"
#include "formtext.h"
#include "paths.h"
#include "platform.h"
#include "qtconv.h"
#include "runprogram.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace bramoli {

namespace {

/// Inputs of one check at a time: the error box takes the focus, and the field taking it back takes it
/// from another field, whose own check must not run meanwhile.
bool CheckRunning = false;

} // namespace

std::optional<std::string> BrowseForMissingFile(const QString& question, const std::string& fileName) {
    if (ShowMsg(question, MsgKind::QuestionYesNo, true) != mrYes)
        return std::nullopt;
    FileDialogRequest request;
    request.Filter = QStringLiteral("Applications (.EXE)|*.EXE|All files (*.*)|*.*");
    request.FileName = FromStd(fileName);
    const auto chosen = ThePlatform().OpenFileDialog(request);
    if (!chosen)
        return std::nullopt;
    return ToStd(chosen->FileName);
}

bool StartLinkCommand(int link, const std::string& command) {
    std::string line = command;
    if (link >= 1 && link <= 4) {
        std::string& app = AppState().Settings.Links[static_cast<std::size_t>(link - 1)];
        if (!app.empty()) {
            if (!FileExistsUnquoted(app)) {
                const auto located = BrowseForMissingFile(
                    QStringLiteral("Application link ") + FromStd(app) + QStringLiteral(" was not found.  ") +
                        QStringLiteral("Do you want to browse to locate this file?"),
                    Unquote(app));
                if (!located)
                    return false;
                app = *located;
            }
            // A path with blanks stays one word when the command line is split.
            line = (app.front() == '"' ? app : QuoteIfNeeded(app)) + " " + command;
        }
    }
    line.erase(0, line.find_first_not_of(' '));
    return RunProgramOK(FromStd(line));
}

// ---------------------------------------------------------------------------------------------------

TDescriptor::TDescriptor(TFormHost& host, int element, QWidget* parent)
    : QLabel(parent), Element(element), host_(host) {}

void TDescriptor::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && host_.HasSourcePage()) {
        host_.ShowSourceLine(host_.Document().Elements.at(static_cast<std::size_t>(Element)).LineNumber);
        return;
    }
    QLabel::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------------------------

TInput::TInput(TFormHost& host, int element, QWidget* parent)
    : QLineEdit(parent), Element(element), host_(host) {
    // The document holds the text; the field reports every change to it. The window shows the
    // document's texts with the field's signals blocked, so every change seen here is the user's:
    // typed, pasted, or set by an accessibility client.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
        if (!e.Field)
            return;
        e.Field->Text = FieldBytes(text, e);
        e.Field->Modified = true;
    });
}

int TInput::HelpNumber() const {
    const TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
    return e.Field ? e.Field->HelpNumber : e.HelpNumber;
}

QString TInput::Problem() const {
    if (host_.SourcePageShown())
        return {};
    const TFormDocument& doc = host_.Document();
    const TFormElement& e = doc.Elements.at(static_cast<std::size_t>(Element));
    if (!e.Field || !e.Field->Numeric)
        return {};
    return FromStd(TFormDocument::CheckFieldText(*e.Field, doc.UnitSystem));
}

bool TInput::ExitV() {
    host_.SetInputError(0);
    const QString message = Problem();
    if (message.isEmpty())
        return true;

    host_.SetInputError(100);
    const bool outer = !CheckRunning;
    CheckRunning = true;
    ShowMsg(message, MsgKind::Error, true);
    // After the box: it took the focus while it was up.
    setFocus(Qt::OtherFocusReason);
    selectAll();
    if (outer)
        CheckRunning = false;
    return false;
}

void TInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window or a pop-up menu taking the focus does not leave the field.
    if (CheckRunning || event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason)
        return;
    // A click on what holds the field (the page around it, the window's frame with its title bar and
    // close button) does not leave it either: the field keeps the focus, unchecked, and the click goes
    // on. A message box here would take the click, and the close button could never be pressed.
    if (QWidget* taking = QApplication::focusWidget();
        taking && taking != this && taking->isAncestorOf(this)) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    ExitV();
}

// ---------------------------------------------------------------------------------------------------

TOpenFile::TOpenFile(TFormHost& host, int element, QWidget* parent)
    : QLineEdit(parent), Element(element), host_(host) {
    setReadOnly(true);
}

int TOpenFile::HelpNumber() const {
    const TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
    return e.FileField ? e.FileField->HelpNumber : e.HelpNumber;
}

void TOpenFile::ShowOpenFileDlg() {
    TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
    if (!e.FileField)
        return;
    TFileFieldData& file = *e.FileField;
    const QString previousDir = QDir::currentPath();

    const std::string name = FileNamePart(Unquote(file.FileName));
    const auto dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    FileDialogRequest request;
    request.Title = QStringLiteral("Select a file or type in a new file name");
    request.Filter = QStringLiteral("Data Files|*") + FromStd(extension) + QStringLiteral("|All Files|*.*");
    // The file may be an output the run is still to write.
    request.NewFileAllowed = true;
    const auto chosen = ThePlatform().OpenFileDialog(request);
    if (chosen) {
        std::string chosenName = ToStd(chosen->FileName);
        if (chosenName.empty() || chosenName.front() != '"')
            chosenName = '"' + chosenName + '"';
        file.FileName = chosenName;
        setText(FromStd(chosenName));
    }
    file.Browsed = true;
    QDir::setCurrent(previousDir);
}

void TOpenFile::mousePressEvent(QMouseEvent* event) {
    event->accept();
    ShowOpenFileDlg();
}

void TOpenFile::keyPressEvent(QKeyEvent* event) {
    // The keys that open a list or press a button open the file dialog, as a click does.
    const int key = event->key();
    const bool altDown = key == Qt::Key_Down && event->modifiers() == Qt::AltModifier;
    if ((event->modifiers() == Qt::NoModifier &&
         (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_F4)) ||
        altDown) {
        event->accept();
        ShowOpenFileDlg();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------

TFileInput::TFileInput(TFormHost& host, int element, QWidget* parent)
    : QComboBox(parent), Element(element), host_(host) {}

int TFileInput::HelpNumber() const {
    const TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
    return e.List ? e.List->HelpNumber : e.HelpNumber;
}

// ---------------------------------------------------------------------------------------------------

TAppButton::TAppButton(TFormHost& host, int element, QWidget* parent)
    : QToolButton(parent), Element(element), host_(host) {
    // A speed button: it never takes the focus from the fields (paging with the keys passes it by);
    // Ctrl+Enter on its element's field runs it from the keyboard.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, &TAppButton::AppButtonClicked);
}

void TAppButton::AppButtonClicked() {
    const TFormElement& e = host_.Document().Elements.at(static_cast<std::size_t>(Element));
    if (e.Button)
        StartLinkCommand(e.Button->Link, e.Button->Command);
}

// ---------------------------------------------------------------------------------------------------

Tmygroupbox::Tmygroupbox(TFormHost& host, int element, QWidget* parent)
    : QGroupBox(parent), Element(element), host_(host) {}

// ---------------------------------------------------------------------------------------------------

TGCheckBox::TGCheckBox(TFormHost& host, int element, int item, QWidget* parent)
    : QCheckBox(parent), Element(element), Item(item), host_(host) {}

void TGCheckBox::CheckBoxClicked() {
    const std::vector<GroupChange> changes =
        bramoli::CheckBoxClicked(host_.Document(), Element, Item, isChecked(), host_.ShownPage());
    if (Controls)
        Controls->ApplyGroupChanges(changes);
    update();
}

TGRadioButton::TGRadioButton(TFormHost& host, int element, int item, QWidget* parent)
    : QRadioButton(parent), Element(element), Item(item), host_(host) {}

void TGRadioButton::RadioButtonClicked() {
    TFormDocument& doc = host_.Document();
    const TFrameData& frame = *doc.Elements.at(static_cast<std::size_t>(Element)).Frame;
    // A click on the selected button selects nothing new.
    if (frame.Buttons.at(static_cast<std::size_t>(Item)).Checked)
        return;
    const std::vector<GroupChange> changes =
        bramoli::RadioButtonClicked(doc, Element, Item, host_.ShownPage());
    if (Controls)
        Controls->ApplyGroupChanges(changes);
    update();
}

// ---------------------------------------------------------------------------------------------------

TFormControls::TFormControls(TFormHost& host) : host_(host) {}

TFormControls::~TFormControls() {
    Clear();
}

void TFormControls::Clear() {
    // Last first, so the controls inside a frame go before it. A page the window freed already took
    // its controls with it.
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it)
        delete it->data();
    owned_.clear();
    controls_.clear();
    pages_.clear();
    built_.clear();
    ownerPage_.clear();
}

int TFormControls::ElementOf(const QWidget* widget) const {
    // A widget inside a control (the line edit of a list) belongs to that control's element.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            const TElementControls& c = controls_[i];
            if (w == c.Label || w == c.UnitLabel || w == c.Field || w == c.List || w == c.FileField ||
                w == c.Image || w == c.Button || w == c.Frame ||
                std::find(c.Items.begin(), c.Items.end(), w) != c.Items.end())
                return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace bramoli
