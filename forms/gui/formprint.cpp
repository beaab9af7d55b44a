/*
 * Prints a form by walking the document's elements and the layout's boxes side by side, as far as
 * the shorter list goes. Hidden or empty groups and their contents are skipped. Each remaining
 * element becomes label lines, framed values, underlined captions, drawn boxes and circles, or
 * centred pictures. Layout pixels are scaled by PrintUnit over the screen DPI. Run sets the font
 * and measures D and TextHigh before any output, and PrintForm saves and restores the canvas so
 * font and pen changes do not outlast the print.
 */
#include "formprint.h"

#include "lib1.h"
#include "paths.h"
#include "printjob.h"
#include "qtconv.h"
#include "qtmetrics.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace bramoli {

namespace {

class FormPrinter {
public:
    // S converts screen pixels to printer units, with 96 used when screenDpi is not positive;
    // PrintUnit 600 at 96 dpi gives S = 6.25, so a 100-pixel box prints 625 wide.
    FormPrinter(TPrintJob& job, const TFormDocument& doc, const TFormLayout& layout, int screenDpi)
        : Job(job), Doc(doc), Layout(layout), P(*job.Canvas()),
          S(static_cast<double>(job.PrintUnit) / (screenDpi > 0 ? screenDpi : 96)) {}

    void Run();

private:
    // Rounds half away from zero: Scaled(2) at S = 6.25 is 13.
    int Scaled(int v) const { return static_cast<int>(std::lround(v * S)); }
    /// The right end of a print line: 1.5 left margins before the page's right edge.
    int RightEnd() const { return Job.PageWidth() - Job.PrintLeft - Job.PrintLeft / 2; }
    bool Skipped(const TFormElement& e) const;
    void StartLine();
    void Label(const TElementBoxes& b, const std::string& text, TAlignment align);
    void Framed(int left, const std::string& text);
    void Caption(const std::string& text);
    void Items(const TFormElement& e);
    void Picture(const TFormElement& e, const TElementBoxes& b);

