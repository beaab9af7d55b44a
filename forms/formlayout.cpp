/*
 * Computes every control's box for a read form document. LayoutForm builds a Builder over the
 * output layout, runs Build and then PostProcess. Build walks the elements in document order and
 * keeps one cursor per page, holding the last element that took room and its y. It gets each
 * element's top from Cursor and dispatches to a placement method by kind. A group stays open while
 * the elements after it name it as their group: each member grows the group's frame with Grow and
 * widens it with Widen, and CloseGroup finishes the frame.
 */
#include "formlayout.h"

#include "formlayoutbuilder.h"

#include <algorithm>
#include <string>

namespace bramoli {

namespace layout {

namespace {

int Length(const std::string& s) {
    return static_cast<int>(s.size());
}

/// The text after "*|*" of a text line's command.
std::string TextLineRest(const TFormElement& e) {
    // A command of three characters or fewer gives empty text, so such a text line measures as
    // empty.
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

} // namespace

// The top of e on its page, derived from the previous element that took room there. The first
// element on a page sits at 10, and after a hidden dropdown the cursor's y is kept. Otherwise the
// previous label's top plus a gap chosen by e's kind. When the previous element was inside a
// group, its label top is relative to the frame, so the frame's top is added. For example, a label
// top of 20 with a measured height of 16 puts a following input at 20 + 16 * 5 / 4 = 40.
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
    // The previous element's group must already have a Frame, which Group sets when it is placed
    // before its members.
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
        // Right after a group placeholder, a group or block takes the cursor's y unchanged.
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

// Returns the frame height before growing, which becomes the new member's top relative to the
// frame, so members stack. A frame 30 high grown by 20 places the member at 30 and becomes 50
// high.
int Builder::Grow(int group, int amount) {
    TBox& f = *Box(group).Frame;
    const int before = f.Height;
    f.Height += amount;
    return before;
}

// Keeps 20 pixels to the right of the widest member and never narrows the frame.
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
    // At least one cursor exists, so page 0 can be indexed even for a document without pages.
    Cursors.assign(std::max<std::size_t>(Doc.Pages.size(), 1), PageCursor{});

