// Building the controls of a form from its document and layout, and keeping their geometry, values and
// visibility in step with both.
#include "appstate.h"
#include "formcontrols.h"
#include "formtext.h"
#include "lib1.h"
#include "paths.h"
#include "qtcolor.h"
#include "qtconv.h"
#include "qtmetrics.h"
#include "setupdlg.h"

#include <QApplication>
#include <QPalette>
#include <QSignalBlocker>

#include <algorithm>
#include <deque>

namespace bramoli {

namespace {

// Maps the document's alignment to Qt's; Left and any value not listed fall through to AlignLeft.
Qt::Alignment AlignmentOf(TAlignment alignment) {
    switch (alignment) {
    case TAlignment::Right:
        return Qt::AlignRight;
    case TAlignment::Center:
        return Qt::AlignHCenter;
    case TAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

void Put(QWidget* widget, const TBox& box) {
    widget->setGeometry(box.Left, box.Top, box.Width, box.Height);
}

/// Places the control on its box; a control without a box, or not to be shown, is hidden.
void Put(QWidget* widget, const std::optional<TBox>& box, bool shown = true) {
    // Most elements lack most kinds of control, so the absent ones arrive here as null pointers
    // and are skipped.
    if (!widget)
        return;
    if (box)
        Put(widget, *box);
    // Visible only when the layout gave the control a box and the caller allows it, so a control
    // the layout dropped is hidden, not left at its old place.
    widget->setVisible(box.has_value() && shown);
}

// Any unit system other than SecondaryUnits shows the primary unit.
QString UnitText(const TFormElement& e, int unitSystem) {
    return DocText(unitSystem == SecondaryUnits ? e.SecondaryUnit : e.PrimaryUnit);
}

QIcon ButtonIcon(const ButtonSpec& button) {
    // Links 1 to 4 take their icon from the picture path of the same slot (Link 2 uses
    // PicturePaths[1]); otherwise an icon file that exists is used, and failing both the icon is
    // made from an empty path.
    if (button.Link >= 1 && button.Link <= 4)
        return LinkButtonIcon(
            FromStd(AppState().Settings.PicturePaths[static_cast<std::size_t>(button.Link - 1)]));
    if (!button.IconFile.empty() && DerivedFileExists(button.IconFile))
        return LinkButtonIcon(FromStd(ResolveCase(button.IconFile)));
    return LinkButtonIcon(QString());
}

/// The names a screen reader gives the element's controls: an input is its label and its units, a
/// picture its text, hint or file, an image with links also names its links.
void NameControls(const TElementControls& c, const TFormElement& e, int unitSystem) {
    const QString label = DocText(e.Label).trimmed();
    if (c.Field) {
        // The unit is added only when the element has a unit label: a label "Length" with unit
        // "mm" gives the field the name "Length mm"; without a unit the field is named by the
        // label alone.
        const QString unit = c.UnitLabel ? UnitText(e, unitSystem).trimmed() : QString();
        c.Field->setAccessibleName(unit.isEmpty() ? label : label + QLatin1Char(' ') + unit);
    }
    if (c.List)
        c.List->setAccessibleName(label);
    if (c.FileField)
        c.FileField->setAccessibleName(label);
    if (c.Button)
        c.Button->setAccessibleName(c.Button->toolTip().isEmpty() ? label : c.Button->toolTip());
    if (c.Image && e.Picture) {
        const TPictureData& picture = *e.Picture;
        QString name;
        // The first that applies names the picture: its text, a non-empty hint, the argument of an
        // application link, and last the file name without quotes or folder.
        if (picture.TextPicture)
            name = DocText(picture.Text);
        else if (picture.HasHint && !picture.Hint.empty())
            name = DocText(picture.Hint);
        else if (e.Kind == ElementKind::AppLinkPicture && !picture.Argument.empty())
            name = QStringLiteral("Link ") + DocText(picture.Argument);
        else
            name = QStringLiteral("Picture ") + FromStd(FileNamePart(Unquote(picture.FileName)));
        c.Image->setAccessibleName(name);
        QStringList links;
        // Each clickable area is named by its hint, or by its target when it has no hint.
        for (const ImageArea& area : picture.Areas)
            links << DocText(area.Hint.empty() ? area.Target : area.Hint);
        // No description is set for an image without areas.
        if (!links.isEmpty())
            c.Image->setAccessibleDescription(QStringLiteral("Links: ") + links.join(QStringLiteral(", ")));
    }
}

} // namespace

/// The Qt font and text colours of every font slot in use, made once per distinct slot.
class TSlotStyles {
public:
    // Sets the whole palette on the widget; only the text roles carry the slot's colour, as Of
    // sets them.
    void Apply(QWidget* widget, const TFontSlot& slot) {
        const Style& style = Of(slot);
        widget->setFont(style.Font);
        widget->setPalette(style.Palette);
    }

private:
    struct Style {
        QFont Font;
        QPalette Palette;
    };
    const Style& Of(const TFontSlot& slot) {
        // A linear search over the slots seen so far; the cache lives only as long as one
        // TSlotStyles, which BuildPage makes per page.
        for (const auto& [known, style] : styles_)
            if (known == slot)
                return style;
        Style style;
        style.Font = FontOfSlot(slot);
        // Only the text roles are set, so every other colour still comes from the widget's parent.
        const QColor color(slot.Color & 0xFF, (slot.Color >> 8) & 0xFF, (slot.Color >> 16) & 0xFF);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            style.Palette.setColor(role, color);
        styles_.emplace_back(slot, style);
        return styles_.back().second;
    }
    // A deque keeps the references Of returns valid while later slots are appended.
    std::deque<std::pair<TFontSlot, Style>> styles_;
};

// Builds every page at once; Prepare alone followed by BuildPage per page builds them on demand.
void TFormControls::Build(const std::vector<QWidget*>& pages) {
    Prepare(pages);
    for (std::size_t p = 0; p < pages.size(); ++p)
        BuildPage(static_cast<int>(p));
}

// Drops all earlier controls first, so Prepare may run again on a new document; every page starts
// unbuilt.
void TFormControls::Prepare(const std::vector<QWidget*>& pages) {
    Clear();
    const TFormDocument& doc = host_.Document();
    controls_.resize(doc.Elements.size());
    pages_ = pages;
    built_.assign(pages.size(), false);
    // A control in a group's frame goes with the frame: it is made with the frame's page.
    ownerPage_.resize(doc.Elements.size());
    for (std::size_t i = 0; i < doc.Elements.size(); ++i) {
        const int group = doc.Elements[i].Group;
        // An element outside any group, or the group itself, goes with its own page; one in an
        // earlier group inherits that group's owner page, so nested groups follow the outermost;
        // one in a later group takes that group's page directly.
        if (group < 0 || static_cast<std::size_t>(group) == i)
            ownerPage_[i] = doc.Elements[i].Page;
        else if (static_cast<std::size_t>(group) < i)
            ownerPage_[i] = ownerPage_[static_cast<std::size_t>(group)];
        else
            ownerPage_[i] = doc.Elements.at(static_cast<std::size_t>(group)).Page;
    }
}

bool TFormControls::PageBuilt(int page) const {
    return page >= 0 && static_cast<std::size_t>(page) < built_.size() &&
           built_[static_cast<std::size_t>(page)];
}

bool TFormControls::BuildPage(int page) {
    // Returns false for a page out of range or already built, true once the page is taken in hand,
    // even when it has no content widget.
    if (page < 0 || static_cast<std::size_t>(page) >= pages_.size() || PageBuilt(page))
        return false;
    // Marked before building, so a page without content is not tried again.
    built_[static_cast<std::size_t>(page)] = true;
    QWidget* content = pages_[static_cast<std::size_t>(page)];
    if (!content)
        return true;
    // Controls made on a page that is shown are each shown, placed and painted at once: build on a
    // hidden page and show it again at the end.
    const bool shown = !content->isHidden();
    if (shown)
        content->hide();
    const TFormDocument& doc = host_.Document();
    TSlotStyles styles;
    // The shortest of the three guards against the document and the prepared vectors differing in
    // size.
    const std::size_t n = std::min({doc.Elements.size(), controls_.size(), ownerPage_.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const TFormElement& e = doc.Elements[i];
        if (ownerPage_[i] != page)
            continue;
        QWidget* parent = nullptr;
        // Controls of a grouped element go inside their group's frame; when that frame has not
        // been made, the parent is null and the element gets no controls.
        if (e.Group >= 0 && static_cast<std::size_t>(e.Group) != i)
            parent = controls_[static_cast<std::size_t>(e.Group)].Frame;
        else
            parent = content;
        if (parent)
            BuildElement(static_cast<int>(i), parent, styles);
    }
    // Places only this page's elements, since other pages may not be built yet.
    ApplyGeometry(page);
    if (shown)
        content->show();
    return true;
}

void TFormControls::BuildElement(int index, QWidget* parent, TSlotStyles& styles) {
    const TFormDocument& doc = host_.Document();
    const TFormElement& e = doc.Elements[static_cast<std::size_t>(index)];
    TElementControls& c = controls_[static_cast<std::size_t>(index)];

    // Every element gets a label; Real set false below keeps it hidden for pictures, frames and
    // hidden lists whatever the layout says.
    c.Label = Own(new TDescriptor(host_, index, parent));
    c.Label->setAlignment(Qt::AlignTop |
                          AlignmentOf(e.Kind == ElementKind::TextLine ? e.Alignment : TAlignment::Left));
    // Font slot 1 serves text lines and frames, slot 2 the inputs, slot 3 the unit labels.
    const TFontSlot& inputFont = e.Fonts[1];
    const auto makeField = [&](const TFontSlot& font, int maxLength) {
        c.Field = Own(new TInput(host_, index, parent));
        styles.Apply(c.Field, font);
        // A length of zero or less leaves the field's default limit.
        if (maxLength > 0)
            c.Field->setMaxLength(maxLength);
        // The field's textChanged handler writes into the document and marks it Modified, so
        // showing the document's own text must not reach it.
        const QSignalBlocker quiet(c.Field);
        c.Field->setText(DocText(e.Field->Text));
        c.Field->setCursorPosition(0);
    };

    switch (e.Kind) {
    case ElementKind::TextLine:
        styles.Apply(c.Label, e.Fonts[0]);
        c.Label->setText(DocText(e.Label));
        if (e.Field)
            makeField(e.Fonts[0], e.Field->MaxLength);
        break;
    case ElementKind::ValueInput:
        styles.Apply(c.Label, inputFont);
        c.Label->setText(DocText(e.Label));
        if (e.Field)
            makeField(inputFont, 25);
        c.UnitLabel = Own(new TDescriptor(host_, index, parent));
        c.UnitLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        styles.Apply(c.UnitLabel, e.Fonts[2]);
        c.UnitLabel->setText(UnitText(e, doc.UnitSystem));
        break;
    case ElementKind::Dropdown:
        styles.Apply(c.Label, inputFont);
        c.Label->setText(DocText(e.Label));
        if (e.List && e.List->Visible) {
            c.List = Own(new TFileInput(host_, index, parent));
            styles.Apply(c.List, inputFont);
            QStringList items;
            items.reserve(static_cast<qsizetype>(e.List->Items.size()));
            for (const std::string& item : e.List->Items)
                items << DocText(item);
            c.List->addItems(items);
            c.List->setCurrentIndex(e.List->SelectedIndex);
            TFileInput* list = c.List;
            // Writes each new selection back to the document, looking the element up by index each
            // time so the closure keeps no reference into the vector.
            QObject::connect(list, &QComboBox::currentIndexChanged, list, [this, index](int row) {
                TFormElement& el = host_.Document().Elements.at(static_cast<std::size_t>(index));
                if (el.List)
                    el.List->SelectedIndex = row;
            });
        } else {
            c.Label->Real = false;
        }
        break;
    case ElementKind::FileInput:
        styles.Apply(c.Label, inputFont);
        c.Label->setText(DocText(e.Label));
        c.FileField = Own(new TOpenFile(host_, index, parent));
        styles.Apply(c.FileField, inputFont);
        if (e.FileField)
            c.FileField->setText(FromStd(e.FileField->FileName));
        break;
    case ElementKind::Picture:
    case ElementKind::AppLinkPicture:
        c.Label->Real = false;
        c.Image = Own(new TmyImage(host_, index, parent));
        break;
    case ElementKind::Group:
    case ElementKind::CheckBoxBlock:
    case ElementKind::RadioBlock:
        c.Label->Real = false;
        c.Frame = Own(new Tmygroupbox(host_, index, parent));
        styles.Apply(c.Frame, e.Fonts[0]);
        if (e.Frame) {
            c.Frame->setTitle(DocText(e.Frame->Caption));
            // A frame without its own colour takes the document's background; with neither, the
            // frame keeps the palette it inherits and does not fill its background.
            const std::optional<TColor> color = e.Frame->Color ? e.Frame->Color : doc.State.Background;
            if (color) {
                QPalette palette = c.Frame->palette();
                palette.setColor(QPalette::Window, FromColorRef(static_cast<int32_t>(*color)));
                c.Frame->setPalette(palette);
                c.Frame->setAutoFillBackground(true);
            }
            // Only check box and radio blocks have item buttons; a plain group is just a frame.
            if (e.Kind != ElementKind::Group)
                BuildItems(index, styles);
        }
        break;
    }

    // A link button may belong to an element of any kind.
    if (e.Button) {
        c.Button = Own(new TAppButton(host_, index, parent));
        c.Button->setAutoRaise(true);
        c.Button->setIcon(ButtonIcon(*e.Button));
        c.Button->setToolTip(DocText(e.Button->Hint));
    }
    // Names are set last, once every control of the element exists.
    NameControls(c, e, doc.UnitSystem);
}

void TFormControls::BuildItems(int index, TSlotStyles& styles) {
    const TFormElement& e = host_.Document().Elements[static_cast<std::size_t>(index)];
    TElementControls& c = controls_[static_cast<std::size_t>(index)];
    const bool radio = e.Kind == ElementKind::RadioBlock;
    for (std::size_t k = 0; k < e.Frame->Buttons.size(); ++k) {
        const TBlockItem& item = e.Frame->Buttons[k];
        const int itemIndex = static_cast<int>(k);
        QAbstractButton* button = nullptr;
        if (radio) {
            // Item buttons are children of the block's frame, so Qt's radio exclusivity works per
            // block.
            auto* b = Own(new TGRadioButton(host_, index, itemIndex, c.Frame));
            b->Controls = this;
            button = b;
        } else {
            auto* b = Own(new TGCheckBox(host_, index, itemIndex, c.Frame));
            b->Controls = this;
            button = b;
        }
        styles.Apply(button, e.Fonts[1]);
        button->setText(DocText(item.Caption));
        // The reader decided the states; showing them runs no click rule.
        button->setChecked(item.Checked);
        c.Items.push_back(button);
    }
    // Handlers only after every state is shown. They follow the state, which a click, the space bar
    // and an accessibility client's toggle all change; a radio button runs its rule when it turns on.
    for (QAbstractButton* button : c.Items) {
        if (auto* radioButton = qobject_cast<TGRadioButton*>(button))
            QObject::connect(radioButton, &QAbstractButton::toggled, radioButton, [radioButton](bool on) {
                // Only the button turning on runs the rule; the one turned off by exclusivity is
                // silent, so a selection runs one rule.
                if (on)
                    radioButton->RadioButtonClicked();
            });
        else if (auto* checkBox = qobject_cast<TGCheckBox*>(button))
            QObject::connect(checkBox, &QAbstractButton::toggled, checkBox, &TGCheckBox::CheckBoxClicked);
    }
}

void TFormControls::ApplyGeometry(int page) {
    const TFormDocument& doc = host_.Document();
    const TFormLayout& layout = host_.Layout();
    const std::size_t n = std::min({controls_.size(), layout.Elements.size(), doc.Elements.size()});
    for (std::size_t i = 0; i < n; ++i) {
        // A negative page places the elements of every page.
        if (page >= 0 && (i >= ownerPage_.size() || ownerPage_[i] != page))
            continue;
        const TElementControls& c = controls_[i];
        const TElementBoxes& b = layout.Elements[i];
        if (c.Label) {
            Put(c.Label, b.Label);
            // Visible only when the element really has a label and the layout wants it shown.
            c.Label->setVisible(c.Label->Real && b.LabelVisible);
        }
        Put(c.UnitLabel, b.UnitLabel);
        Put(c.Field, b.Field);
        Put(c.List, b.List);
        Put(c.FileField, b.FileField);
        Put(c.Image, b.Picture);
        Put(c.Button, b.Button);
        if (c.Frame) {
            const std::optional<TFrameData>& frame = doc.Elements[i].Frame;
            // A frame is shown only when it is visible and not empty, since an empty group takes
            // no room.
            Put(c.Frame, b.Frame, frame && frame->Visible && !frame->Empty);
        }
        for (std::size_t k = 0; k < c.Items.size(); ++k)
            Put(c.Items[k], k < b.Items.size() ? std::optional<TBox>(b.Items[k]) : std::nullopt);
    }
}

// Copies the document's values back into the controls with their signals blocked, so no handler
// writes them back and no click rule runs.
void TFormControls::ShowValues() {
    const TFormDocument& doc = host_.Document();
    TFormLayout& layout = host_.Layout();
    for (std::size_t i = 0; i < controls_.size() && i < doc.Elements.size(); ++i) {
        const TFormElement& e = doc.Elements[i];
        TElementControls& c = controls_[i];
        if (c.Field && e.Field) {
            const QSignalBlocker quiet(c.Field);
            c.Field->setText(DocText(e.Field->Text));
            c.Field->setCursorPosition(0);
        }
        if (c.UnitLabel) {
            c.UnitLabel->setText(UnitText(e, doc.UnitSystem));
            // The unit text can change with the unit system, so the accessible name is rebuilt and
            // the unit label resized and placed again.
            NameControls(c, e, doc.UnitSystem);
            if (i < layout.Elements.size()) {
                ResizeUnitLabel(layout, doc, static_cast<int>(i), host_.Metrics());
                Put(c.UnitLabel, layout.Elements[i].UnitLabel);
            }
        }
        if (c.List && e.List) {
            const QSignalBlocker quiet(c.List);
            c.List->setCurrentIndex(e.List->SelectedIndex);
        }
        if (c.FileField && e.FileField)
            c.FileField->setText(FromStd(e.FileField->FileName));
        if (e.Frame)
            for (std::size_t k = 0; k < c.Items.size() && k < e.Frame->Buttons.size(); ++k) {
                const QSignalBlocker quiet(c.Items[k]);
                // Check boxes are set both ways; in a radio block only the marked button is set,
                // and Qt's exclusivity turns the others off.
                if (e.Frame->Buttons[k].Checked || !e.Frame->RadioBlock)
                    c.Items[k]->setChecked(e.Frame->Buttons[k].Checked);
            }
    }
}

void TFormControls::ApplyGroupChanges(const std::vector<GroupChange>& changes) {
    // Without changes nothing is relaid and GroupsChanged is not called.
    if (changes.empty())
        return;
    for (const GroupChange& change : changes)
        ApplyGroupChange(host_.Layout(), host_.Document(), change);
    // Groups move elements on their whole page, so every page is placed again.
    ApplyGeometry();
    if (GroupsChanged)
        GroupsChanged();
}

} // namespace bramoli