    TPrintJob& Job;
    const TFormDocument& Doc;
    const TFormLayout& Layout;
    QPainter& P;
    const double S;
    int D = 0;        ///< printer width of "8"
    int TextHigh = 0; ///< printer text height of "ghT"
};

// e.Group indexes the group element in Doc.Elements, so its contents are skipped along with a
// group whose frame is hidden or empty.
bool FormPrinter::Skipped(const TFormElement& e) const {
    // The contents of a hidden group, the group itself, and a hidden block standing on the page.
    if (e.Group >= 0) {
        const TFormElement& g = Doc.Elements[static_cast<std::size_t>(e.Group)];
        if (g.Frame && (!g.Frame->Visible || g.Frame->Empty))
            return true;
    }
    return e.Frame && (!e.Frame->Visible || e.Frame->Empty);
}

void FormPrinter::StartLine() {
    // Each printed line advances by the text height plus a third of the job's line height.
    Job.NewLine(TextHigh + Job.PrintLineHeight / 3);
}

void FormPrinter::Label(const TElementBoxes& b, const std::string& text, TAlignment align) {
    StartLine();
    const QString t = FormText(text);
    // Only left alignment uses the layout's box; right and centre use the margins, so centring a
    // 1000-wide text between 400 and 4400 puts it at (400 + 4400 - 1000) / 2 = 1900.
    int x = Job.PrintLeft + Scaled(b.Label.Left);
    if (align == TAlignment::Right)
        x = RightEnd() - Job.TextWidth(t);
    else if (align == TAlignment::Center)
        x = (Job.PrintLeft + RightEnd() - Job.TextWidth(t)) / 2;
    Job.TextOut(x, Job.PrintY, t);
}

void FormPrinter::Framed(int left, const std::string& text) {
    // Framed starts no line, so the value prints on the line of the label just printed.
    const QString t = FormText(text);
    const int x = Job.PrintLeft + Scaled(left);
    Job.TextOut(x, Job.PrintY, t);
    // The frame reaches one digit width beyond the text on each side and is TextHigh tall.
    P.drawRect(x - D, Job.PrintY, Job.TextWidth(t) + 2 * D, TextHigh);
}

void FormPrinter::Caption(const std::string& text) {
    StartLine();
    QFont font = P.font();
    // The underline is switched on and off again on a copy of the painter's font, so later text is
    // not underlined.
    font.setUnderline(true);
    P.setFont(font);
    Job.TextOut(Job.PrintLeft, Job.PrintY, FormText(text));
    font.setUnderline(false);
    P.setFont(font);
}

void FormPrinter::Items(const TFormElement& e) {
    const bool radio = e.Kind == ElementKind::RadioBlock;
    for (const TBlockItem& item : e.Frame->Buttons) {
        StartLine();
        // Each item takes its own line; cy is the middle of that line's text.
        const int cy = Job.PrintY + TextHigh / 2;
        int textLeft = 0;
        if (radio) {
            // At S = 6.25 the circle's radius is 25 and the checked dot's 13; the text starts at
            // cx + 50 + 13, a gap beyond the circle's right edge.
            const int r = Scaled(4);
            const int cx = Job.PrintLeft + r;
            P.setBrush(Qt::NoBrush);
            P.drawEllipse(QPoint(cx, cy), r, r);
            if (item.Checked) {
                const int dot = Scaled(2);
                P.setBrush(Qt::black);
                P.drawEllipse(QPoint(cx, cy), dot, dot);
                P.setBrush(Qt::NoBrush);
            }
            textLeft = cx + 2 * r + Scaled(2);
        } else {
            // The square spans PrintLeft to PrintLeft + 2h, and the text starts at PrintLeft + 3h,
            // one h after it.
            const int h = Scaled(5);
            const int cx = Job.PrintLeft + h;
            P.drawRect(cx - h, cy - h, 2 * h, 2 * h);
            if (item.Checked) {
                P.drawLine(cx - h, cy - h, cx + h, cy + h);
                P.drawLine(cx - h, cy + h, cx + h, cy - h);
            }
            textLeft = cx + 2 * h;
        }
        Job.TextOut(textLeft, Job.PrintY, FormText(item.Caption));
    }
}

void FormPrinter::Picture(const TFormElement& e, const TElementBoxes& b) {
    if (!e.Picture || !b.Picture)
        return;
    const int w = Scaled(b.Picture->Width);
    const int h = Scaled(b.Picture->Height);
    // The line advances by the picture's height plus two lines, and the picture is placed with its
    // bottom at the new PrintY, centred between the margins.
    Job.NewLine(h + 2 * Job.PrintLineHeight);
    const QRect target((Job.PrintLeft + RightEnd() - w) / 2, Job.PrintY - h, w, h);
    if (e.Picture->TextPicture) {
        // A text picture is its text in blue italics.
        const QFont font = P.font();
        QFont italic = font;
        italic.setItalic(true);
        P.setFont(italic);
        P.setPen(Qt::blue);
        // Pen and font go back to black and the unchanged font, since the rest of the form prints
        // with them.
        P.drawText(target, Qt::AlignLeft | Qt::AlignVCenter, FormText(e.Picture->Text));
        P.setPen(Qt::black);
        P.setFont(font);
        return;
    }
    const QImage image(FromStd(ResolveCase(Unquote(e.Picture->FileName))));
    // An unreadable file prints nothing, but its space has already been advanced.
    if (!image.isNull())
        P.drawImage(target, image);
}

void FormPrinter::Run() {
    const TFontSlot& slot2 = Doc.State.Fonts[1];
    P.setFont(FontOfSlot(slot2));
    P.setPen(Qt::black);
    D = Job.TextWidth(QStringLiteral("8"));
    TextHigh = Job.TextHeight(QStringLiteral("ghT"));
    for (std::size_t i = 0; i < Doc.Elements.size() && i < Layout.Elements.size(); ++i) {
        const TFormElement& e = Doc.Elements[i];
        const TElementBoxes& b = Layout.Elements[i];
        if (Skipped(e))
            continue;
        switch (e.Kind) {
        case ElementKind::TextLine:
            Label(b, e.Label, b.LabelAlignment);
            if (e.Field && b.Field)
                Framed(b.Field->Left, e.Field->Text);
            break;
        case ElementKind::ValueInput:
            Label(b, e.Label, TAlignment::Left);
            if (e.Field && b.Field)
                Framed(b.Field->Left, e.Field->Text);
            // The unit beside the value follows the document's current unit system.
            if (b.UnitLabel)
                Job.TextOut(Job.PrintLeft + Scaled(b.UnitLabel->Left), Job.PrintY,
                            FormText(Doc.UnitSystem == SecondaryUnits ? e.SecondaryUnit : e.PrimaryUnit));
            break;
        case ElementKind::Dropdown:
            // A dropdown whose label is hidden prints nothing, and one with no valid selection
            // prints its label alone.
            if (!b.LabelVisible || !e.List || !b.List)
                break; // a hidden dropdown shows nothing
            Label(b, e.Label, TAlignment::Left);
            if (e.List->SelectedIndex >= 0 &&
                static_cast<std::size_t>(e.List->SelectedIndex) < e.List->Items.size())
                Framed(b.List->Left, e.List->Items[static_cast<std::size_t>(e.List->SelectedIndex)]);
            break;
        case ElementKind::FileInput:
            Label(b, e.Label, TAlignment::Left);
            if (e.FileField && b.FileField)
                Framed(b.FileField->Left, e.FileField->FileName);
            break;
        // Only the group's caption prints here; its elements are printed as their own entries.
        case ElementKind::Group:
            Caption(e.Frame->Caption);
            break;
        case ElementKind::CheckBoxBlock:
        case ElementKind::RadioBlock:
            Caption(e.Frame->Caption);
            Items(e);
            break;
        case ElementKind::Picture:
        case ElementKind::AppLinkPicture:
            Picture(e, b);
            break;
        }
    }
}

} // namespace

void PrintForm(TPrintJob& job, const TFormDocument& doc, const TFormLayout& layout, int screenDpi) {
    if (!job.Canvas())
        return;
    job.Canvas()->save();
    FormPrinter(job, doc, layout, screenDpi).Run();
    job.Canvas()->restore();
}

} // namespace bramoli
