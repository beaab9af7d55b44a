/*
 * Keeps the document's elements, its pages and a name index of its groups in step, tracks whether
 * the user changed anything, and converts value fields between primary and secondary units.
 * Elements enter only through AddElement, which files groups and blocks under their upper-cased
 * frame name for FindGroup and FindGroupAnywhere. Value fields hold their Value in primary units.
 * DisplayText, FieldValue and CheckFieldText map between that value and the text shown in either
 * unit system, and ConvertUnits uses them to rewrite every value field's text.
 */
#include "formdocument.h"

#include <cmath>
#include <utility>

namespace bramoli {

TFormDocument::TFormDocument() {
    // Clear sets up page 0, "Main", which AddElement and FindGroup rely on.
    Clear();
}

void TFormDocument::Clear() {
    // FileName and UnitSystem are left as they are.
    State = TFormState{};
    Elements.clear();
    Pages.clear();
    Pages.push_back(TFormPage{"Main", {}});
    HasTabWindows = false;
    Changed = false;
    GroupsByName.clear();
}

int TFormDocument::AddElement(TFormElement element) {
    const int index = static_cast<int>(Elements.size());
    // The frame name and Page are read before the element is moved. Pages.at throws
    // std::out_of_range for a page that does not exist yet, and this happens before the element is
    // stored.
    if (element.IsGroupLike() && element.Frame)
        GroupsByName[UpperCase(element.Frame->Name)].push_back(index);
    Pages.at(static_cast<std::size_t>(element.Page)).Elements.push_back(index);
    Elements.push_back(std::move(element));
    return index;
}

int TFormDocument::FindPage(const std::string& name) const {
    const std::string u = UpperCase(name);
    for (std::size_t p = 0; p < Pages.size(); ++p)
        if (UpperCase(Pages[p].Name) == u)
            return static_cast<int>(p);
    return -1;
}

int TFormDocument::FindGroup(const std::string& name, int page) const {
    const auto it = GroupsByName.find(UpperCase(name));
    if (it == GroupsByName.end())
        return -1;
    // Tries the given page first, then the main page, and within each the first group in file
    // order wins. For page 0 the main page is simply searched twice.
    for (int p : {page, 0})
        for (int e : it->second)
            if (Elements[static_cast<std::size_t>(e)].Page == p)
                return e;
    return -1;
}

int TFormDocument::FindGroupAnywhere(const std::string& name) const {
    const auto it = GroupsByName.find(UpperCase(name));
    // front() is safe because entries are created only by AddElement's push_back, so none is
    // empty.
    return it == GroupsByName.end() ? -1 : it->second.front();
}

bool TFormDocument::DCKChanged() const {
    if (Changed)
        return true;
    for (const TFormElement& e : Elements) {
        if (e.Field && e.Field->InUse && e.Field->Modified)
            return true;
        if (e.List && e.List->Visible && e.List->SelectedIndex != e.List->SavedIndex)
            return true;
        if (e.FileField && e.FileField->Browsed)
            return true;
    }
    return false;
}

void TFormDocument::ClearModify() {
    for (TFormElement& e : Elements) {
        if (e.Field)
            e.Field->Modified = false;
        // Only visible dropdowns save their row, which matches the check in DCKChanged.
        if (e.List && e.List->Visible)
            e.List->SavedIndex = e.List->SelectedIndex;
        if (e.FileField)
            e.FileField->Browsed = false;
    }
    Changed = false;
}

std::string TFormDocument::DisplayText(const TFieldData& field, Real v, int unitSystem) {
    // Secondary units show (v + Offset) * Factor, so with Offset 10 and Factor 2 a value of 5
    // shows as 30.
    const Real shown = unitSystem == SecondaryUnits ? (v + field.Offset) * field.Factor : v;
    return FormatReal(field.Format, shown);
}

bool TFormDocument::ShowsHeldValue(const TFieldData& field, int unitSystem) {
    // The text is compared with the held value freshly formatted, so any other text counts as
    // touched even when Modified is clear.
    return !field.Modified && field.ValueKnown && field.Text == DisplayText(field, field.Value, unitSystem);
}

bool TFormDocument::FieldValue(const TFieldData& field, int unitSystem, Real& v) {
    if (ShowsHeldValue(field, unitSystem)) {
        v = field.Value;
        return true;
    }
    Real x = 0;
    if (ValRealText(field.Text, x) != 0 || !std::isfinite(x))
        return false;
    if (unitSystem == SecondaryUnits)
        x = x / field.Factor - field.Offset;
    if (!std::isfinite(x))
        return false;
    v = x;
    return true;
}

std::string TFormDocument::CheckFieldText(const TFieldData& field, int unitSystem) {
    if (ShowsHeldValue(field, unitSystem))
        return std::string();
    Real x = 0;
    if (ValRealText(field.Text, x) != 0 || !std::isfinite(x))
        return field.Text.empty() ? "The input field is empty" : "Illegal character in input";
    Real lower = field.Minimum;
    Real upper = field.Maximum;
    if (unitSystem == SecondaryUnits) {
        // With Minimum 0, Maximum 100, Offset 10 and Factor -2 the bounds come out as -20 and -220
        // and are swapped to -220 and -20.
        lower = (lower + field.Offset) * field.Factor;
        upper = (upper + field.Offset) * field.Factor;
        // A negative factor turns the range round; the bounds stay the lower and the upper one.
        if (lower > upper)
            std::swap(lower, upper);
    }
    if (x < lower || x > upper)
        return "This parameter must be >= " + FormatReal(field.Format, lower) +
               " and <= " + FormatReal(field.Format, upper);
    return std::string();
}

int TFormDocument::ConvertUnits(int from, int to) {
    // Equal systems change nothing, not even Modified.
    if (from == to)
        return 0;
    int unreadable = 0;
    for (TFormElement& e : Elements) {
        if (e.Kind != ElementKind::ValueInput || !e.Field)
            continue;
        TFieldData& f = *e.Field;
        f.Modified = false;
        Real v = 0;
        // An unreadable field keeps its text and held value but is still marked unmodified.
        if (!FieldValue(f, from, v)) {
            ++unreadable;
            continue;
        }
        f.Value = v;
        f.ValueKnown = true;
        f.Text = DisplayText(f, v, to);
    }
    // The new system is set even when some fields could not be read.
    UnitSystem = to;
    return unreadable;
}

} // namespace bramoli
