#include "formwriter.h"
#include "filekinds.h"

#include "decklines.h"
#include "elementcommands.h"
#include "lookupfile.h"
#include "paths.h"
#include "textio.h"

#include <cerrno>
#include <filesystem>

namespace bramoli {

namespace {

bool StartsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

FormMessage ErrorNumberMessage(int n) {
    return StoppingError(ErrorNumberText(n));
}

/// The message text followed by what went wrong in words ("Cannot write NAME: No space left on device").
std::string WithReason(const std::string& text, const std::string& why) {
    return text + (!text.empty() && text.back() == '.' ? "  " : ".  ") + why;
}

/// "Error #n" for a file that could not be read or written, with the file and the reason.
FormMessage FileErrorMessage(int err, const std::string& why) {
    return StoppingError(WithReason(ErrorNumberText(FileErrorNumber(err)), why));
}

bool SameFile(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

class DeckWriter {
public:
    DeckWriter(TFormDocument& doc, const std::string& target, const WriteOptions& opt)
        : Doc(doc), Work(doc), Target(target), Opt(opt) {}

    WriteResult Run();

private:
    void Emit(FormMessage m) {
        if (Opt.Message)
            Opt.Message(m);
        Result.Messages.push_back(std::move(m));
    }
    bool PrepareSource(std::string& source);
    void UpdateDropdownValues();
    std::vector<std::string> CopyLines(const std::vector<std::string>& source);
    bool WriteElement(TFormElement& el, const std::string& line, std::string& out);

    TFormDocument& Doc;
    TFormDocument Work; // the values are committed to Doc only when the target is complete
    const std::string Target;
    const WriteOptions& Opt;
    WriteResult Result;
};

WriteResult DeckWriter::Run() {
    std::string source;
    if (!PrepareSource(source))
        return Result;
    std::string content, why;
    int err = 0;
    if (!ReadWholeFile(source, content, why, &err)) {
        Emit(FileErrorMessage(err, why));
        return Result;
    }
    std::vector<std::string> lines = SplitLines(content);
    content.clear();
    if (IsEncodedFormDocument(Doc.FileName))
        for (auto& l : lines)
            l = DecodeLine(l, Opt.Encoding);

    UpdateDropdownValues();
    std::vector<std::string> out = CopyLines(lines);
    if (IsEncodedFormDocument(Target))
        for (auto& l : out)
            l = EncodeLine(l, Opt.Encoding);
    if (!WriteFileAtomically(Unquote(Target), JoinLinesCrLf(out), why, &err)) {
        Emit(FileErrorMessage(err, why));
        return Result;
    }
    Work.FileName = Target;
    Work.ClearModify();
    Doc = std::move(Work);
    Result.DeckWritten = true;
    return Result;
}

bool DeckWriter::PrepareSource(std::string& source) {
    const std::string document = Unquote(Doc.FileName);
    source = document;
    if (Target != Doc.FileName || !FileExistsUnquoted(document))
        return true;
    const std::string backup = BackupFileName(document);
    // A document that is its own backup name ("PLANT.BAK") is read directly: replacing the backup
    // would replace the document.
    if (SameFile(backup, document))
        return true;
    // The new backup is written beside the old one and renamed over it, so the old backup stays until a
    // complete new one is there (a full disk keeps it).
    std::string content, why;
    int err = 0;
    if (!ReadWholeFile(document, content, why, &err)) {
        Emit(StoppingError(WithReason("Unable to rename " + Doc.FileName + " to " + backup, why)));
        return false;
    }
    if (!WriteFileAtomically(backup, content, why, &err)) {
        // An old backup the writer may not replace (read-only, a directory) is the one that could not be
        // erased; anything else (a full disk) failed to make the copy.
        std::error_code ec;
        const bool oldBackupRefused = std::filesystem::exists(std::filesystem::symlink_status(backup, ec)) &&
                                      (err == EACCES || err == EPERM || err == EISDIR || err == EINVAL);
        if (oldBackupRefused)
            Emit(StoppingError(WithReason(ErrorNumberText(FileErrorNumber(err)) + ".  Could not erase " +
                                              backup + ".  Please save with a different filename.",
                                          why)));
        else
            Emit(StoppingError(WithReason("Unable to rename " + Doc.FileName + " to " + backup, why)));
        return false;
    }
    source = backup;
    return true;
}

void DeckWriter::UpdateDropdownValues() {
    for (const TFormPage& page : Work.Pages) {
        for (int vi : page.Elements) {
            TFormElement& v = Work.Elements[static_cast<std::size_t>(vi)];
            if (!v.List || !v.List->Visible)
                continue;
            TListData& list = *v.List;
            TLookupTable table;
            int error = 0;
            if (!ReadLookupFile(list.LookupFile, table, error)) {
                // The dropdown keeps the value it has.
                Emit(error == 2 ? StoppingError("File " + list.LookupFile + " was not found")
                                : ErrorNumberMessage(error));
                continue;
            }
            const std::string chosen =
                list.SelectedIndex >= 0 && static_cast<std::size_t>(list.SelectedIndex) < list.Items.size()
                    ? list.Items[static_cast<std::size_t>(list.SelectedIndex)]
                    : std::string();
            const int row = table.FindRow(list.DisplayColumn, chosen);
            list.Value =
                row >= 0
                    ? table.Column(static_cast<std::size_t>(row), list.ValueColumn).substr(0, ListValueMax)
                    : "0";
            list.SavedIndex = list.SelectedIndex;
            const int followRow = table.FindRow(list.ValueColumn, list.Value);
            for (int hi : page.Elements) {
                TFormElement& h = Work.Elements[static_cast<std::size_t>(hi)];
                if (!h.List || h.List->Visible || UpperCase(h.List->LookupFile) != UpperCase(list.LookupFile))
                    continue;
                h.List->Value = followRow >= 0
                                    ? table.Column(static_cast<std::size_t>(followRow), h.List->ValueColumn)
                                          .substr(0, ListValueMax)
                                    : "0";
            }
        }
    }
}

// Builds the line of an element that rewrites its line; false when the line is to be copied as read.
bool DeckWriter::WriteElement(TFormElement& el, const std::string& line, std::string& out) {
    switch (el.Kind) {
    case ElementKind::TextLine: {
        if (!el.Field)
            return false;
        // An unchanged field keeps its line as it is (help number, characters beyond 255).
        if (ParseTextLine(ShortStr(line)).InitialText == el.Field->Text)
            return false;
        out = "*|*" + el.Label + "|" + el.Field->Text;
        if (el.HelpText)
            out += "|" + *el.HelpText;
        el.Field->Modified = false;
        return true;
    }
    case ElementKind::ValueInput: {
        TFieldData& f = *el.Field;
        Real v = 0;
        if (TFormDocument::FieldValue(f, Work.UnitSystem, v)) {
            f.Value = v;
            f.ValueKnown = true;
        } else {
            FormMessage beep;
            beep.Kind = MessageKind::BeepOnly;
            beep.StopsReading = false;
            Emit(beep);
            if (!f.ValueKnown)
                return false; // the deck's text was never a number: the line stays as it is
            v = f.Value;
        }
        f.Modified = false;
        out = el.Name + "= " + DeckValueText(v);
        return true;
    }
    case ElementKind::Dropdown: {
        const TListData& l = *el.List;
        out = l.AssignMode ? AssignmentLineText(el.Name, l.Value, l.LogicalUnit) : el.Name + "= " + l.Value;
        return true;
    }
    case ElementKind::FileInput: {
        const TFileFieldData& f = *el.FileField;
        out = AssignmentLineText(el.Name, f.FileName, f.LogicalUnit);
        return true;
    }
    default:
        return false;
    }
}

std::vector<std::string> DeckWriter::CopyLines(const std::vector<std::string>& source) {
    std::vector<std::string> out;
    out.reserve(source.size());
    bool active = true;   // G: the lines are in a shown group, or in none
    int block = -1;       // the block whose lines are being copied
    std::size_t next = 0; // the next element in creation order
    const std::size_t count = Work.Elements.size();
    for (std::size_t i = 0; i < source.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        // A line that is empty once its prefix is gone is written as "*" too, so what is written
        // reads back as it was written.
        std::string line = StripDisabledPrefix(source[i]);
        if (line.empty())
            line = "*";
        while (next < count && Work.Elements[next].LineNumber < n)
            ++next;
        bool handled = false;
        std::string written;
        if (next < count && Work.Elements[next].LineNumber == n) {
            TFormElement& el = Work.Elements[next++];
            if (!el.InGroup)
                active = true;
            if (el.Kind == ElementKind::Group)
                active = el.Frame->Visible;
            else if (el.Kind == ElementKind::RadioBlock || el.Kind == ElementKind::CheckBoxBlock)
                block = static_cast<int>(next) - 1;
            handled = WriteElement(el, line, written);
            // A rebuilt line is a short string like every line the reader interprets, so it reads
            // back as it was written.
            if (handled)
                written = ShortStr(written);
            if (handled && el.InGroup && !active)
                written = DisabledPrefix + written;
        }
        const TFrameData* blockFrame =
            block >= 0 ? &*Work.Elements[static_cast<std::size_t>(block)].Frame : nullptr;
        if (!handled) {
            written = line;
            if (blockFrame && blockFrame->RadioBlock) {
                for (const TBlockItem& item : blockFrame->Buttons) {
                    if (item.LineNumber != n)
                        continue;
                    const auto mark = written.find("//checked");
                    if (mark != std::string::npos)
                        written.resize(mark);
                    if (item.Checked)
                        written += "//checked";
                    break;
                }
            }
            // The lines of a hidden block are switched off like those of a hidden group.
            if (!active || (blockFrame && !blockFrame->Visible))
                written = DisabledPrefix + written;
        }
        out.push_back(std::move(written));
        if (blockFrame && n >= blockFrame->EndLine)
            block = -1;
        if (StartsWith(line, "*|]"))
            active = true;
    }
    return out;
}

} // namespace

std::string BackupFileName(const std::string& document) {
    return UpToFirstDot(Unquote(document)) + ".BAK";
}

WriteResult WriteDeck(TFormDocument& doc, const std::string& target, const WriteOptions& options) {
    DeckWriter writer(doc, target, options);
    return writer.Run();
}

std::optional<AssignProblem> CheckAssigns(const TFormDocument& doc) {
    for (std::size_t i = 0; i < doc.Elements.size(); ++i) {
        const TFormElement& e = doc.Elements[i];
        if (e.Kind != ElementKind::FileInput || !e.FileField)
            continue;
        const std::string name = Unquote(e.FileField->FileName);
        if (ExtensionKey(name) == ".LST")
            continue;
        AssignProblem p;
        p.Element = static_cast<int>(i);
        p.FileName = name;
        if (TrimmedBoth(name).empty()) {
            p.What = AssignProblem::Kind::BlankName;
            p.Message = StoppingError("The name of the file for " + e.Label +
                                      " is blank.  Calculations can not proceed.");
            return p;
        }
        if (!DerivedFileExists(name)) {
            p.What = AssignProblem::Kind::MissingFile;
            p.Message =
                StoppingError("File " + name + " for " + e.Label + " was not found. Continue anyway?");
            p.Message.Kind = MessageKind::Warning;
            p.Message.Beep = false;
            return p;
        }
    }
    return std::nullopt;
}

} // namespace bramoli
