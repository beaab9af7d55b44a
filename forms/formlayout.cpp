#include "formlayout.h"

#include <algorithm>
#include <string>

namespace bramoli {

namespace {

constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
/// The app button of a button specification is as large as the window's invisible model button.
constexpr int ButtonSize = 25;
/// A frame while nothing stands in it yet; a group still this high when it closes is empty.
constexpr int FrameStartHeight = 24;
/// The height a new label has before anything sizes it.
constexpr int NewLabelHeight = 17;
/// Invisible placeholders sit off the left edge of their parent.
constexpr int PlaceholderLeft = -100;
constexpr int PlaceholderWidth = 10;

int Length(const std::string& s) {
    return static_cast<int>(s.size());
}

/// The text after "*|*" of a text line's command.
std::string TextLineRest(const TFormElement& e) {
    return e.CommandLine.size() > 3 ? e.CommandLine.substr(3) : std::string();
}

/// The font a label is measured in: slot 1 for text lines, slot 2 for input labels; placeholders of
/// pictures, groups and blocks carry no font of their own and are measured in the canvas font.
TFontSlot LabelFont(const TFormElement& e) {
    switch (e.Kind) {
    case ElementKind::TextLine:
        return e.Fonts[0];
    case ElementKind::ValueInput:
    case ElementKind::Dropdown:
    case ElementKind::FileInput:
        return e.Fonts[1];
    default:
        return CanvasFont();
    }
}

/// The frame of a group or block is shown: visible by its rules, and not an empty group.
bool FrameShown(const TFormElement& e) {
    return e.Frame && e.Frame->Visible && !e.Frame->Empty;
}

/// Font measures asked again and again for the same few fonts: "ghT" heights and average widths are
/// measured once per font.
class Measures {
public:
    explicit Measures(const TTextMetrics& m) : Metrics(m) {}

    int Height(const TFontSlot& f) { return Of(f).Height; }
    int Ave(const TFontSlot& f) { return Of(f).Ave; }
    int Width(const TFontSlot& f, std::string_view text) const { return Metrics.TextWidth(f, text); }
    int TextHeight(const TFontSlot& f, std::string_view text) const { return Metrics.TextHeight(f, text); }
    int WidthPlus(const TFontSlot& f, std::string_view text) const { return GetWidth(Metrics, f, text); }

private:
    struct Entry {
        TFontSlot Font;
        int Height = 0;
        int Ave = 0;
    };
    const Entry& Of(const TFontSlot& f) {
        for (const Entry& e : Cache)
            if (e.Font == f)
                return e;
        Cache.push_back(Entry{f, GetHeight(Metrics, f), aveCharWidth(Metrics, f)});
        return Cache.back();
    }
    const TTextMetrics& Metrics;
    std::vector<Entry> Cache;
};

/// Moves one element's controls vertically by d, as the group rule does: a group moves its frame
/// (its contents are placed in it); an element outside any group moves every control it has; an
/// element inside a group moves only with its group.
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

/// The shift of showing or hiding a group or block: its frame's height + 12; an empty frame takes no
/// room and moves nothing.
int GroupShift(const TElementBoxes& b, bool shown) {
    if (!b.Frame || b.Frame->Height <= 0)
        return 0;
    const int d = b.Frame->Height + 12;
    return shown ? d : -d;
}

/// Calls f(index) for every element of the group's page from the group on, in file order.
template <typename F> void ForPageFrom(const TFormDocument& doc, int group, F f) {
    const auto& page =
        doc.Pages[static_cast<std::size_t>(doc.Elements[static_cast<std::size_t>(group)].Page)];
    auto it = std::lower_bound(page.Elements.begin(), page.Elements.end(), group);
    for (; it != page.Elements.end(); ++it)
        f(*it);
}

class Builder {
public:
    Builder(const TFormDocument& doc, const TTextMetrics& metrics, const TLayoutOptions& options,
            TFormLayout& layout)
        : Doc(doc), M(metrics), Opt(options), L(layout) {}

