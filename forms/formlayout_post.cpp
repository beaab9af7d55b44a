#include "formlayout.h"

#include "formlayoutbuilder.h"

#include <algorithm>

namespace bramoli {

namespace layout {

// Moves one element's controls vertically by d, as the group rule does: a group moves its frame
// (its contents are placed in it); an element outside any group moves every control it has; an
// element inside a group moves only with its group.
void ShiftElement(TElementBoxes& b, const TFormElement& e, int d) {
    if (e.Kind == ElementKind::Group) {
        if (b.Frame)
            b.Frame->Top += d;
        return;
    }
    if (e.InGroup)
        return;
    b.Label.Top += d;
    for (std::optional<TBox>* box :
         {&b.UnitLabel, &b.Field, &b.List, &b.FileField, &b.Picture, &b.Frame, &b.Button})
        if (*box)
            (*box)->Top += d;
}

int GroupShift(const TElementBoxes& b, bool shown) {
    if (!b.Frame || b.Frame->Height <= 0)
        return 0;
    const int d = b.Room > 0 ? b.Room : b.Frame->Height + 12;
    return shown ? d : -d;
}

void ShiftInside(TElementBoxes& b, int d) {
    b.Label.Top += d;
    for (std::optional<TBox>* box :
         {&b.UnitLabel, &b.Field, &b.List, &b.FileField, &b.Picture, &b.Frame, &b.Button})
        if (*box)
            (*box)->Top += d;
}

bool Overlap(const TBox& a, const TBox& b) {
    return a.Left < b.Right() && b.Left < a.Right() && a.Top < b.Bottom() && b.Top < a.Bottom();
}

Builder::Containers Builder::ContainersOf(int page) const {
    Containers out;
    const auto find = [&](int key) -> std::vector<int>& {
        for (auto& [k, members] : out)
            if (k == key)
                return members;
        out.emplace_back(key, std::vector<int>{});
        return out.back().second;
    };
    for (int i : Doc.Pages[static_cast<std::size_t>(page)].Elements) {
        const TFormElement& e = El(i);
        const bool inside = e.InGroup && e.Kind != ElementKind::Group && e.Group >= 0;
        find(inside ? e.Group : -1 - page).push_back(i);
    }
    return out;
}

void Builder::SeparateInRow(int i) {
    TElementBoxes& b = Box(i);
    std::vector<TBox*> row;
    for (std::optional<TBox>* box : {&b.Field, &b.List, &b.FileField, &b.UnitLabel})
        if (*box)
            row.push_back(&**box);
    // The main page's buttons stand in their column, which clears the row afterwards.
    if (b.Button && El(i).Page != 0)
        row.push_back(&*b.Button);
    if (row.empty())
        return;
    std::vector<TBox> placed;
    if (const std::optional<TBox> text = LabelText(i))
        placed.push_back(*text);
    for (std::size_t k = 0; k < row.size(); ++k) {
        int d = 0;
        for (const TBox& earlier : placed) {
            TBox moved = *row[k];
            moved.Left += d;
            if (Overlap(earlier, moved))
                d += earlier.Right() - moved.Left;
        }
        // What follows in the row moves with it.
        if (d > 0)
            for (std::size_t m = k; m < row.size(); ++m)
                row[m]->Left += d;
        placed.push_back(*row[k]);
    }
}

void Builder::SeparateButtons(int page, const Containers& containers) {
    // How far right a button must move to clear the controls of its own and the neighbouring elements
    // of its parent (a 25-pixel button reaches into the next row).
    const auto needed = [&](const std::vector<int>& members, std::size_t k) {
        TBox button = *Box(members[k]).Button;
        const std::size_t from = k >= 2 ? k - 2 : 0;
        const std::size_t to = std::min(members.size(), k + 3);
        for (bool moved = true; moved;) {
            moved = false;
            for (std::size_t j = from; j < to; ++j)
                for (const TBox& box : Shown(members[j], false))
                    if (Overlap(box, button)) {
                        button.Left = box.Right();
                        moved = true;
                    }
        }
        return button.Left - Box(members[k]).Button->Left;
    };
    // The main page's buttons stand in one column and move together; others beside their controls.
    int column = 0;
    for (const auto& [key, members] : containers)
        for (std::size_t k = 0; k < members.size(); ++k)
            if (Box(members[k]).Button) {
                const int d = needed(members, k);
                if (page == 0)
                    column = std::max(column, d);
                else
                    Box(members[k]).Button->Left += d;
            }
    if (column > 0)
        for (const auto& [key, members] : containers)
            for (int i : members)
                if (Box(i).Button)
                    Box(i).Button->Left += column;
}

void Builder::SeparateRows(const std::vector<int>& members) {
    // Compared with the last few elements that show something: a hidden dropdown between two rows shows
    // nothing, and a tall list or button reaches one row down at most.
    constexpr std::size_t Recent = 3;
    std::vector<int> recent;
    for (int i : members) {
        std::vector<TBox> own = Shown(i);
        if (own.empty())
            continue;
        int total = 0;
        for (bool moved = true; moved;) {
            moved = false;
            for (int p : recent)
                for (const TBox& above : Shown(p))
                    for (TBox& box : own)
                        if (Overlap(above, box)) {
                            const int d = above.Bottom() - box.Top;
                            for (TBox& b : own)
                                b.Top += d;
                            total += d;
                            moved = true;
                        }
        }
        if (total > 0)
            MoveDown(i, total);
        recent.push_back(i);
        if (recent.size() > Recent)
            recent.erase(recent.begin());
    }
}

void Builder::MoveDown(int i, int d) {
    const TFormElement& e = El(i);
    if (e.InGroup && e.Kind != ElementKind::Group && e.Group >= 0) {
        // Inside a group: the element and the group's later elements, then the group grows, and what
        // follows the group moves with it.
        const int g = e.Group;
        int last = i;
        for (int j = i; j < static_cast<int>(L.Elements.size()) && El(j).Group == g; ++j) {
            ShiftInside(Box(j), d);
            last = j;
        }
        TElementBoxes& group = Box(g);
        group.Frame->Height += d;
        group.Label.Top += d;
        ForPageFrom(Doc, g, [&](int j) {
            if (j > last)
                ShiftElement(Box(j), El(j), d);
        });
        return;
    }
    ForPageFrom(Doc, i, [&](int j) { ShiftElement(Box(j), El(j), d); });
}

void Builder::SetRooms(int page) {
    const auto& elements = Doc.Pages[static_cast<std::size_t>(page)].Elements;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const int g = elements[k];
        const TFormElement& e = El(g);
        TElementBoxes& b = Box(g);
        if (!e.IsGroupLike() || !b.Frame || (e.InGroup && e.Kind != ElementKind::Group))
            continue;
        b.Room = 0;
        // The first element after the frame's contents that takes room on the page.
        for (std::size_t n = k + 1; n < elements.size() && b.Room == 0; ++n) {
            const int j = elements[n];
            const TFormElement& f = El(j);
            if (f.InGroup && f.Kind != ElementKind::Group)
                continue;
            const std::vector<TBox> shown = Shown(j);
            if (shown.empty())
                continue;
            int top = shown.front().Top;
            for (const TBox& box : shown)
                top = std::min(top, box.Top);
            b.Room = top - b.Frame->Top;
        }
        // Nothing below it (or something the rules put above its top): the frame's height + 12.
        if (b.Room <= 0)
            b.Room = b.Frame->Height + 12;
    }
}

void Builder::RightAlign(int page, int w) {
    const auto& elements = Doc.Pages[static_cast<std::size_t>(page)].Elements;
    const int m = Margin();
    const int dw = L.Metrics.DigitWidth;
    int a = 0;
    for (int i : elements) {
        const TElementBoxes& b = Box(i);
        if (b.Automatic && b.UnitLabel)
            a = std::max(a, b.UnitLabel->Width);
    }
    for (int i : elements) {
        const TFormElement& e = El(i);
        TElementBoxes& b = Box(i);
        if (e.Kind == ElementKind::TextLine && b.LabelAlignment == TAlignment::Center)
            b.Label.Width = w - b.Label.Left - 1;
        if (!b.Automatic)
            continue;
        // A button outside the main page's button column stays beside what it belongs to: it moves
        // with the unit label or the list, so it never ends up under the field that moved right.
        const bool ownButton = b.Button && page != 0;
        if (e.Kind == ElementKind::ValueInput && b.UnitLabel && b.Field) {
            const int old = b.UnitLabel->Left;
            b.UnitLabel->Left = w - m - a;
            b.Field->Left = b.UnitLabel->Left - dw - b.Field->Width;
            if (ownButton)
                b.Button->Left += b.UnitLabel->Left - old;
        } else if (e.Kind == ElementKind::Dropdown && b.List) {
            const int old = b.List->Left;
            b.List->Left = w - a - 3 * dw - b.List->Width + 1;
            if (ownButton)
                b.Button->Left += b.List->Left - old;
        } else if (e.Kind == ElementKind::FileInput && b.FileField) {
            TBox& f = *b.FileField;
            f.Left = w - 3 * dw - f.Width - a + 1 + (e.InGroup ? 0 : m);
            const int least = b.Label.Right() + 5;
            if (f.Left < least) {
                // Narrower by as much; a field squeezed to nothing keeps no negative width.
                f.Width = std::max(0, f.Width - (least - f.Left));
                f.Left = least;
            }
        }
    }
}

void Builder::PostProcess(const std::vector<GroupChange>& initialChanges) {
    // The button column of the main page. With nothing else setting the form's width the column
    // stands right of the 80 digit widths the other controls are placed on.
    const bool widthSet = L.FormWidth > 0;
    bool buttons = false;
    if (!Doc.Pages.empty())
        for (int i : Doc.Pages[0].Elements)
            buttons = buttons || Box(i).Button.has_value();
    if (buttons) {
        L.FormWidth = FrameWidth() + ButtonSize + 10;
        for (int i : Doc.Pages[0].Elements)
            if (Box(i).Button)
                Box(i).Button->Left = L.FormWidth - ButtonSize - 5;
    }

    // The form is as wide as the lists and file fields of the main page.
    int widest = -1;
    if (!Doc.Pages.empty())
        for (int i : Doc.Pages[0].Elements) {
            const TElementBoxes& b = Box(i);
            if (b.List)
                widest = std::max(widest, b.List->Right());
            if (b.FileField)
                widest = std::max(widest, b.Label.Right() + Margin() + b.FileField->Width);
        }
    const bool widthSetByList = widest > L.FormWidth;
    L.FormWidth = std::max(L.FormWidth, widest);

    const int frameWidth = FrameWidth();
    for (TElementBoxes& b : L.Elements)
        if (b.Frame)
            b.Frame->Width = frameWidth;

    // Fields line up on the form's right edge. When only the button column made the form wider (or
    // nothing did: FormWidth is still -1), that edge is 80 digit widths, the width groups take then;
    // lining up on -1 would move the fields off the left edge.
    L.Maximized = Opt.ScreenWidth <= 640;
    if (!L.Maximized) {
        L.ClientWidth = L.FormWidth > 100 ? L.FormWidth + 2 * L.Metrics.DigitWidth + 40 : 0;
        const int w = (widthSet || widthSetByList) ? L.FormWidth : Line80();
        for (std::size_t p = 0; p < Doc.Pages.size(); ++p)
            RightAlign(static_cast<int>(p), w);
    }

    // Controls the rules put on top of each other, with every frame shown: buttons move right, then
    // rows down; the frames' rooms follow from where everything stands then.
    for (std::size_t p = 0; p < Doc.Pages.size(); ++p) {
        const Containers containers = ContainersOf(static_cast<int>(p));
        for (int i : Doc.Pages[p].Elements)
            SeparateInRow(i);
        SeparateButtons(static_cast<int>(p), containers);
        // Groups before their contents: a group that grows moves what follows it.
        for (const auto& [key, members] : containers)
            if (key >= 0)
                SeparateRows(members);
        for (const auto& [key, members] : containers)
            if (key < 0)
                SeparateRows(members);
        SetRooms(static_cast<int>(p));
    }

    // The frames hidden by the initial states: every frame was laid out shown; the shifts of hiding
    // them are collected and applied per page afterwards.
    std::vector<int> pending(L.Elements.size(), 0);
    for (const GroupChange& c : initialChanges) {
        const int d = GroupShift(Box(c.Element), c.Shown);
        if (d != 0)
            ForPageFrom(Doc, c.Element, [&](int i) { pending[static_cast<std::size_t>(i)] += d; });
    }
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (pending[i] != 0)
            ShiftElement(L.Elements[i], Doc.Elements[i], pending[i]);

    L.ScrollRange.assign(Doc.Pages.size(), 0);
    for (std::size_t p = 0; p < Doc.Pages.size(); ++p) {
        int lowest = 0;
        for (int i : Doc.Pages[p].Elements) {
            const TFormElement& e = El(i);
            const TElementBoxes& b = Box(i);
            if (!e.InGroup)
                lowest = std::max(lowest, b.Label.Top);
            if (b.Frame && (e.Kind == ElementKind::Group || !e.InGroup) && FrameShown(e))
                lowest = std::max(lowest, b.Frame->Bottom());
        }
        L.ScrollRange[p] = lowest + 25;
    }
    // The reading ends with the main page's scroll bar set to what it shows.
    if (!Doc.Pages.empty())
        L.ScrollRange[0] = ScrollRangeOf(L, Doc, 0);
}

} // namespace layout

