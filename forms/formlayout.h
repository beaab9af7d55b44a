// The geometry of a form: where every label, field, list, picture, frame, button and block item of a
// read TFormDocument goes, in whole pixels, against a text-metrics interface. Plain C++; the form
// window creates one widget per box and copies the boxes, tests use fixed fake metrics.
#pragma once

#include "formdocument.h"
#include "groupstates.h"

#include <optional>
#include <string_view>
#include <vector>

namespace bramoli {

/// Text measures of a font slot (Qt font metrics in the program, a fixed fake in tests).
class TTextMetrics {
public:
    virtual ~TTextMetrics() = default;
    /// Width in pixels of text drawn in the font.
    virtual int TextWidth(const TFontSlot& font, std::string_view text) const = 0;
    /// Height in pixels of text drawn in the font.
    virtual int TextHeight(const TFontSlot& font, std::string_view text) const = 0;
    /// Height in pixels a drop-down list needs to show its text in the font (its frame and arrow
    /// included); the text's height unless the list control says more.
    virtual int ListHeight(const TFontSlot& font) const { return TextHeight(font, "ghT"); }
};

/// Height of "ghT" in the font.
int GetHeight(const TTextMetrics& metrics, const TFontSlot& font);
/// Width of the text followed by two blanks.
int GetWidth(const TTextMetrics& metrics, const TFontSlot& font, std::string_view text);
/// Width of the 52 letters A-Z a-z divided by 52 (whole-number division).
int aveCharWidth(const TTextMetrics& metrics, const TFontSlot& font);

/// The window canvas font the layout metrics are measured in (Arial 11).
TFontSlot CanvasFont();

/// A rectangle in pixels. Boxes of elements inside a group are relative to the group's frame; block
/// items are relative to their block's frame; everything else is relative to the page's scrolled area.
struct TBox {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const TBox&) const = default;
};

/// The boxes of one element's controls.
struct TElementBoxes {
    /// The label; pictures, groups and blocks have an invisible placeholder at their bottom edge.
    TBox Label;
    /// A label that is shown (false for placeholders and the label of a hidden dropdown).
    bool LabelVisible = true;
    std::optional<TBox> UnitLabel;
    std::optional<TBox> Field;     ///< value inputs and text lines with a field
    std::optional<TBox> List;      ///< visible dropdowns
    std::optional<TBox> FileField; ///< file inputs
    std::optional<TBox> Picture;   ///< pictures, app-link pictures and images
    std::optional<TBox> Frame;     ///< groups and blocks: their own frame
    std::optional<TBox> Button;    ///< the app button the element's command asks for (APPLINK)
    std::vector<TBox> Items;       ///< blocks: one box per check box or radio button
    /// TAB2 was at its automatic value when the element was made (the right-alignment pass moves it).
    bool Automatic = false;
    /// How a text line's label aligns its text (right and centred labels with a field become left-aligned).
    TAlignment LabelAlignment = TAlignment::Left;
    /// Groups and blocks: how far what follows on the page moves when the frame is hidden or shown: from
    /// the frame's top to the top of what follows it, so the gaps stay as they were (the frame's height
    /// + 12 when nothing follows).
    int Room = 0;
    bool operator==(const TElementBoxes&) const = default;
};

/// The layout metrics measured in the canvas font.
struct TLayoutMetrics {
    int DigitWidth = 0; ///< text width of "8"
    int LineHeight = 0; ///< text height of "ghT" + 4
    int Margin = 0;     ///< left margin M: 2 digit widths
};

struct TLayoutOptions {
    /// The window's client width while the form is read (centred headings without field take it).
    int ClientWidth = 800;
    /// The screen's width: 640 or less maximises the window and skips the right-alignment pass.
    int ScreenWidth = 1280;
};

struct TFormLayout {
    TLayoutMetrics Metrics;
    /// The form's width; -1 while nothing set it.
    int FormWidth = -1;
    /// Parallel to TFormDocument::Elements.
    std::vector<TElementBoxes> Elements;
    /// Vertical scroll range of every page.
    std::vector<int> ScrollRange;
    /// The window is maximised (a screen 640 pixels wide or less).
    bool Maximized = false;
    /// The window's client width after reading when it is not maximised and FormWidth is over 100
    /// (FormWidth + 2 digit widths + 40); 0 keeps the width.
    int ClientWidth = 0;
};

/// Lays out a read document: every element by the building rules and the vertical cursor, the
/// post-processing (button column, FormWidth, frame widths), unless the window is maximised the
/// right-alignment pass on every page, the separation of controls that the rules put on top of each
/// other (the later one moves the least that separates them: a button to the right, an element down
/// with what follows it), the initial states (initialChanges: the frames hidden at the end of reading;
/// their shifts are collected and applied per page) and the scroll ranges.
TFormLayout LayoutForm(const TFormDocument& doc, const std::vector<GroupChange>& initialChanges,
                       const TTextMetrics& metrics, const TLayoutOptions& options);

/// Moves the controls for a group shown or hidden by a click (the group rule): every element of the
/// page from the group on that is not inside a group moves by the frame's Room; the page's scroll range
/// grows by the same amount. Showing after hiding puts every box back.
void ApplyGroupChange(TFormLayout& layout, const TFormDocument& doc, const GroupChange& change);

/// The scroll range of a page: 10 more than the lowest bottom of the labels of elements not inside a
/// group and of the visible frames of positive height (SetScrollBar).
int ScrollRangeOf(const TFormLayout& layout, const TFormDocument& doc, int page);

/// The unit label of a value input after ConvertUnits: resizes it to its new text.
void ResizeUnitLabel(TFormLayout& layout, const TFormDocument& doc, int element, const TTextMetrics& metrics);

} // namespace bramoli