    void Build();
    void PostProcess(const std::vector<GroupChange>& initialChanges);

private:
    struct PageCursor {
        int Prev = -1; ///< the previous element of the page (empty groups take no room and are skipped)
        int Y = 10;
    };

    const TFormElement& El(int i) const { return Doc.Elements[static_cast<std::size_t>(i)]; }
    TElementBoxes& Box(int i) { return L.Elements[static_cast<std::size_t>(i)]; }
    int Line() const { return L.Metrics.LineHeight; }
    int Margin() const { return L.Metrics.Margin; }
    int Line80() const { return 80 * L.Metrics.DigitWidth; }
    /// The width of a new frame: FormWidth when something set it, else 80 digit widths.
    int FrameWidth() const { return L.FormWidth > 0 ? L.FormWidth : Line80(); }

    int Cursor(const TFormElement& e, PageCursor& c);
    /// Grows the group by amount and returns its height before (the top of the new element's label).
    int Grow(int group, int amount);
    /// Widens the group to 20 pixels beyond right.
    void Widen(int group, int right);
    void CloseGroup(int group);

    void TextLine(int i, int y);
    void ValueInput(int i, int y);
    void Dropdown(int i, int y);
    void FileInput(int i, int y);
    void Picture(int i, int y);
    void Group(int i, int y);
    void Block(int i, int y);
    void RightAlign(int page, int w);

