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
    const int d = b.Frame->Height + 12;
    return shown ? d : -d;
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
        if (e.Kind == ElementKind::ValueInput && b.UnitLabel && b.Field) {
            b.UnitLabel->Left = w - m - a;
            b.Field->Left = b.UnitLabel->Left - dw - b.Field->Width;
        } else if (e.Kind == ElementKind::Dropdown && b.List) {
            b.List->Left = w - a - 3 * dw - b.List->Width + 1;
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

    L.Maximized = Opt.ScreenWidth <= 640;
    if (L.Maximized)
        return;
    L.ClientWidth = L.FormWidth > 100 ? L.FormWidth + 2 * L.Metrics.DigitWidth + 40 : 0;
    // Fields line up on the form's right edge. When only the button column made the form wider (or
    // nothing did: FormWidth is still -1), that edge is 80 digit widths, the width groups take then;
    // lining up on -1 would move the fields off the left edge.
    const int w = (widthSet || widthSetByList) ? L.FormWidth : Line80();
    for (std::size_t p = 0; p < Doc.Pages.size(); ++p)
        RightAlign(static_cast<int>(p), w);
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
