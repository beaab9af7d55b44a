/*
 * Applies command-line NAME=VALUE assignments to a form document and saves it. ParseAssignment
 * turns each word into a TValueAssignment. SetFormValues reads the document from inside its own
 * folder and matches each assignment to the form's numeric value inputs. Only when no assignment
 * gave an error does it write the whole document back with WriteDeck.
 */
#include "batchset.h"

#include "batchinput.h"
#include "formreader.h"
#include "formwriter.h"
#include "lib1.h"
#include "paths.h"
#include "workingdir.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace bramoli {

bool ParseAssignment(const std::string& word, TValueAssignment& assignment) {
    // Only the first '=' splits, so "A=B=C" gives name A and value "B=C"; both parts are trimmed,
    // so " =5" has an empty name and fails, though the fields are still filled.
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos)
        return false;
    assignment.Name = TrimmedBoth(word.substr(0, eq));
    assignment.Value = TrimmedBoth(word.substr(eq + 1));
    return !assignment.Name.empty();
}

namespace {

/// The messages a read or write raised that a user has to see (bare beeps carry no text).
void CollectMessages(const std::vector<FormMessage>& messages, const std::string& document,
                     std::vector<std::string>& errors) {
    // Information messages are dropped along with beeps and empty texts.
    for (const FormMessage& m : messages)
        if (m.Kind != MessageKind::BeepOnly && m.Kind != MessageKind::Information && !m.Text.empty())
            errors.push_back(document + ": " + m.Text);
}

} // namespace

bool SetFormValues(const std::string& document, const std::vector<TValueAssignment>& values,
                   std::vector<std::string>& errors) {
    errors.clear();
    if (std::string problem = BatchInputProblem(Unquote(document), document, "form document");
        !problem.empty()) {
        errors.push_back(std::move(problem));
        return false;
    }
    // Pictures, lookup files and file inputs are named relative to the document's folder.
    std::error_code ec;
    const std::string path = std::filesystem::absolute(Unquote(document), ec).string();
    const TScopedWorkingDir inDocumentDir(DirPart(path));
    TFormDocument doc;
    ReadOptions options;
    options.UnitSystem = PrimaryUnits;
    const ReadResult read = ReadFormDocument(path, doc, options);
    if (read.OpenFailed || read.InputError != 0) {
        CollectMessages(read.Messages, document, errors);
        if (errors.empty())
            errors.push_back(document + ": the form document cannot be read");
        return false;
    }

    // Every assignment is tried before the return, so one call reports each unknown name and each
    // rejected value.
    for (const TValueAssignment& a : values) {
        const std::string key = UpperCase(a.Name);
        bool found = false;
        for (TFormElement& e : doc.Elements) {
            // Names match after trimming and upper-casing, and only numeric value inputs count; an
            // element with that name but another kind is reported as unknown.
            if (UpperCase(TrimmedBoth(e.Name)) != key || e.Kind != ElementKind::ValueInput || !e.Field ||
                !e.Field->Numeric)
                continue;
            found = true;
            TFieldData& field = *e.Field;
            // The value is checked on a copy, so a rejected text never reaches the field; the
            // break stops at the first rejection, and because found is already true, no
            // unknown-name line is added.
            TFieldData edited = field;
            edited.Text = a.Value;
            edited.Modified = true;
            const std::string problem = TFormDocument::CheckFieldText(edited, doc.UnitSystem);
            if (!problem.empty()) {
                errors.push_back(document + ": " + a.Name + "=" + a.Value + ": " + problem);
                break;
            }
            // Every matching element takes the value, and a later assignment to the same name
            // overwrites an earlier one.
            field.Text = a.Value;
            field.Modified = true;
        }
        if (!found)
            errors.push_back(document + ": " + a.Name + " is not a value input of this form");
    }
    if (!errors.empty())
        return false;

    // Writing the document onto itself takes its lines from the backup, as saving the form does.
    const WriteResult written = WriteDeck(doc, path);
    if (!written.DeckWritten) {
        CollectMessages(written.Messages, document, errors);
        if (errors.empty())
            errors.push_back(document + ": the form document could not be written");
        return false;
    }
    return true;
}

} // namespace bramoli
