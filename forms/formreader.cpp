/*
 * Reads a form document file into a TFormDocument, turning each command line into an element or a
 * change of the current settings. FormReader loads all lines first and then walks them with
 * NextLine, which decodes encoded files, counts line numbers, records assigned output files and
 * reports progress. Interpret dispatches each recognised command, and commands that describe a
 * value take the previous non-empty line as their deck line. The open group and the current tab
 * page are stamped onto each new element by NewElement. A stopping message ends the walk; at a
 * clean end the initial states are applied and the document is marked unmodified.
 */
#include "formreader.h"
#include "filekinds.h"

#include "commandrecognition.h"
#include "decklines.h"
#include "elementcommands.h"
#include "lookupfile.h"
#include "paths.h"
#include "picturecommands.h"
#include "settingcommands.h"
#include "textio.h"

#include <cmath>
#include <optional>

namespace bramoli {

namespace {

// Used once per ReadFormDocument call: Run clears Doc, fills it and returns the Result gathered
// along the way.
class FormReader {
public:
    // Pictures binds to the caller's picture info when one is given, else to the reader's own
    // FilePictures. FilePictures is declared before Pictures, so it is already constructed when
    // the reference binds.
    FormReader(const std::string& fileName, TFormDocument& doc, const ReadOptions& opt)
        : FileName(fileName), Doc(doc), Opt(opt), Pictures(opt.Pictures ? *opt.Pictures : FilePictures) {}

    ReadResult Run();

private:
    bool NextLine(std::string& line);
    void Emit(FormMessage m);
    int NewElement(ElementKind kind, int lineNumber, const std::string& commandLine,
                   std::optional<TFrameData> frame = std::nullopt);
    TFormElement& El(int index) { return Doc.Elements[static_cast<std::size_t>(index)]; }

    void Interpret(const std::string& line, bool inactive);
    void OpenGroup(const std::string& line, bool inactive);
    void CloseGroup();
    void ReadBlock(const std::string& line, bool radio, bool inactive);
    void OpenTabWindow(const std::string& line);
    void CloseTabWindow();
    void AddTextLine(const std::string& line);
    void AddValueInput(const std::string& line);
    void AddDropdown(const std::string& line);
    void AddFileInput(const std::string& line);
    void AddPicture(const std::string& line, bool appLink);
    void AddImage(const std::string& line);

    // Kept as given. Unquote is applied only where the file is opened and where its extension is
    // checked.
    const std::string FileName;
    TFormDocument& Doc;
    const ReadOptions& Opt;
    const TFilePictureInfo FilePictures;
    const TPictureInfo& Pictures;
    ReadResult Result;
    TAssignedOutputFiles Assigned;

    std::vector<std::string> Lines;
    // Next indexes the next raw line of Lines. LineNumber is the 1-based number of the line
    // NextLine returned last.
    std::size_t Next = 0;
    int LineNumber = 0;
    bool Encoded = false;
    // Set by Emit for any stopping message. Run's loop then ends before reading another line.
    bool Stopped = false;