    const TFormDocument& Doc;
    Measures M;
    const TLayoutOptions& Opt;
    TFormLayout& L;
    std::vector<PageCursor> Cursors;
};

int Builder::Cursor(const TFormElement& e, PageCursor& c) {
    if (c.Prev < 0)
        return 10;
    const TFormElement& p = El(c.Prev);
    const TElementBoxes& pb = Box(c.Prev);
    if (p.Kind == ElementKind::Dropdown && !pb.LabelVisible)
        return c.Y;
    const int lt = pb.Label.Top;
    const bool pIsGroup = p.Kind == ElementKind::Group;
    const bool pInGroup = p.InGroup && !pIsGroup;
    const int groupTop = pInGroup ? Box(p.Group).Frame->Top : 0;
    const int line = Line();
    switch (e.Kind) {
    case ElementKind::ValueInput:
    case ElementKind::Dropdown:
    case ElementKind::FileInput:
        return lt + M.Height(LabelFont(p)) * 5 / 4 + (pInGroup ? groupTop + line : 0);
    case ElementKind::TextLine:
        return lt + M.Height(LabelFont(p)) * 5 / 4 + (pInGroup ? groupTop + line / 2 : 0);
    case ElementKind::Group:
    case ElementKind::CheckBoxBlock:
    case ElementKind::RadioBlock:
        if (pIsGroup)
            return c.Y;
        return lt + line + line / 2 + (pInGroup ? groupTop + line / 2 : 0);
    case ElementKind::Picture:
    case ElementKind::AppLinkPicture:
        if (pIsGroup)
            return c.Y + line + line / 2;
        if (pInGroup)
            return e.InGroup ? c.Y + groupTop + line / 2 : groupTop + lt + line + line / 2;
        return lt + line + line / 2;
    }
    return c.Y;
}

int Builder::Grow(int group, int amount) {
    TBox& f = *Box(group).Frame;
    const int before = f.Height;
    f.Height += amount;
    return before;
}

void Builder::Widen(int group, int right) {
    TBox& f = *Box(group).Frame;
    f.Width = std::max(f.Width, right + 20);
}

void Builder::Build() {
    const TFontSlot canvas = CanvasFont();
    L.Metrics.DigitWidth = M.Width(canvas, "8");
    L.Metrics.LineHeight = M.Height(canvas) + 4;
    L.Metrics.Margin = 2 * L.Metrics.DigitWidth;
    L.FormWidth = -1;
    L.Elements.assign(Doc.Elements.size(), TElementBoxes{});
    Cursors.assign(std::max<std::size_t>(Doc.Pages.size(), 1), PageCursor{});

    int openGroup = -1;
    for (int i = 0; i < static_cast<int>(Doc.Elements.size()); ++i) {
        const TFormElement& e = El(i);
        if (openGroup >= 0 && e.Group != openGroup) {
            CloseGroup(openGroup);
            openGroup = -1;
        }
        PageCursor& c = Cursors[static_cast<std::size_t>(e.Page)];
        const bool emptyGroup = e.Kind == ElementKind::Group && e.Frame && e.Frame->Empty;
        const int y = Cursor(e, c);
        TElementBoxes& b = Box(i);
        b.Automatic = e.Tabs[2] == TabAutomatic;
        b.LabelAlignment = e.Alignment;
        switch (e.Kind) {
        case ElementKind::TextLine:
            TextLine(i, y);
            break;
        case ElementKind::ValueInput:
            ValueInput(i, y);
            break;
        case ElementKind::Dropdown:
            Dropdown(i, y);
            break;
        case ElementKind::FileInput:
            FileInput(i, y);
            break;
        case ElementKind::Picture:
        case ElementKind::AppLinkPicture:
            Picture(i, y);
            break;
        case ElementKind::Group:
            Group(i, y);
            openGroup = i;
            break;
        case ElementKind::CheckBoxBlock:
        case ElementKind::RadioBlock:
            Block(i, y);
            break;
        }
        // An empty group takes no room: the cursor and the previous element stay as they were, so
        // what follows sits where it would without the group.
        if (!emptyGroup) {
            c.Y = y;
            c.Prev = i;
        }
    }
    if (openGroup >= 0)
        CloseGroup(openGroup);
}

void Builder::CloseGroup(int group) {
    TElementBoxes& b = Box(group);
    TBox& f = *b.Frame;
    if (f.Height == FrameStartHeight || El(group).Frame->Empty)
        f.Height = 0;
    else
        f.Height += 5;
    b.Label.Top = f.Height - Line();
    L.FormWidth = std::max(L.FormWidth, f.Width);
}

void Builder::TextLine(int i, int y) {
    const TFormElement& e = El(i);
    TElementBoxes& b = Box(i);
    const TFontSlot& font = e.Fonts[0];
    const int m = Margin();
    const int tab0 = e.Tabs[0];
    const int tab1 = e.Tabs[1];
    const std::string rest = TextLineRest(e);

    TBox& label = b.Label;
    label.Height = std::max(M.Height(font), NewLabelHeight);
    label.Left = e.Alignment == TAlignment::Left ? m + tab0 : m;
    label.Width = Line80() - label.Left;
    if (e.InGroup)
        label.Width = M.Width(font, rest);
    else if (e.Alignment == TAlignment::Center && !e.Field) {
        // Centred headings take the window's width until the right-alignment pass gives them the form's.
        label.Left = m;
        label.Width = Opt.ClientWidth - m - 1;
    }
    label.Top = e.InGroup ? Grow(e.Group, label.Height * 5 / 4) : y;

    if (e.Field) {
        const std::size_t bar = rest.find('|');
        const std::string fieldText = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
        TBox field{0, label.Top, M.WidthPlus(font, fieldText), M.Height(font)};
        if (tab1 >= 0) {
            field.Left = tab1;
        } else if (e.Alignment == TAlignment::Left) {
            field.Left = (Length(e.Label) + 1) * M.Ave(font) + m + tab0;
        } else {
            // Right and centred labels with a field become left-aligned labels as wide as their text,
            // placed so that label and field end at 80 digit widths (right) or centre on them.
            label.Width = M.WidthPlus(font, e.Label);
            b.LabelAlignment = TAlignment::Left;
            const int room = Line80() - label.Width - field.Width;
            label.Left = e.Alignment == TAlignment::Right ? room : room / 2;
            field.Left = label.Right() + m;
        }
        b.Field = field;
    }
    if (e.InGroup)
        Widen(e.Group, label.Right());
}

void Builder::ValueInput(int i, int y) {
    const TFormElement& e = El(i);
    TElementBoxes& b = Box(i);
    const TFontSlot& font = e.Fonts[1];
    const TFontSlot& unitFont = e.Fonts[2];
    const int top = e.InGroup ? Grow(e.Group, (M.Height(font) + 2) * 5 / 4) : y;
    b.Label = {Margin() + e.Tabs[0], top, M.Width(font, e.Label), M.TextHeight(font, e.Label)};
    const int ave = M.Ave(font);
    const int tab2 = e.Tabs[2];
    b.Field = TBox{tab2 >= 0 ? tab2 : (Length(e.Label) + 1) * ave, top, 10 * ave, M.Height(font) + 2};
    const std::string& unit = Doc.UnitSystem == SecondaryUnits ? e.SecondaryUnit : e.PrimaryUnit;
    b.UnitLabel =
        TBox{b.Field->Right() + M.Ave(unitFont), top, M.Width(unitFont, unit), M.TextHeight(unitFont, unit)};
    if (e.Button)
        b.Button = TBox{b.Field->Right() + M.Ave(CanvasFont()) + b.UnitLabel->Width + 10, top - 1, ButtonSize,
                        ButtonSize};
    if (e.InGroup) {
        Widen(e.Group, b.UnitLabel->Right());
        if (b.Button)
            Widen(e.Group, b.Button->Right());
    }
}

void Builder::Dropdown(int i, int y) {
    const TFormElement& e = El(i);
    TElementBoxes& b = Box(i);
    const TFontSlot& font = e.Fonts[1];
    const bool visible = e.List && e.List->Visible;
    // A hidden dropdown shows nothing: its label is empty and 0 high, and it has no list.
    const int height = visible ? M.TextHeight(font, e.Label) : 0;
    const int top = e.InGroup ? Grow(e.Group, height * 4 / 3) : y;
    b.Label = {Margin() + e.Tabs[0], top, visible ? M.Width(font, e.Label) : 0, height};
    b.LabelVisible = visible;
    if (visible) {
        int widest = 0;
        for (const std::string& item : e.List->Items)
            widest = std::max(widest, M.WidthPlus(font, item));
        const int tab2 = e.Tabs[2];
        b.List = TBox{tab2 >= 0 ? tab2 : (Length(e.Label) + 2) * M.Ave(font), top - 4, widest + 20,
                      M.Height(font)};
        if (e.Button)
            b.Button = TBox{b.List->Right() + 10, b.List->Top, ButtonSize, ButtonSize};
    }
    if (e.InGroup) {
        Widen(e.Group, b.Label.Right());
        if (b.List)
            Widen(e.Group, b.List->Right());
        if (b.Button)
            Widen(e.Group, b.Button->Right());
    }
}

void Builder::FileInput(int i, int y) {
    const TFormElement& e = El(i);
    TElementBoxes& b = Box(i);
    const TFontSlot& font = e.Fonts[1];
    const int left = Margin() + e.Tabs[0];
    // Before its text is set the label is (length + 1) average characters wide; the group grows and
    // widens by that size.
    const int height = M.Height(font) + 2;
    const int top = e.InGroup ? Grow(e.Group, height * 5 / 4) : y;
    if (e.InGroup)
        Widen(e.Group, left + (Length(e.Label) + 1) * M.Ave(font));
    b.Label = {left, top, M.Width(font, e.Label), M.TextHeight(font, e.Label)};
    const std::string fileName = e.FileField ? e.FileField->FileName : std::string();
    const int tab2 = e.Tabs[2];
    b.FileField =
        TBox{tab2 >= 0 ? tab2 : left + M.WidthPlus(font, e.Label), top, M.WidthPlus(font, fileName), height};
}

void Builder::Picture(int i, int y) {
    const TFormElement& e = El(i);
    TElementBoxes& b = Box(i);
    const PictureSize size = e.Picture ? e.Picture->Size : PictureSize{};
    const TAlignment align = e.Picture ? e.Picture->Alignment : TAlignment::Center;
    int left = 0;
    switch (align) {
    case TAlignment::Left:
        left = 5;
        break;
    case TAlignment::Center:
        left = (Line80() - size.Width) / 2 + Margin();
        break;
    case TAlignment::Right:
        left = Line80() - 5 - size.Width;
        break;
    }
    left = std::max(left, 0);
    int top = y;
    if (e.InGroup) {
        Grow(e.Group, size.Height + Line());
        TBox& frame = *Box(e.Group).Frame;
        top = frame.Height - size.Height - Line() / 2;
        if (left + size.Width > frame.Width - 20)
            frame.Width = left + size.Width + 5;
    }
    b.Picture = TBox{left, top, size.Width, size.Height};
    b.Label = {PlaceholderLeft, top + size.Height - Line(), PlaceholderWidth, Line()};
    b.LabelVisible = false;
    L.FormWidth = std::max(L.FormWidth, size.Width);
}

void Builder::Group(int i, int y) {
    TElementBoxes& b = Box(i);
    b.Frame = TBox{Margin(), y + Line() / 2, FrameWidth(), FrameStartHeight};
    b.Label = {PlaceholderLeft, FrameStartHeight - Line(), PlaceholderWidth, Line()};
    b.LabelVisible = false;
}

void Builder::Block(int i, int y) {
    const TFormElement& e = El(i);
    TElementBoxes& b = Box(i);
    const TFontSlot& captionFont = e.Fonts[0];
    const TFontSlot& itemFont = e.Fonts[1];
    const int s = captionFont.Size;
    const int h = M.TextHeight(itemFont, "hg") + 6;
    const int ave = M.Ave(itemFont);
    int width = FrameWidth();
    int k = 0;
    if (e.Frame)
        for (const TBlockItem& item : e.Frame->Buttons) {
            ++k;
            const TBox box{10, s / 2 + k * h - h / 4, (Length(item.Caption) + 5) * ave, h};
            width = std::max(width, box.Width + 20);
            b.Items.push_back(box);
        }
    const int height = s / 2 + (h + 3) * k + FrameStartHeight;
    int top = y + std::max(0, 2 * (M.Height(captionFont) - Line()));
    if (e.InGroup) {
        // A block in a group is placed below what the group holds, like the group's other elements,
        // with half a line height below it.
        top = Grow(e.Group, height + Line() / 2);
    }
    b.Frame = TBox{Margin(), top, width, height};
    b.Label = {PlaceholderLeft, b.Frame->Bottom() - Line(), PlaceholderWidth, Line()};
    b.LabelVisible = false;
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
                f.Width -= least - f.Left;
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

} // namespace

int GetHeight(const TTextMetrics& metrics, const TFontSlot& font) {
    return metrics.TextHeight(font, "ghT");
}

int GetWidth(const TTextMetrics& metrics, const TFontSlot& font, std::string_view text) {
    std::string s(text);
    s += "  ";
    return metrics.TextWidth(font, s);
}

int aveCharWidth(const TTextMetrics& metrics, const TFontSlot& font) {
    return metrics.TextWidth(font, Letters) / 52;
}

TFontSlot CanvasFont() {
    return TFontSlot{"Arial", 11, RGBColor(0, 0, 0), {}};
}

TFormLayout LayoutForm(const TFormDocument& doc, const std::vector<GroupChange>& initialChanges,
                       const TTextMetrics& metrics, const TLayoutOptions& options) {
    TFormLayout layout;
    Builder builder(doc, metrics, options, layout);
    builder.Build();
    builder.PostProcess(initialChanges);
    return layout;
}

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
