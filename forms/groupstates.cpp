#include "groupstates.h"

#include <unordered_map>

namespace bramoli {

namespace {

constexpr std::size_t CommandMin = 5; // before and after commands count when longer than 4 characters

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

std::optional<GroupChange> ShowGroup(TFormDocument& doc, const std::string& name, int shownPage) {
    const int g = doc.FindGroup(name, shownPage);
    if (g < 0)
        return std::nullopt;
    TFrameData& f = *doc.Elements[static_cast<std::size_t>(g)].Frame;
    if (f.Visible)
        return std::nullopt;
    f.Visible = true;
    if (f.BeforeCommand.size() >= CommandMin)
        doc.State.BeforeCommand = f.BeforeCommand;
    if (f.AfterCommand.size() >= CommandMin)
        doc.State.AfterCommand = f.AfterCommand;
    return GroupChange{g, true};
}

std::optional<GroupChange> HideGroup(TFormDocument& doc, const std::string& name, int shownPage) {
    const int g = doc.FindGroup(name, shownPage);
    if (g < 0)
        return std::nullopt;
    TFrameData& f = *doc.Elements[static_cast<std::size_t>(g)].Frame;
    if (f.BeforeCommand.size() >= CommandMin)
        doc.State.BeforeCommand.clear();
    if (f.AfterCommand.size() >= CommandMin)
        doc.State.AfterCommand.clear();
    if (!f.Visible)
        return std::nullopt;
    f.Visible = false;
    return GroupChange{g, false};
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
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (checked == plain[i])
            Append(changes, ShowGroup(doc, names[i], shownPage));
        else
            Append(changes, HideGroup(doc, names[i], shownPage));
    }
    return changes;
}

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

std::optional<FormMessage> SetInitialStates(TFormDocument& doc, std::vector<GroupChange>& changes) {
    // The first group or block of every name, over all pages.
    std::unordered_map<std::string, int> defined;
    for (std::size_t e = 0; e < doc.Elements.size(); ++e)
        if (doc.Elements[e].IsGroupLike() && doc.Elements[e].Frame)
            defined.emplace(UpperCase(doc.Elements[e].Frame->Name), static_cast<int>(e));
    for (const TFormElement& e : doc.Elements) {
        if (e.Kind != ElementKind::CheckBoxBlock && e.Kind != ElementKind::RadioBlock)
            continue;
        for (const TBlockItem& it : e.Frame->Buttons)
            for (const std::string& n : it.Names)
                if (!defined.count(UpperCase(n)))
                    return UndefinedGroupMessage(n);
    }
    for (std::size_t e = 0; e < doc.Elements.size(); ++e) {
        if (doc.Elements[e].Kind != ElementKind::CheckBoxBlock)
            continue;
        const int page = doc.Elements[e].Page;
        for (std::size_t i = 0; i < doc.Elements[e].Frame->Buttons.size(); ++i) {
            TBlockItem& it = doc.Elements[e].Frame->Buttons[i];
            if (!it.Names.empty()) {
                int g = doc.FindGroup(it.Names[0], page);
                if (g < 0)
                    g = defined.at(UpperCase(it.Names[0]));
                const bool active = doc.Elements[static_cast<std::size_t>(g)].Frame->Active;
                it.Checked = active == it.Plain[0];
            }
            auto c = ApplyCheckBoxRule(doc, static_cast<int>(e), static_cast<int>(i), page);
            changes.insert(changes.end(), c.begin(), c.end());
        }
    }
    for (std::size_t e = 0; e < doc.Elements.size(); ++e) {
        if (doc.Elements[e].Kind != ElementKind::RadioBlock)
            continue;
        const int page = doc.Elements[e].Page;
        for (std::size_t i = 0; i < doc.Elements[e].Frame->Buttons.size(); ++i) {
            if (!doc.Elements[e].Frame->Buttons[i].Marked)
                continue;
            Select(doc, static_cast<int>(e), static_cast<int>(i));
            auto c = ApplyRadioRule(doc, static_cast<int>(e), static_cast<int>(i), page);
            changes.insert(changes.end(), c.begin(), c.end());
        }
    }
    return std::nullopt;
}

} // namespace bramoli
