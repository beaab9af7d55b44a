// The builder of a form's layout, shared by the files that lay out the elements (formlayout.cpp) and
// that post-process, move and measure them (formlayout_post.cpp). Internal to the form library.
#pragma once

#include "formlayout.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bramoli::layout {

inline constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
/// An element's app button (APPLINK in its command) is as large as the window's invisible model button.
inline constexpr int ButtonSize = 25;
/// A frame while nothing stands in it yet; a group still this high when it closes is empty.
inline constexpr int FrameStartHeight = 24;
/// The height a new label has before anything sizes it.
inline constexpr int NewLabelHeight = 17;
/// Invisible placeholders sit off the left edge of their parent.
inline constexpr int PlaceholderLeft = -100;
inline constexpr int PlaceholderWidth = 10;

/// The frame of a group or block is shown: visible by its rules, and not an empty group.
inline bool FrameShown(const TFormElement& e) {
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
    int ListHeight(const TFontSlot& f) const { return Metrics.ListHeight(f); }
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

/// Moves one element's controls vertically by d, as the group rule does.
void ShiftElement(TElementBoxes& b, const TFormElement& e, int d);
/// The shift of showing or hiding a group or block: its Room; none for an empty frame.
int GroupShift(const TElementBoxes& b, bool shown);
/// Moves every box of an element inside a group (boxes relative to the frame) vertically by d.
void ShiftInside(TElementBoxes& b, int d);
/// The two boxes cover each other (touching edges do not).
bool Overlap(const TBox& a, const TBox& b);

/// Calls f(index) for every element of the group's page from the group on, in file order.
template <typename F> void ForPageFrom(const TFormDocument& doc, int group, F f) {
    const auto& page =
        doc.Pages[static_cast<std::size_t>(doc.Elements[static_cast<std::size_t>(group)].Page)];
    auto it = std::lower_bound(page.Elements.begin(), page.Elements.end(), group);
    for (; it != page.Elements.end(); ++it)
        f(*it);
}

/// Lays a read document out as if it ran while reading: the elements in file order, each page with its
/// own vertical cursor that looks only at the page's previous element; then the post-processing.
class Builder {
public:
    Builder(const TFormDocument& doc, const TTextMetrics& metrics, const TLayoutOptions& options,
            TFormLayout& layout)
        : Doc(doc), M(metrics), Opt(options), L(layout) {}

    /// The metrics and every element by its building rules; groups close when their last element is done.
    void Build();
    /// Button column, FormWidth, frame widths, the shifts of the initial states, scroll ranges, and
    /// unless the window is maximised the right-alignment pass.
    void PostProcess(const std::vector<GroupChange>& initialChanges);

private:
    struct PageCursor {
        int Prev = -1; ///< the previous element of the page (empty groups take no room and are skipped)
        int Y = 10;    ///< the cursor as the page's last element left it
    };

    const TFormElement& El(int i) const { return Doc.Elements[static_cast<std::size_t>(i)]; }
    TElementBoxes& Box(int i) { return L.Elements[static_cast<std::size_t>(i)]; }
    int Line() const { return L.Metrics.LineHeight; }
    int Margin() const { return L.Metrics.Margin; }
    int Line80() const { return 80 * L.Metrics.DigitWidth; }
    /// The width of a new frame: FormWidth when something set it, else 80 digit widths.
    int FrameWidth() const { return L.FormWidth > 0 ? L.FormWidth : Line80(); }

    /// The top of a new element outside a group (inside one its top comes from the group's height).
    int Cursor(const TFormElement& e, PageCursor& c);
    /// Grows the group by amount and returns its height before (the top of the new element's label).
    int Grow(int group, int amount);
    /// Widens the group to 20 pixels beyond right.
    void Widen(int group, int right);
    /// A group still as high as when it opened is hidden and 0 high; else it grows by 5.
    void CloseGroup(int group);

    void TextLine(int i, int y);
    void ValueInput(int i, int y);
    void Dropdown(int i, int y);
    void FileInput(int i, int y);
    void Picture(int i, int y);
    void Group(int i, int y);
    void Block(int i, int y);
    /// Lines the automatic fields of the page up on the right edge w.
    void RightAlign(int page, int w);

    /// The elements that share a parent, in file order: key -1 - page for the page itself, else the
    /// group's index.
    using Containers = std::vector<std::pair<int, std::vector<int>>>;
    Containers ContainersOf(int page) const;
    /// The box of a label's text, when it shows one.
    std::optional<TBox> LabelText(int i) const;
    /// The boxes of what an element shows, in its parent's coordinates (labels as high as their text;
    /// frames of groups hidden by the initial states count, as the layout is made with all shown).
    std::vector<TBox> Shown(int i, bool withButton = true) const;
    /// In a row, a field, list or file field, its unit label and its own button each stand right of
    /// what comes before them in the row (lining up on a narrow form can pull a field onto its label).
    void SeparateInRow(int i);
    /// Buttons move right the least that clears the controls beside them; the main page's button
    /// column moves as one.
    void SeparateButtons(int page, const Containers& containers);
    /// An element whose controls lie on those of the elements just before it moves down the least that
    /// separates them, and with it what follows.
    void SeparateRows(const std::vector<int>& members);
    /// Moves element i (in its parent) and everything after it on the page down by d; a group that
    /// holds it grows by d.
    void MoveDown(int i, int d);
    /// The Room of every group and block of the page not inside a group.
    void SetRooms(int page);

    const TFormDocument& Doc;
    Measures M;
    const TLayoutOptions& Opt;
    TFormLayout& L;
    std::vector<PageCursor> Cursors;
    /// The width and height of every label's text, measured when first needed (-1 before).
    mutable std::vector<std::pair<int, int>> TextSizes;
};

} // namespace bramoli::layout
