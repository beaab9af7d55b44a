/*
 * Keeps the shown or hidden state of groups in step with the check-box and radio blocks whose
 * items name them. A click handler updates the item's check marks, then applies its rule through
 * ShowGroup and HideGroup. These find the group by name for the shown page and flip its frame's
 * Visible flag, and each real flip of a non-empty frame is reported as a GroupChange. Showing a
 * group also installs its before and after commands into the document state, and hiding clears
 * them. SetInitialStates runs once after reading: it checks that every named group exists, derives
 * the check-box marks and the radio selection, and applies the combined verdicts.
 */
#include "groupstates.h"

#include <cstdint>
#include <utility>

namespace bramoli {

namespace {

constexpr std::size_t CommandMin = 5; // before and after commands count when longer than 4 characters

// Returns null for an element or item index out of range, or for an element without a frame, so
// the click handlers can be given unchecked indices.
TBlockItem* Item(TFormDocument& doc, int element, int item) {
    if (element < 0 || static_cast<std::size_t>(element) >= doc.Elements.size())
        return nullptr;
    TFormElement& e = doc.Elements[static_cast<std::size_t>(element)];
    if (!e.Frame || item < 0 || static_cast<std::size_t>(item) >= e.Frame->Buttons.size())
        return nullptr;
    return &e.Frame->Buttons[static_cast<std::size_t>(item)];
}

void Append(std::vector<GroupChange>& to, const std::optional<GroupChange>& c) {
    if (c)
        to.push_back(*c);
}

} // namespace

namespace {

// An already visible group changes nothing, not even the commands. An empty frame is made visible
// but reported as no change.
std::optional<GroupChange> ShowFrame(TFormDocument& doc, int g) {
    TFrameData& f = *doc.Elements[static_cast<std::size_t>(g)].Frame;
    if (f.Visible)
        return std::nullopt;
    f.Visible = true;
    if (f.BeforeCommand.size() >= CommandMin)
        doc.State.BeforeCommand = f.BeforeCommand;
    if (f.AfterCommand.size() >= CommandMin)
        doc.State.AfterCommand = f.AfterCommand;
    if (f.Empty)
        return std::nullopt;
    return GroupChange{g, true};
}

// Unlike ShowFrame, this clears the commands even when the group is already hidden. The Visible
// flip and the report follow the same rules as ShowFrame.
std::optional<GroupChange> HideFrame(TFormDocument& doc, int g) {
    TFrameData& f = *doc.Elements[static_cast<std::size_t>(g)].Frame;
    if (f.BeforeCommand.size() >= CommandMin)
        doc.State.BeforeCommand.clear();
    if (f.AfterCommand.size() >= CommandMin)
        doc.State.AfterCommand.clear();
    if (!f.Visible)
        return std::nullopt;
    f.Visible = false;
    if (f.Empty)
        return std::nullopt;
    return GroupChange{g, false};
}

} // namespace

// A name not found for shownPage changes nothing and reports nothing.
std::optional<GroupChange> ShowGroup(TFormDocument& doc, const std::string& name, int shownPage) {
    const int g = doc.FindGroup(name, shownPage);
    if (g < 0)
        return std::nullopt;
    return ShowFrame(doc, g);
}

std::optional<GroupChange> HideGroup(TFormDocument& doc, const std::string& name, int shownPage) {
    const int g = doc.FindGroup(name, shownPage);
    if (g < 0)
        return std::nullopt;
    return HideFrame(doc, g);
}

std::vector<GroupChange> ApplyCheckBoxRule(TFormDocument& doc, int element, int item, int shownPage) {
    std::vector<GroupChange> changes;
    const TBlockItem* it = Item(doc, element, item);
    if (!it)
        return changes;
    // Copies: the item lives in doc, which showing and hiding change.
    const auto names = it->Names;
    const auto plain = it->Plain;
    const bool checked = it->Checked;
    // Each named group is shown when the item's check state equals its Plain flag. With Plain
    // true, checking shows the group and unchecking hides it; with Plain false it is the reverse.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (checked == plain[i])
            Append(changes, ShowGroup(doc, names[i], shownPage));
        else
            Append(changes, HideGroup(doc, names[i], shownPage));
    }
    return changes;
}

// The radio item's Checked flag is not consulted here: its names marked Plain are shown and the
// rest are hidden.
std::vector<GroupChange> ApplyRadioRule(TFormDocument& doc, int element, int item, int shownPage) {
    std::vector<GroupChange> changes;
    const TBlockItem* it = Item(doc, element, item);
    if (!it)
        return changes;
    const auto names = it->Names;
    const auto plain = it->Plain;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (plain[i])
            Append(changes, ShowGroup(doc, names[i], shownPage));
        else
            Append(changes, HideGroup(doc, names[i], shownPage));
    }
    return changes;
}

