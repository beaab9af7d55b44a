// The text editor window: decks (kind 1000) and other text files (kind 7000) in a plain-text editor, with
// find and replace, comment toggling and its context menu. A file opened and saved without an edit keeps
// its bytes (apart from LF line ends, which become CR LF): lines the user leaves alone are saved byte for
// byte in the encoding the file came with, a UTF-8 byte order mark is kept, and a last line without an end
// stays without one.
#pragma once

#include "documentwindow.h"
#include "printable.h"
#include "textfile.h"

#include <QStringList>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QPlainTextEdit;
class QTextDocument;

namespace bramoli {

class TFindDialog;
class TReplaceDialog;

/// The text control starts a new line at CR, at U+2029 and at its frame marks U+FDD0 and U+FDD1, not only
/// at LF. Inside a line these characters are shown as stand-ins that the text does not otherwise hold (a
/// CR as the control picture U+240D, the others as private-use characters) and put back on saving.
class TLineBreakStandIns {
public:
    /// Picks a stand-in for each such character the text holds.
    void Choose(const QString& text);
    void Hide(QString& line) const;
    void Restore(QString& line) const;
    bool Empty() const { return map_.empty(); }

private:
    static constexpr std::array<char16_t, 4> Breaks = {u'\r', u'\u2029', u'\uFDD0', u'\uFDD1'};
    static constexpr char16_t CarriageReturnPicture = u'\u240D';
    static constexpr char16_t PrivateFirst = u'\uE000';
    static constexpr char16_t PrivateLast = u'\uF8FF';
    std::vector<std::pair<QChar, QChar>> map_; // the character and its stand-in
};

/// What a text file held besides its lines, so that saving gives its bytes back.
struct TTextFileShape : TTextFileLayout {
    TLineBreakStandIns StandIns;
};

class TEditForm : public TDocumentWindow, public TPrintable {
    Q_OBJECT
public:
    /// A new, empty deck "NoName<n>.DCK" (n counts the editor windows created since the start), kind 1000.
    /// Becomes EditForm.
    explicit TEditForm(QWidget* parent = nullptr);
    ~TEditForm() override;

    /// Loads the file: kind 1000 for ".DCK", else 7000; caption and file name := path; the text unmodified.
    /// When the file cannot be read, says so and changes nothing (false).
    bool Open(const QString& path);
    /// Writes every line with CR LF to the file name (surrounding double quotes removed), replacing the file
    /// only when the new content is complete. A failure is reported with the name and the reason, and the
    /// text stays modified (false).
    bool Save() override;
    /// File name and caption := name, then Save.
    bool SaveAs(const QString& name) override;
    /// The close question: for a modified text, "<name> has been changed.  Save it?" with Yes, No and
    /// Cancel. True when the window may close (unmodified, No, or Yes and saved); false for Cancel or a
    /// failed save. Asked by closing the window and by the main window's Open (without closing).
    bool FormCloseQuery();
    /// The close question asked without closing (the main window's Open).
    bool QuerySave() override { return FormCloseQuery(); }

    bool Modified() const override;
    void SetModified(bool modified);
    /// The encoding the text is saved in (the one the file came with; UTF-8 for a new deck).
    TextEncoding Encoding() const { return shape_.Encoding; }
    /// The text's lines (a final empty line is the end of the last line, not a line of its own).
    QStringList Lines() const;

    /// Search handlers of the dialogs' buttons (also Search Again).
    void Find(TFindDialog* sender);
    void Replace(TReplaceDialog* sender);
    /// Puts "*\" in front of the selected lines, or removes it when the first of them has it.
    void Comment1Click();
    /// Enables the context menu's items for the editor's state.
    void PopupMenu1Popup();
    /// Applies the editor font of the settings when the editor's font differs from it.
    void FormPaint();

    void PrintOn(TPrintJob& job) override;

    /// The edit, find and save commands; Calculate for a deck, Compile Module for a module source.
    TWindowCapabilities Capabilities() const override;
    /// A deck editor or a text editor.
    bool TakesKind(WindowKind kind) const override {
        return kind == kindDeckEditor || kind == kindTextEditor;
    }

    void EditUndo() override;
    void EditCut() override;
    void EditCopy() override;
    void EditPaste() override;
    void ShowFind() override;
    void ShowReplace() override;
    void RepeatFind() override;
    void RepeatReplace() override;

    TFindDialog* FindDialog;
    TReplaceDialog* ReplaceDialog;
    QMenu* PopupMenu1;
    QAction *Comment1, *Undo1, *Cut1, *Copy1, *Paste1, *SelectAll1;
    QPlainTextEdit* Editor;

signals:
    /// The main window's menus should be brought up to date (after a replace).
    void MenuUpdateNeeded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool SaveWithDialog();

    TTextFileShape shape_;
};

// Helpers the text windows share.

/// The lines of a plain-text document, without the empty block that ends a text ending in a line break.
QStringList DocumentLines(const QTextDocument& document);
/// Sets the control's font to the editor font of the settings when its size or name (letter case ignored)
/// differs; true when it changed.
bool ApplyEditorFont(QWidget& control);
/// Sets the canvas font name of the running job to "MS LineDraw" for printing text lines; false outside a
/// job.
bool SetLinePrintFont(TPrintJob& job);
/// Prints one text line (tabs expanded) at the current print line and advances by a line.
void PrintTextLine(TPrintJob& job, const QString& line);
/// Prints the document's lines in "MS LineDraw", one per print line.
void PrintDocumentLines(TPrintJob& job, const QTextDocument& document);
/// Loads a decoded text file into the control in one piece (lines split by the one line rule of textio.h)
/// and returns what saving needs to give its bytes back. False with a message naming the file and the
/// reason when it cannot be read.
bool LoadTextFile(const QString& path, QPlainTextEdit& control, TTextFileShape& shape, QString& error);
/// The same, returning only the encoding the bytes were in.
bool LoadTextFile(const QString& path, QPlainTextEdit& control, TextEncoding& encoding, QString& error);
/// The bytes a document loaded with the shape is saved as: every line in the file's encoding with CR LF
/// (the last one without, when the file had none there and the text does not end in a line break), the
/// stand-ins put back and the byte order mark in front. Characters the encoding cannot hold are counted.
/// A non-empty emptyLine is written in place of every empty line.
std::string SavedTextBytes(const QTextDocument& document, const TTextFileShape& shape, int* unmappable,
                           std::string_view emptyLine = {});

} // namespace bramoli
