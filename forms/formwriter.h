// Writing a form's values back into its deck (WriteDeck) and checking its file inputs before a run
// (CheckAssigns). Plain C++.
#pragma once

#include "formdocument.h"
#include "formencoding.h"
#include "formmessage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bramoli {

struct WriteOptions {
    TFormEncoding Encoding = DefaultFormEncoding();
    /// Called for every message as it is raised (error boxes with a beep, and bare beeps).
    std::function<void(const FormMessage&)> Message;
};

struct WriteResult {
    /// The DeckWritten flag: true after a complete write, false when it failed (nothing was changed:
    /// the target keeps its old content and the form its change state).
    bool DeckWritten = false;
    std::vector<FormMessage> Messages;
};

/// Writes the form into target. The source lines come from the document (doc.FileName), or, when
/// target is the document itself, from its backup: name up to the first "." + ".BAK", made first.
/// Each line an element describes is rebuilt from the element's value; the lines of hidden groups and
/// blocks get "*|#"; the "//checked" mark goes to the selected radio item; every other line is copied
/// byte for byte (a line that is empty, or empty without its "*|#", becomes "*"). What is written
/// reads back into the same form and writes back byte for byte. Lines are decoded when the document is
/// encoded and encoded when the target is (IsEncodedFormDocument). The target is replaced only when it is
/// complete. On success doc.FileName becomes target and the form is unmodified (ClearModify).
WriteResult WriteDeck(TFormDocument& doc, const std::string& target, const WriteOptions& options = {});

/// The backup name of a document: its path up to the file name's first "." + ".BAK".
std::string BackupFileName(const std::string& document);

/// The first problem of the file inputs before a run.
struct AssignProblem {
    enum class Kind {
        BlankName,   ///< an error: the run cannot go on
        MissingFile, ///< a question: "Continue anyway?" (Yes goes on without looking further)
    } What = Kind::BlankName;
    int Element = -1;
    std::string FileName; ///< without surrounding double quotes
    FormMessage Message;
};

/// Checks every file input of every page in order (".LST" files skipped): an empty name, or a name of
/// a file that does not exist. Returns the first problem, none when every input is fine.
std::optional<AssignProblem> CheckAssigns(const TFormDocument& doc);

} // namespace bramoli