    int openGroup = -1;
    for (int i = 0; i < static_cast<int>(Doc.Elements.size()); ++i) {
        const TFormElement& e = El(i);
        // A group closes when the first element with another Group value arrives, so a group's
        // members must follow it directly in element order.
        if (openGroup >= 0 && e.Group != openGroup) {
            CloseGroup(openGroup);
            openGroup = -1;
        }
        // e.Page must be below the number of cursors.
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

// A frame that received nothing (still FrameStartHeight high) or is marked empty collapses to 0.
// Otherwise it gets 5 pixels of bottom margin. The placeholder label then moves a line above the
// frame's final height, where Cursor reads it for what follows.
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
    // At least NewLabelHeight high, even for a small font.
    label.Height = std::max(M.Height(font), NewLabelHeight);
    label.Left = e.Alignment == TAlignment::Left ? m + tab0 : m;
    label.Width = Line80() - label.Left;
    // Inside a group the label is only as wide as its text, so Widen grows the group by the text
    // and not by the full line.
    if (e.InGroup)
        label.Width = M.Width(font, rest);
    else if (e.Alignment == TAlignment::Center && !e.Field) {
        // Centred headings take the window's width until the right-alignment pass gives them the form's.
        label.Left = m;
        label.Width = Opt.ClientWidth - m - 1;
    }
    // Inside a group the label's height * 5 / 4 is added to the frame, and the label sits at the
    // frame's old height.
    label.Top = e.InGroup ? Grow(e.Group, label.Height * 5 / 4) : y;

    if (e.Field) {
        // The field's text is what follows the first '|' in the command's rest; with no bar the
        // field measures empty text.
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
            // If Line80() gives 640, with a label 100 wide and a field 60 wide, room is 480. A
            // right label starts at 480 and a centred one at 240, and the field follows a margin
            // after the label.
            const int room = Line80() - label.Width - field.Width;
            label.Left = e.Alignment == TAlignment::Right ? room : room / 2;
            field.Left = label.Right() + m;
        }
        b.Field = field;
    }
    if (e.InGroup)
        Widen(e.Group, label.Right());
}

// The field is 10 average characters wide, at TAB2 when it is set or one character past the
// label's length otherwise. The unit label starts one average unit-font character right of the
// field. The button goes past the unit label and one pixel higher.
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
    // The unit shown follows the document's unit system, so its width depends on that choice.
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
    // A dropdown without a list counts as hidden.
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
        // As high as the list control needs to show its text, which is more than the text itself.
        b.List = TBox{tab2 >= 0 ? tab2 : (Length(e.Label) + 2) * M.Ave(font), top - 4, widest + 20,
                      std::max(M.Height(font), M.ListHeight(font))};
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
    // The field is two pixels taller than the font, and a group grows by 5/4 of that.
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
    // A picture wider than the line would get a negative left edge, so it is clamped to 0.
    left = std::max(left, 0);
    int top = y;
    // Inside a group the frame grows by the picture's height plus a line, and the picture sits
    // half a line below the old bottom. With a height of 100, a picture 50 high and a line of 20:
    // the frame becomes 170 and the top is 170 - 50 - 10 = 110.
    if (e.InGroup) {
        Grow(e.Group, size.Height + Line());
        TBox& frame = *Box(e.Group).Frame;
        top = frame.Height - size.Height - Line() / 2;
        if (left + size.Width > frame.Width - 20)
            frame.Width = left + size.Width + 5;
    }
    b.Picture = TBox{left, top, size.Width, size.Height};
    // The hidden placeholder sits one line above the picture's bottom, so Cursor places the next
    // element below the picture.
    b.Label = {PlaceholderLeft, top + size.Height - Line(), PlaceholderWidth, Line()};
    b.LabelVisible = false;
    // The form reaches the picture's right edge: a centred or right-aligned picture stands right of
    // its own width, and the window (made as wide as the form) must show all of it.
    L.FormWidth = std::max(L.FormWidth, e.InGroup ? size.Width : b.Picture->Right());
}

void Builder::Group(int i, int y) {
    TElementBoxes& b = Box(i);
    // The frame starts half a line below the cursor at FrameStartHeight; CloseGroup later sets its
    // real height and moves the placeholder.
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
            // Items stack h apart inside the frame. With s = 10 and h = 20, item 1 is at 5 + 20 -
            // 5 = 20 and item 2 at 40. Each item is five average characters wider than its
            // caption.
            const TBox box{10, s / 2 + k * h - h / 4, (Length(item.Caption) + 5) * ave, h};
            width = std::max(width, box.Width + 20);
            b.Items.push_back(box);
        }
    // The same example with 3 items gives 5 + 69 + FrameStartHeight.
    const int height = s / 2 + (h + 3) * k + FrameStartHeight;
    // A caption font taller than a line pushes the block down by twice the difference.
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

std::optional<TBox> Builder::LabelText(int i) const {
    const TFormElement& e = El(i);
    const TElementBoxes& b = L.Elements[static_cast<std::size_t>(i)];
    // Hidden labels and empty labels have no text box.
    if (!b.LabelVisible || e.Label.empty())
        return std::nullopt;
    // A label covers its text: a text line's box reaches 80 digit widths and may be higher.
    // Measured once: the separation passes look at every element a few times.
    if (TextSizes.size() != L.Elements.size())
        TextSizes.assign(L.Elements.size(), {-1, -1});
    std::pair<int, int>& size = TextSizes[static_cast<std::size_t>(i)];
    if (size.first < 0) {
        const TFontSlot font = LabelFont(e);
        size = {M.Width(font, e.Label), M.TextHeight(font, e.Label)};
    }
    TBox text = b.Label;
    // The text box is clipped to the measured text height. Only left-aligned labels are clipped to
    // the text width; right and centred labels keep their full box width.
    text.Height = std::min(text.Height, size.second);
    if (b.LabelAlignment == TAlignment::Left)
        text.Width = std::min(text.Width, size.first);
    return text;
}

// Every box the element visibly draws: its label text, each present control box and its frame
// unless the frame is marked empty. The button is included only when withButton is set, so a
// button's own placement can be tested against everything but itself.
std::vector<TBox> Builder::Shown(int i, bool withButton) const {
    const TFormElement& e = El(i);
    const TElementBoxes& b = L.Elements[static_cast<std::size_t>(i)];
    std::vector<TBox> out;
    if (const std::optional<TBox> text = LabelText(i))
        out.push_back(*text);
    for (const std::optional<TBox>* box : {&b.UnitLabel, &b.Field, &b.List, &b.FileField, &b.Picture})
        if (*box)
            out.push_back(**box);
    if (b.Frame && !(e.Frame && e.Frame->Empty))
        out.push_back(*b.Frame);
    if (withButton && b.Button)
        out.push_back(*b.Button);
    // Boxes of zero or negative size can never overlap anything, so they are dropped.
    std::erase_if(out, [](const TBox& box) { return box.Width <= 0 || box.Height <= 0; });
    return out;
}

} // namespace layout

using namespace layout;

int GetHeight(const TTextMetrics& metrics, const TFontSlot& font) {
    // "ghT" reaches both above and below the line, so the height covers ascenders and descenders.
    return metrics.TextHeight(font, "ghT");
}

int GetWidth(const TTextMetrics& metrics, const TFontSlot& font, std::string_view text) {
    std::string s(text);
    // Two blanks of padding keep the measured width from touching the next control.
    s += "  ";
    return metrics.TextWidth(font, s);
}

int aveCharWidth(const TTextMetrics& metrics, const TFontSlot& font) {
    return metrics.TextWidth(font, Letters) / 52;
}

TFontSlot CanvasFont() {
    return TFontSlot{"Arial", 11, RGBColor(0, 0, 0), {}};
}

// Build must run before PostProcess, which works on the boxes Build placed. The builder writes
// into layout by reference, and layout is returned once both passes are done.
TFormLayout LayoutForm(const TFormDocument& doc, const std::vector<GroupChange>& initialChanges,
                       const TTextMetrics& metrics, const TLayoutOptions& options) {
    TFormLayout layout;
    Builder builder(doc, metrics, options, layout);
    builder.Build();
    builder.PostProcess(initialChanges);
    return layout;
}

} // namespace bramoli
