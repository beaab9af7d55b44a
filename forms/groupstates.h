// Showing and hiding groups by name, the click rules of check boxes and radio buttons, and the
// initial states the reader sets. Plain C++: the form window moves its controls by the changes
// these operations report.
#pragma once

#include "formdocument.h"
#include "formmessage.h"

#include <optional>
#include <vector>

namespace bramoli {

/// A group or block frame whose visibility changed: the window moves every element of the page from
/// the group on (not inside a group) by the frame's height + 12, down when shown, up when hidden.
/// An empty group takes no room, so showing or hiding it moves nothing and is not reported.
struct GroupChange {
    int Element = -1; ///< the group or block element
    bool Shown = false;
    bool operator==(const GroupChange&) const = default;
};

/// Shows the group or block named name (the shown page is searched first, then the main page). A
/// hidden frame becomes visible and its before and after commands (longer than 4 characters) become
/// the form's. Returns the change, none when nothing was found or it was visible already.
std::optional<GroupChange> ShowGroup(TFormDocument& doc, const std::string& name, int shownPage);

/// Hides the group or block named name: its before and after commands (longer than 4 characters)
/// empty the form's; a visible frame is hidden.
std::optional<GroupChange> HideGroup(TFormDocument& doc, const std::string& name, int shownPage);

/// The click rule of a check box: each name's group is shown when the check state equals its Plain
/// flag, hidden otherwise. Sets Changed when changed is true.
std::vector<GroupChange> ApplyCheckBoxRule(TFormDocument& doc, int element, int item, int shownPage);

/// The click rule of a radio button: plain names are shown, "_" names hidden.
std::vector<GroupChange> ApplyRadioRule(TFormDocument& doc, int element, int item, int shownPage);

/// A click on a check box: sets its state, applies its rule, sets the form's Changed flag.
std::vector<GroupChange> CheckBoxClicked(TFormDocument& doc, int element, int item, bool checked,
                                         int shownPage);

/// A click on a radio button: selects it (the other items of its block are deselected), applies its
/// rule, sets the form's Changed flag.
std::vector<GroupChange> RadioButtonClicked(TFormDocument& doc, int element, int item, int shownPage);

/// The states the reader sets after the last line: every group name of every block item must be
/// defined (else "Group ... is not defined."); each check box takes its state from the group named
/// first, and its rule applies; in each radio block the last marked button, or else the last button,
/// is selected and its rule applies. A group the rules disagree about keeps its saved state (its
/// command line disabled or not), so a written form reads back as it was written. The frames that end
/// hidden (empty groups aside, which take no room) are appended to changes in file order: the window
/// lays every frame out shown and then hides these.
std::optional<FormMessage> SetInitialStates(TFormDocument& doc, std::vector<GroupChange>& changes);

} // namespace bramoli
