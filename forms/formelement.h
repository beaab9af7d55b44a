// One element of a form document: the record the reader makes for every element command, with the
// state the form window shows and the writer puts back into the deck. Plain C++; the window mirrors
// these records with its controls and keeps the values (field texts, chosen rows, check states)
// current here.
#pragma once

#include "elementcommands.h"
#include "formstate.h"
#include "lib1.h"
#include "picturecommands.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace bramoli {

enum class ElementKind : uint8_t {
    TextLine = 0,
    ValueInput = 1,
    Dropdown = 2,
    FileInput = 3,
    Picture = 4, ///< a picture or an image with links
    Group = 5,
    CheckBoxBlock = 6,
    RadioBlock = 7,
    AppLinkPicture = 8,
};

/// A one-line field: the text field of a text line (not numeric) or the number field of a value input.
struct TFieldData {
    bool InUse = true;
    bool Numeric = false;
    /// What the field shows; the window keeps it current.
    std::string Text;
    /// Set by the window when the user edits the text; cleared by ClearModify and by writing.
    bool Modified = false;
    /// Text lines: at most this many characters (twice the initial text); 0 for no limit.
    int MaxLength = 0;
    int HelpNumber = 0;
    // Number fields. Value, Minimum, Maximum and Offset/Factor are in primary units: a value v is shown
    // in secondary units as (v + Offset) * Factor.
    Real Value = 0;
    /// False while the value is the deck's text that does not read as a number and was not edited.
    bool ValueKnown = true;
    Real Minimum = 0;
    Real Maximum = 0;
    Real Offset = 0;
    Real Factor = 1;
    RealFormat Format;
};

/// A dropdown list fed by a lookup file.
struct TListData {
    bool Visible = true; ///< display column > 0
    std::string LookupFile;
    int DisplayColumn = 0;
    int ValueColumn = 0;
    bool AssignMode = false; ///< the deck line is an assignment line
    std::string Value;       ///< the value written to the deck line
    int LogicalUnit = 0;
    int HelpNumber = 0;
    std::vector<std::string> Items; ///< the display column of every row
    int SelectedIndex = -1;         ///< the chosen row; the window keeps it current
    int SavedIndex = -1;            ///< the row chosen when the form was read or last saved
};

/// The read-only file field of a file input.
struct TFileFieldData {
    std::string FileName; ///< as shown, with its double quotes when it has them
    int LogicalUnit = 0;
    bool Browsed = false; ///< the file dialog was opened (the input counts as changed)
    int HelpNumber = 0;
};

/// A picture, an app-link picture or an image with links.
struct TPictureData {
    bool IsImage = false;     ///< an image with links ("*|<IMG ")
    bool TextPicture = false; ///< the picture is a text drawn in blue italics
    std::string FileName;     ///< the bitmap file
    std::string Text;         ///< the text of a text picture
    PictureSize Size;
    TAlignment Alignment = TAlignment::Center;
    bool Transparent = true;
    int LinkNumber = 0;   ///< app-link pictures: 1 to 4, or 0 to start the argument itself
    std::string Argument; ///< app-link pictures: hint and argument
    std::string Hint;     ///< images: the HINT attribute
    bool HasHint = false;
    std::vector<ImageArea> Areas; ///< images: the clickable areas
};

/// A check box or radio button of a block.
struct TBlockItem {
    std::string Caption;
    std::vector<std::string> Names; ///< group names, without the "_" of reversed names
    std::vector<bool> Plain;        ///< false: the name had "_" (hide when checked or selected)
    bool Checked = false;           ///< checked, or selected for a radio button
    bool Marked = false;            ///< the radio item carried "//checked"
    int LineNumber = 0;
};

/// The frame of a group or a block.
struct TFrameData {
    std::string Name; ///< the group name, trimmed
    std::string Caption;
    std::optional<TColor> Color; ///< none: the form's colour
    bool Active = true;          ///< the command line was not disabled
    /// Shown by its rules: false when a check box or radio button hides it, or when its command line
    /// was disabled and no rule showed it. The writer switches the lines of a group or block that is
    /// not visible off; nothing else does.
    bool Visible = true;
    /// A group with no element inside: it takes no room and its frame is never drawn, whatever
    /// Visible says. Layout only: its lines are written as Visible says.
    bool Empty = false;
    std::string BeforeCommand;
    std::string AfterCommand;
    bool RadioBlock = false;
    std::vector<TBlockItem> Buttons; ///< blocks: the check boxes or radio buttons
    int EndLine = 0;                 ///< blocks: the line that closed the block (or the last line)
};

struct TFormElement {
    ElementKind Kind = ElementKind::TextLine;
    /// The line (from 1) the element rewrites: the described deck line for value inputs, dropdowns and
    /// file inputs; the command line itself for all others.
    int LineNumber = 0;
    /// The described deck line (value inputs, dropdowns, file inputs), first 255 characters.
    std::string DeckLine;
    /// The command line (first 255 characters, without a "*|#" prefix).
    std::string CommandLine;
    int HelpNumber = 0;
    /// The text before "=" of the deck line, or the keyword of an assignment line.
    std::string Name;
    std::string PrimaryUnit;
    std::string SecondaryUnit;
    /// The label text (headings and labels; empty for pictures, groups and blocks, whose captions are in
    /// their frame).
    std::string Label;
    /// Text lines: the rest of the command after the second "|" (help number), kept for writing.
    std::optional<std::string> HelpText;

    /// The form state when the element was made.
    std::array<TFontSlot, 3> Fonts{};
    TAlignment Alignment = TAlignment::Left; ///< alignment slot 1 (text lines)
    std::array<int, 4> Tabs{};

    /// The enclosing group (an element index), or -1; a group refers to itself.
    int Group = -1;
    bool InGroup = false;
    int Page = 0;

    std::optional<TFieldData> Field;
    std::optional<TListData> List;
    std::optional<TFileFieldData> FileField;
    std::optional<TPictureData> Picture;
    std::optional<TFrameData> Frame;
    std::optional<ButtonSpec> Button;

    bool IsGroupLike() const {
        return Kind == ElementKind::Group || Kind == ElementKind::CheckBoxBlock ||
               Kind == ElementKind::RadioBlock;
    }
};

} // namespace bramoli