using namespace layout;

void ApplyGroupChange(TFormLayout& layout, const TFormDocument& doc, const GroupChange& change) {
    if (change.Element < 0 || static_cast<std::size_t>(change.Element) >= layout.Elements.size())
        return;
    const int d = GroupShift(layout.Elements[static_cast<std::size_t>(change.Element)], change.Shown);
    if (d == 0)
        return;
    ForPageFrom(doc, change.Element, [&](int i) {
        ShiftElement(layout.Elements[static_cast<std::size_t>(i)], doc.Elements[static_cast<std::size_t>(i)],
                     d);
    });
    const auto page = static_cast<std::size_t>(doc.Elements[static_cast<std::size_t>(change.Element)].Page);
    if (page < layout.ScrollRange.size())
        layout.ScrollRange[page] += d;
}

int ScrollRangeOf(const TFormLayout& layout, const TFormDocument& doc, int page) {
    int lowest = 0;
    if (page >= 0 && static_cast<std::size_t>(page) < doc.Pages.size())
        for (int i : doc.Pages[static_cast<std::size_t>(page)].Elements) {
            const TFormElement& e = doc.Elements[static_cast<std::size_t>(i)];
            const TElementBoxes& b = layout.Elements[static_cast<std::size_t>(i)];
            if (!e.InGroup)
                lowest = std::max(lowest, b.Label.Bottom());
            if (b.Frame && (e.Kind == ElementKind::Group || !e.InGroup) && FrameShown(e) &&
                b.Frame->Height > 0)
                lowest = std::max(lowest, b.Frame->Bottom());
        }
    return lowest + 10;
}

void ResizeUnitLabel(TFormLayout& layout, const TFormDocument& doc, int element,
                     const TTextMetrics& metrics) {
    TElementBoxes& b = layout.Elements[static_cast<std::size_t>(element)];
    if (!b.UnitLabel)
        return;
    const TFormElement& e = doc.Elements[static_cast<std::size_t>(element)];
    const std::string& unit = doc.UnitSystem == SecondaryUnits ? e.SecondaryUnit : e.PrimaryUnit;
    b.UnitLabel->Width = metrics.TextWidth(e.Fonts[2], unit);
    b.UnitLabel->Height = metrics.TextHeight(e.Fonts[2], unit);
}

} // namespace bramoli