    int Group = -1; // the open group's element
    int CurrentPage = 0;
    // Holds the name of the tab window while one is open, and is empty otherwise.
    std::optional<std::string> OpenTab;
    std::string PrevLine; // the last non-empty line: the deck line a describing command refers to
    int PrevLineNumber = 0;
};

ReadResult FormReader::Run() {
    Doc.Clear();
    Doc.FileName = FileName;
    Doc.UnitSystem = Opt.UnitSystem;
    Encoded = IsEncodedFormDocument(FileName);

    int error = 0;
    // Emit sets InputError to 100 for this stopping message. It is reset to 0 so that a file that
    // cannot be opened is told apart by OpenFailed rather than reported as an input error.
    if (!ReadFileLines(Unquote(FileName), Lines, error)) {
        Emit(CannotOpenFileMessage(error, FileName));
        Result.OpenFailed = true;
        Result.InputError = 0;
        return Result;
    }
    // Only .QVD files are checked for the marker, in their first lines (at most five). A missing
    // marker gives an information box without a beep that does not stop the reading.
    if (ExtensionKey(Unquote(FileName)) == ".QVD") {
        std::vector<std::string> head(
            Lines.begin(), Lines.begin() + static_cast<long>(std::min<std::size_t>(5, Lines.size())));
        if (Encoded)
            for (auto& l : head)
                l = DecodeLine(l, Opt.Encoding);
        if (!MarkerInFirstLines(head)) {
            FormMessage m;
            m.Kind = MessageKind::Information;
            m.Text = MissingMarkerMessage(FileName);
            m.Beep = false;
            m.StopsReading = false;
            Emit(m);
        }
    }

    // Every element comes from a command line: room for them all up front spares moving the large
    // element records while the list grows.
    const std::string commandStart = Encoded ? EncodeLine("*|", Opt.Encoding) : std::string("*|");
    // Lines holds raw lines, so in an encoded file the prefix is matched in its encoded form. The
    // count is only a capacity hint for the element list.
    std::size_t commandLines = 0;
    for (const std::string& l : Lines)
        if (l.compare(0, commandStart.size(), commandStart) == 0)
            ++commandLines;
    Doc.Elements.reserve(commandLines);

    std::string raw;
    while (!Stopped && NextLine(raw)) {
        bool inactive = false;
        // StripDisabledPrefix reports through inactive whether the line was disabled. Only groups
        // and blocks use the flag, as their Active state.
        const std::string line = ShortStr(StripDisabledPrefix(raw, &inactive));
        if (IsFormCommandLine(line))
            Interpret(line, inactive);
        // The writer writes an empty line as "*", so a lone "*" is an empty line here too: neither
        // is the line a describing command refers to.
        if (!line.empty() && line != "*") {
            // This is updated after Interpret, so a describing command sees the line before it,
            // not itself. The lines a block consumes inside ReadBlock never become PrevLine.
            PrevLine = line;
            PrevLineNumber = LineNumber;
        }
    }

    if (!Stopped) {
        // With a group still open, only the missing-close message is raised. Initial states are
        // not applied and the modify flag is left as it is.
        if (Group >= 0) {
            Emit(MissingGroupCloseMessage());
        } else {
            // SetInitialStates fills Result.InitialChanges and may return a message to raise.
            if (auto m = SetInitialStates(Doc, Result.InitialChanges))
                Emit(*m);
            Doc.ClearModify();
        }
    }
    // The assigned output files are returned even when the reading stopped early.
    Result.AssignedOutputFiles = Assigned.Files;
    return Result;
}

bool FormReader::NextLine(std::string& line) {
    if (Next >= Lines.size())
        return false;
    line = Lines[Next++];
    if (Encoded)
        line = DecodeLine(line, Opt.Encoding);
    // Assigned sees the decoded line, together with the file name.
    Assigned.AddLine(line, FileName);
    ++LineNumber;
    if (Opt.Progress)
        Opt.Progress(LineNumber);
    return true;
}

void FormReader::Emit(FormMessage m) {
    // Only stopping messages set the error code. Result.SelectLine is kept from the message only
    // when it names a line.
    if (m.StopsReading) {
        Stopped = true;
        Result.InputError = 100;
        if (m.SelectLine > 0)
            Result.SelectLine = m.SelectLine;
    }
    // The callback sees the message before it is moved into Result.
    if (Opt.Message)
        Opt.Message(m);
    Result.Messages.push_back(std::move(m));
}

int FormReader::NewElement(ElementKind kind, int lineNumber, const std::string& commandLine,
                           std::optional<TFrameData> frame) {
    // The element copies the current fonts, the first alignment and the tabs from Doc.State, so a
    // setting command affects only the elements after it. Describing commands pass the deck line's
    // number as lineNumber.
    TFormElement e;
    e.Kind = kind;
    e.LineNumber = lineNumber;
    e.CommandLine = commandLine;
    e.Fonts = Doc.State.Fonts;
    e.Alignment = Doc.State.Align[0];
    e.Tabs = Doc.State.Tabs;
    // Outside a group, Group is -1 and InGroup is false.
    e.Group = Group;
    e.InGroup = Group >= 0;
    e.Page = CurrentPage;
    e.Frame = std::move(frame);
    // Callers use the returned value as the element's index with El.
    return Doc.AddElement(std::move(e));
}

void FormReader::Interpret(const std::string& line, bool inactive) {
    // Element commands return from the switch. Every other command falls through and is applied as
    // a setting.
    const FormCommand cmd = RecognizeFormCommand(line);
    switch (cmd) {
    case FormCommand::CheckBoxBlock:
        ReadBlock(line, false, inactive);
        return;
    case FormCommand::RadioBlock:
        ReadBlock(line, true, inactive);
        return;
    case FormCommand::GroupOpen:
        OpenGroup(line, inactive);
        return;
    case FormCommand::GroupClose:
        CloseGroup();
        return;
    case FormCommand::TabWindowOpen:
        OpenTabWindow(line);
        return;
    case FormCommand::TabWindowClose:
        CloseTabWindow();
        return;
    case FormCommand::AppLink:
        AddPicture(line, true);
        return;
    case FormCommand::Picture:
        AddPicture(line, false);
        return;
    case FormCommand::Image:
        AddImage(line);
        return;
    case FormCommand::TextLine:
        AddTextLine(line);
        return;
    case FormCommand::FileInput:
        AddFileInput(line);
        return;
    case FormCommand::Dropdown:
        AddDropdown(line);
        return;
    case FormCommand::ValueInput:
        AddValueInput(line);
        return;
    default:
        break;
    }
    if (auto m = ApplySettingCommand(cmd, line, LineNumber, Doc.State))
        Emit(*m);
    // Inside an open group, BEFORE and AFTER commands are also copied onto the group's frame,
    // besides changing Doc.State.
    if (Group >= 0 && (cmd == FormCommand::Before || cmd == FormCommand::After)) {
        TFrameData& f = *El(Group).Frame;
        if (cmd == FormCommand::Before)
            f.BeforeCommand = Doc.State.BeforeCommand;
        else
            f.AfterCommand = Doc.State.AfterCommand;
    }
}

void FormReader::OpenGroup(const std::string& line, bool inactive) {
    // A group opened inside another is rejected and no element is added.
    if (Group >= 0)
        return Emit(NestedGroupMessage(LineNumber));
    GroupCommand g;
    if (auto m = ParseGroup(line, LineNumber, g))
        return Emit(*m);
    TFrameData f;
    f.Name = g.Name;
    f.Caption = g.Caption;
    f.Color = g.Color;
    f.Active = !inactive;
    // A disabled group stays off unless a check box or radio button shows it.
    f.Visible = f.Active;
    const int e = NewElement(ElementKind::Group, LineNumber, line, std::move(f));
    // The group element counts as a member of itself. Setting Group afterwards puts every
    // following element into it until the close.
    El(e).Group = e;
    El(e).InGroup = true;
    Group = e;
}

void FormReader::CloseGroup() {
    if (Group < 0)
        return Emit(UnopenedGroupCloseMessage(LineNumber));
    bool empty = true;
    // Everything added after the group is scanned; the group is empty when no later element names
    // it.
    for (std::size_t i = static_cast<std::size_t>(Group) + 1; i < Doc.Elements.size(); ++i)
        if (Doc.Elements[i].Group == Group)
            empty = false;
    El(Group).Frame->Empty = empty;
    Group = -1;
}

void FormReader::ReadBlock(const std::string& line, bool radio, bool inactive) {
    // The block reads its own item lines through NextLine, so they bypass Interpret and PrevLine,
    // and their disabled prefixes are stripped and ignored. The block joins any open group through
    // NewElement.
    const BlockCommand b = ParseBlockHeader(line, radio);
    TFrameData f;
    f.Name = b.Name;
    f.Caption = b.Caption;
    f.Active = !inactive;
    f.Visible = f.Active;
    f.RadioBlock = radio;
    const int e = NewElement(radio ? ElementKind::RadioBlock : ElementKind::CheckBoxBlock, LineNumber, line,
                             std::move(f));

    std::string raw;
    while (NextLine(raw)) {
        const std::string l = ShortStr(StripDisabledPrefix(raw));
        BlockItemLine item;
        if (auto m = ParseBlockItem(l, radio, LineNumber, item))
            return Emit(*m);
        // EndLine ends up as the last line parsed, which includes the end line itself.
        El(e).Frame->EndLine = LineNumber;
        if (item.What == BlockItemLine::Kind::End)
            break;
        if (item.What != BlockItemLine::Kind::Item)
            continue;
        auto& buttons = El(e).Frame->Buttons;
        // Each item is added checked, so for radio blocks the previous item is unchecked first and
        // only the last item stays selected.
        if (radio && !buttons.empty())
            buttons.back().Checked = false; // only the item added last is selected
        buttons.push_back(TBlockItem{item.Caption, item.Names, item.Plain, true, item.Marked, LineNumber});
    }
}

void FormReader::OpenTabWindow(const std::string& line) {
    // Placement inside a group is checked before nesting, so a tab window opened inside a group
    // reports the group error.
    if (Group >= 0)
        return Emit(TabWindowInGroupMessage());
    if (OpenTab)
        return Emit(NestedTabWindowMessage(*OpenTab));
    std::string name;
    if (auto m = ParseTabWindowName(line, name))
        return Emit(*m);
    // A tab window named again reuses its page, so its elements join that page. Only a new name
    // appends a page, and a new page over the limit stops the reading with an input error for this
    // line.
    int page = Doc.FindPage(name);
    if (page < 0) {
        if (Doc.Pages.size() > TabWindowsMax)
            return Emit(InputErrorMessage(line));
        Doc.Pages.push_back(TFormPage{name, {}});
        page = static_cast<int>(Doc.Pages.size()) - 1;
    }
    Doc.HasTabWindows = true;
    CurrentPage = page;
    OpenTab = name;
}

void FormReader::CloseTabWindow() {
    if (Group >= 0)
        return Emit(TabWindowCloseInGroupMessage());
    if (!OpenTab)
        return Emit(MisplacedTabWindowCloseMessage());
    OpenTab.reset();
    // After the close, elements go back to page 0.
    CurrentPage = 0;
}

void FormReader::AddTextLine(const std::string& line) {
    const TextLineCommand t = ParseTextLine(line);
    // A text line has no deck line, so it keeps its own line number. Help text is set only when
    // the command carries it, and an input field only when the command defines one.
    const int e = NewElement(ElementKind::TextLine, LineNumber, line);
    TFormElement& el = El(e);
    el.Label = t.Label;
    el.HelpNumber = t.HelpNumber;
    if (t.HasHelp)
        el.HelpText = t.HelpText;
    if (t.HasField) {
        TFieldData f;
        f.Text = t.InitialText;
        f.MaxLength = t.MaxLength;
        f.HelpNumber = t.HelpNumber;
        el.Field = std::move(f);
    }
}

void FormReader::AddValueInput(const std::string& line) {
    ValueInputCommand c;
    // ParseValueInput checks the command against the deck line before the element is made. The
    // element takes the deck line's number.
    if (auto m = ParseValueInput(line, PrevLine, c))
        return Emit(*m);
    const auto st = ParseStatement(PrevLine);
    const int e = NewElement(ElementKind::ValueInput, PrevLineNumber, line);
    TFormElement& el = El(e);
    el.DeckLine = PrevLine;
    el.Name = st->Name;
    el.Label = c.Label;
    el.PrimaryUnit = c.PrimaryUnit;
    el.SecondaryUnit = c.SecondaryUnit;
    el.HelpNumber = c.HelpNumber;
    el.Button = c.Button;
    TFieldData f;
    f.Numeric = true;
    f.MaxLength = 25;
    f.HelpNumber = c.HelpNumber;
    f.Minimum = c.Minimum;
    f.Maximum = c.Maximum;
    f.Offset = c.Offset;
    f.Factor = c.Factor;
    f.Format = c.Format;
    Real v = 0;
    // A zero result with a finite value counts as a number: "1.5" gives Value 1.5, shown through
    // DisplayText in the document's unit system.
    if (ValRealText(st->Value, v) == 0 && std::isfinite(v)) {
        f.Value = v;
        f.Text = TFormDocument::DisplayText(f, v, Doc.UnitSystem);
    } else {
        // Not a number: the field shows the deck's text, and the line is written back unchanged
        // unless a number is entered.
        f.ValueKnown = false;
        f.Text = st->Value;
    }
    el.Field = std::move(f);
}

void FormReader::AddDropdown(const std::string& line) {
    DropdownCommand c;
    if (auto m = ParseDropdown(line, PrevLine, c))
        return Emit(*m);
    TLookupTable table;
    int error = 0;
    // The lookup file is read before the element exists, so a missing file stops the reading
    // without adding anything.
    if (!ReadLookupFile(c.LookupFile, table, error))
        return Emit(LookupNotFoundMessage(c.LookupFile));
    TListData l;
    // A display column of 0 or less hides the list. The list then gets no items, keeps its default
    // selection and has no label.
    l.Visible = c.DisplayColumn > 0;
    l.LookupFile = c.LookupFile;
    l.DisplayColumn = c.DisplayColumn;
    l.ValueColumn = c.ValueColumn;
    l.AssignMode = c.AssignMode;
    l.HelpNumber = c.HelpNumber;
    std::string name;
    // In assign mode the deck line is an assignment (keyword, file name, logical unit). Otherwise
    // it is a name/value statement.
    if (c.AssignMode) {
        const auto a = ParseAssignment(PrevLine);
        name = a->Keyword;
        l.Value = a->FileName;
        l.LogicalUnit = a->LogicalUnit;
    } else {
        const auto st = ParseStatement(PrevLine);
        name = st->Name;
        l.Value = st->Value;
    }
    if (l.Visible) {
        for (std::size_t r = 0; r < table.Rows.size(); ++r)
            l.Items.push_back(table.Column(r, c.DisplayColumn));
        const int row = table.FindRow(c.ValueColumn, l.Value);
        // A value found in row 3 selects 3; no match falls back to row 0; an empty table gives -1.
        // SavedIndex keeps this starting choice.
        l.SelectedIndex = row >= 0 ? row : (table.Rows.empty() ? -1 : 0);
    }
    l.SavedIndex = l.SelectedIndex;
    const int e = NewElement(ElementKind::Dropdown, PrevLineNumber, line);
    TFormElement& el = El(e);
    el.DeckLine = PrevLine;
    el.Name = name;
    el.Label = l.Visible ? c.Label : std::string();
    el.HelpNumber = c.HelpNumber;
    el.Button = c.Button;
    el.List = std::move(l);
}

void FormReader::AddFileInput(const std::string& line) {
    FileInputCommand c;
    if (auto m = ParseFileInput(line, PrevLine, c))
        return Emit(*m);
    // The deck line is read as an assignment, which supplies the element's name, file name and
    // logical unit.
    const auto a = ParseAssignment(PrevLine);
    const int e = NewElement(ElementKind::FileInput, PrevLineNumber, line);
    TFormElement& el = El(e);
    el.DeckLine = PrevLine;
    el.Name = a->Keyword;
    el.Label = c.Label;
    el.HelpNumber = c.HelpNumber;
    el.FileField = TFileFieldData{a->FileName, a->LogicalUnit, false, c.HelpNumber};
}

void FormReader::AddPicture(const std::string& line, bool appLink) {
    PictureCommand p;
    if (auto m = ParsePictureCommand(line, appLink, Pictures, p)) {
        // Picture errors carry this line number, so Emit records it in Result.SelectLine.
        m->SelectLine = LineNumber;
        return Emit(*m);
    }
    const int e = NewElement(appLink ? ElementKind::AppLinkPicture : ElementKind::Picture, LineNumber, line);
    TPictureData d;
    d.TextPicture = p.TextPicture;
    (p.TextPicture ? d.Text : d.FileName) = p.Source;
    d.Size = p.Size;
    d.Alignment = p.Alignment;
    d.Transparent = p.Transparent;
    d.LinkNumber = p.LinkNumber;
    d.Argument = p.Argument;
    El(e).Picture = std::move(d);
}

void FormReader::AddImage(const std::string& line) {
    ImageCommand c;
    if (auto m = ParseImageCommand(line, LineNumber, Pictures, c)) {
        m->SelectLine = LineNumber;
        return Emit(*m);
    }
    // Images share the Picture kind and are told apart by IsImage.
    const int e = NewElement(ElementKind::Picture, LineNumber, line);
    TPictureData d;
    d.IsImage = true;
    d.FileName = c.FileName;
    d.Size = c.Size;
    d.Alignment = c.Alignment;
    d.Transparent = c.Transparent;
    d.Hint = c.Hint;
    d.HasHint = c.HasHint;
    d.Areas = std::move(c.Areas);
    El(e).Picture = std::move(d);
}

} // namespace

ReadResult ReadFormDocument(const std::string& fileName, TFormDocument& doc, const ReadOptions& options) {
    FormReader reader(fileName, doc, options);
    return reader.Run();
}

} // namespace bramoli