// An invalid index returns before anything is touched. Otherwise Changed is set even when no group
// flips.
std::vector<GroupChange> CheckBoxClicked(TFormDocument& doc, int element, int item, bool checked,
                                         int shownPage) {
    TBlockItem* it = Item(doc, element, item);
    if (!it)
        return {};
    it->Checked = checked;
    auto changes = ApplyCheckBoxRule(doc, element, item, shownPage);
    doc.Changed = true;
    return changes;
}

namespace {

// Afterwards exactly one button is checked when item is in range; an out-of-range item unchecks
// them all.
void Select(TFormDocument& doc, int element, int item) {
    auto& buttons = doc.Elements[static_cast<std::size_t>(element)].Frame->Buttons;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i].Checked = static_cast<int>(i) == item;
}

} // namespace

std::vector<GroupChange> RadioButtonClicked(TFormDocument& doc, int element, int item, int shownPage) {
    if (!Item(doc, element, item))
        return {};
    Select(doc, element, item);
    auto changes = ApplyRadioRule(doc, element, item, shownPage);
    doc.Changed = true;
    return changes;
}

// Returns the message for the first name that no group bears anywhere, before any state is
// changed. Otherwise it returns nothing, and the hidden groups are appended to changes.
std::optional<FormMessage> SetInitialStates(TFormDocument& doc, std::vector<GroupChange>& changes) {
    for (const TFormElement& e : doc.Elements) {
        if (e.Kind != ElementKind::CheckBoxBlock && e.Kind != ElementKind::RadioBlock)
            continue;
        for (const TBlockItem& it : e.Frame->Buttons)
            for (const std::string& n : it.Names)
                if (doc.FindGroupAnywhere(n) < 0)
                    return UndefinedGroupMessage(n);
    }

    // What the rules say about each group, in the order they apply: (group, shown).
    std::vector<std::pair<int, bool>> verdicts;
    // Records a verdict only for groups that FindGroup finds for the block's page; names found
    // only elsewhere get no verdict.
    const auto say = [&](const TBlockItem& it, int page, bool checkBox) {
        for (std::size_t i = 0; i < it.Names.size(); ++i) {
            const int g = doc.FindGroup(it.Names[i], page);
            if (g >= 0)
                verdicts.emplace_back(g, checkBox ? it.Checked == it.Plain[i] : it.Plain[i]);
        }
    };
    for (std::size_t e = 0; e < doc.Elements.size(); ++e) {
        if (doc.Elements[e].Kind != ElementKind::CheckBoxBlock)
            continue;
        const int page = doc.Elements[e].Page;
        for (TBlockItem& it : doc.Elements[e].Frame->Buttons) {
            if (!it.Names.empty()) {
                // The item's first named group decides its check mark through its Active flag. The
                // group is looked up on the block's page and else anywhere, and it exists after
                // the check above. An active group with Plain true gives a checked item.
                int g = doc.FindGroup(it.Names[0], page);
                if (g < 0)
                    g = doc.FindGroupAnywhere(it.Names[0]);
                const bool active = doc.Elements[static_cast<std::size_t>(g)].Frame->Active;
                it.Checked = active == it.Plain[0];
            }
            say(it, page, true);
        }
    }
    // The selected radio button of a block, the last marked one or else the last one, applies its
    // rule: the form shows what it shows again after saving, which marks that button.
    for (std::size_t e = 0; e < doc.Elements.size(); ++e) {
        if (doc.Elements[e].Kind != ElementKind::RadioBlock || doc.Elements[e].Frame->Buttons.empty())
            continue;
        const auto& buttons = doc.Elements[e].Frame->Buttons;
        std::size_t selected = buttons.size() - 1;
        for (std::size_t i = buttons.size(); i-- > 0;)
            if (buttons[i].Marked) {
                selected = i;
                break;
            }
        Select(doc, static_cast<int>(e), static_cast<int>(selected));
        say(buttons[selected], doc.Elements[e].Page, false);
    }

    // A group the rules disagree about keeps the state its lines were saved in, so that reading
    // what the writer wrote gives the same form again.
    std::vector<uint8_t> said(doc.Elements.size(), 0);
    // Bit 1 marks a group some rule shows and bit 2 one some rule hides, so 3 means both. For
    // example, if one item shows group 4 and another hides it, said[4] is 3 and group 4 is left as
    // it was read.
    for (const auto& [g, shown] : verdicts)
        said[static_cast<std::size_t>(g)] |= shown ? 1 : 2;
    for (const auto& [g, shown] : verdicts) {
        if (said[static_cast<std::size_t>(g)] == 3)
            continue;
        if (shown)
            ShowFrame(doc, g);
        else
            HideFrame(doc, g);
    }

    // Every hidden non-empty group is listed, whether the rules hid it or it was already hidden
    // when read.
    for (std::size_t e = 0; e < doc.Elements.size(); ++e) {
        const TFormElement& el = doc.Elements[e];
        if (el.IsGroupLike() && el.Frame && !el.Frame->Visible && !el.Frame->Empty)
            changes.push_back(GroupChange{static_cast<int>(e), false});
    }
    return std::nullopt;
}

} // namespace bramoli
