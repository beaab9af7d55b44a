// The model of a form document: its pages (the main page and up to 20 tab windows), its elements in
// file order, the form state, the change tracking and the unit system of its value inputs.
// Plain C++; the reader (formreader.h) fills it, the form window shows it, the writer
// (formwriter.h) puts its values back into the deck.
#pragma once

#include "formelement.h"
#include "formstate.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace bramoli {

inline constexpr std::size_t TabWindowsMax = 20;

/// Unit systems of value inputs: 1 primary units, 2 secondary units.
inline constexpr int PrimaryUnits = 1;
inline constexpr int SecondaryUnits = 2;

struct TFormPage {
    std::string Name;          ///< "Main" for page 0, else the tab window's name as first written
    std::vector<int> Elements; ///< indices into TFormDocument::Elements, in file order
};

class TFormDocument {
public:
    TFormDocument();

    /// The document's path as given to the reader; the writer sets it to its target.
    std::string FileName;
    /// The form state after the last command read (font slots, alignments, tab stops, background,
    /// before and after commands). Groups shown or hidden change the before and after commands.
    TFormState State;
    /// All elements in creation order (file order across all pages). Elements are added with
    /// AddElement only, which keeps the group index in step.
    std::vector<TFormElement> Elements;
    /// Page 0 is the main page; one page per tab window follows in order of first appearance.
    std::vector<TFormPage> Pages;
    /// A tab window command was read: the pages are shown as tabs, the main page as "Main".
    bool HasTabWindows = false;
    /// Set when a check box or radio button was clicked.
    bool Changed = false;
    /// The unit system the value fields show (1 primary, 2 secondary).
    int UnitSystem = PrimaryUnits;

    /// Frees all elements and pages and returns the form state to its defaults (DisposeContent).
    void Clear();

    /// Appends an element to the document and to the list of its page; a group or block is indexed
    /// by its frame's name, so it must carry its frame already. Returns the element's index.
    int AddElement(TFormElement element);

    /// The page of a tab window name (compared without regard to case; "Main" is page 0), or -1.
    int FindPage(const std::string& name) const;

    /// The first group or block named name (compared upper-cased) on the page, then on the main page;
    /// -1 when none.
    int FindGroup(const std::string& name, int page) const;
    /// The first group or block named name on any page, in file order; -1 when none.
    int FindGroupAnywhere(const std::string& name) const;

    /// True when a block item was clicked, a field in use was modified, a visible dropdown's chosen row
    /// differs from its saved row, or a file field was browsed (all pages).
    bool DCKChanged() const;
    /// Marks every field unmodified, saves every visible dropdown's chosen row, clears Browsed and Changed.
    void ClearModify();

    /// The text a value field shows for value v (primary units) in the given unit system.
    static std::string DisplayText(const TFieldData& field, Real v, int unitSystem);
    /// The field is untouched: not edited since it was shown, and showing its held Value (which may
    /// have more digits than the display format shows).
    static bool ShowsHeldValue(const TFieldData& field, int unitSystem);
    /// Reads a value field's text as a value in primary units (a trailing "." accepted). The held Value
    /// is taken for an untouched field, so values shown rounded keep their full precision.
    static bool FieldValue(const TFieldData& field, int unitSystem, Real& v);
    /// Checks a number field's text as leaving the field does: "" when it reads as a number within the
    /// field's limits (shown in the unit system), else the message that says what is wrong. An untouched
    /// field is not checked: its rounded text may lie outside limits that its exact value keeps.
    static std::string CheckFieldText(const TFieldData& field, int unitSystem);

    /// Switches every value input between the unit systems (1 primary, 2 secondary); marks the fields
    /// unmodified. Returns the number of fields whose text could not be read (each is a beep).
    int ConvertUnits(int from, int to);

private:
    /// The groups and blocks of every name (upper-cased), in file order.
    std::unordered_map<std::string, std::vector<int>> GroupsByName;
};

} // namespace bramoli
