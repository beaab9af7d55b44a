// The controls of a form page: one widget class per control kind, each with the few fields and the one
// event the form needs, and TFormControls, which creates them from a read document and its layout,
// copies the layout's boxes onto them and keeps the document's values in step with what they show.
#pragma once

#include "formdocument.h"
#include "formlayout.h"
#include "groupstates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bramoli {

/// Help tags of the fields (the form window's F1 reads them).
inline constexpr int HelpTagInput = 21;
inline constexpr int HelpTagList = 22;

/// What the controls need of the window that shows them.
class TFormHost {
public:
    virtual ~TFormHost() = default;
    virtual TFormDocument& Document() = 0;
    virtual TFormLayout& Layout() = 0;
    virtual const TTextMetrics& Metrics() const = 0;
    /// The window has a Source page (editing mode).
    virtual bool HasSourcePage() const = 0;
    /// The Source page is the page shown.
    virtual bool SourcePageShown() const = 0;
    /// The page index of the form page shown (0 the main page).
    virtual int ShownPage() const = 0;
    /// Switches to the Source page (as a page change) and selects the document's line (from 1).
    virtual void ShowSourceLine(int lineNumber) = 0;
    /// Switches to the tab of the name (compared without regard to case) as a page change; false when
    /// the form has no such tab.
    virtual bool SwitchToTab(const std::string& name) = 0;
    /// Sets the window's InputError (the shared flag).
    virtual void SetInputError(int value) = 0;
};

class TFormControls;
class TSlotStyles;

/// Starts link application link (1 to 4, when the settings name one) with the command as its argument,
/// or the command itself as a command line (StartBrowser, AppButtonClicked). A missing application is
/// offered for browsing; the located file is kept in the settings. Returns whether a program started.
bool StartLinkCommand(int link, const std::string& command);

/// Asks the question about a missing file (warning, Yes and No, beep) and, on Yes, lets the user locate
/// it in a file dialog preset to fileName. None when the user declines or cancels.
std::optional<std::string> BrowseForMissingFile(const QString& question, const std::string& fileName);

class TDescriptor : public QLabel {
    Q_OBJECT
public:
    TDescriptor(TFormHost& host, int element, QWidget* parent);
    bool Real = true; ///< a visible label
    int Element;      ///< the element it labels

protected:
    void mousePressEvent(QMouseEvent* event) override; ///< WMRButtonDown on the right button

private:
    TFormHost& host_;
};

class TInput : public QLineEdit {
    Q_OBJECT
public:
    TInput(TFormHost& host, int element, QWidget* parent);
    int Element;
    int HelpTag = HelpTagInput;
    /// The help number of the field's command.
    int HelpNumber() const;
    /// The number check (ExitV): sets InputError 0, or 100 with the message when the text is not a
    /// number in range; on an error the field gets the focus back with its text selected.
    bool ExitV();
    /// What ExitV would report about the text, without reporting it; empty when the text is fine.
    QString Problem() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    TFormHost& host_;
};

class TOpenFile : public QLineEdit {
    Q_OBJECT
public:
    TOpenFile(TFormHost& host, int element, QWidget* parent);
    int Element;
    int HelpTag = HelpTagList;
    int HelpNumber() const;
    /// The file dialog (ShowOpenFileDlg); Browsed is set whatever the answer.
    void ShowOpenFileDlg();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFormHost& host_;
};

class TFileInput : public QComboBox {
    Q_OBJECT
public:
    TFileInput(TFormHost& host, int element, QWidget* parent);
    int Element;
    int HelpTag = HelpTagList;
    int HelpNumber() const;

private:
    TFormHost& host_;
};

class TAppButton : public QToolButton {
    Q_OBJECT
public:
    TAppButton(TFormHost& host, int element, QWidget* parent);
    int Element;
    void AppButtonClicked();

private:
    TFormHost& host_;
};

class Tmygroupbox : public QGroupBox {
    Q_OBJECT
public:
    Tmygroupbox(TFormHost& host, int element, QWidget* parent);
    int Element;

private:
    TFormHost& host_;
};

class TGCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TGCheckBox(TFormHost& host, int element, int item, QWidget* parent);
    int Element;
    int Item;
    /// The controls that move when the click shows or hides groups.
    TFormControls* Controls = nullptr;
    void CheckBoxClicked();

private:
    TFormHost& host_;
};

class TGRadioButton : public QRadioButton {
    Q_OBJECT
public:
    TGRadioButton(TFormHost& host, int element, int item, QWidget* parent);
    int Element;
    int Item;
    TFormControls* Controls = nullptr;
    void RadioButtonClicked();

private:
    TFormHost& host_;
};

/// A picture, an app-link picture (click starts its link: StartBrowser) or an image with links (click
/// follows the area under the mouse: HandleHRef; hints and, with Ctrl, outlines: MouseMove).
class TmyImage : public QLabel {
    Q_OBJECT
public:
    TmyImage(TFormHost& host, int element, QWidget* parent);
    int Element;
    void StartBrowser();
    void HandleHRef(QPoint position);
    /// The hint and, while Ctrl is held, the outline of the area under the mouse.
    void MouseMove(QPoint position, bool controlDown);
    QString LastHint;
    /// The outline drawn last (inverted colours); empty when none is drawn.
    QRect LastOutline;
    /// The link picked with the arrow keys (an index into the areas), -1 none.
    int KeyArea = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TFormHost& host_;
};

/// The controls of one element (the ones it has; the others are null).
struct TElementControls {
    TDescriptor* Label = nullptr;
    QLabel* UnitLabel = nullptr;
    TInput* Field = nullptr;
    TFileInput* List = nullptr;
    TOpenFile* FileField = nullptr;
    TmyImage* Image = nullptr;
    Tmygroupbox* Frame = nullptr;
    TAppButton* Button = nullptr;
    std::vector<QAbstractButton*> Items; ///< TGCheckBox or TGRadioButton
};

/// All controls of a form, parallel to the document's elements.
class TFormControls {
public:
    explicit TFormControls(TFormHost& host);
    ~TFormControls();
    TFormControls(const TFormControls&) = delete;
    TFormControls& operator=(const TFormControls&) = delete;

    /// Creates the controls of every element on its page's content widget (pages[p] for page p) or in
    /// its group's frame, in file order (which is the tab order), with the layout's boxes, fonts,
    /// colours, texts, states and visibility.
    void Build(const std::vector<QWidget*>& pages);
    /// Frees the controls there were and takes the pages of a read document without creating any
    /// control: BuildPage creates a page's controls when it is first needed.
    void Prepare(const std::vector<QWidget*>& pages);
    /// Creates the controls of the page's elements as Build does, from the document's and the layout's
    /// state at this time. False when the page has its controls already or is no prepared page.
    bool BuildPage(int page);
    /// Whether the page's controls have been created.
    bool PageBuilt(int page) const;
    /// Frees every control (DisposeContent).
    void Clear();
    /// Copies the layout's boxes onto the controls again (after a group was shown or hidden), of one
    /// page or (-1) of all.
    void ApplyGeometry(int page = -1);
    /// Shows the document's values again (after ConvertUnits or a write): field texts, unit labels.
    void ShowValues();
    /// Applies the changes of a click: moves the controls of the page by the layout and shows or hides
    /// the frames.
    void ApplyGroupChanges(const std::vector<GroupChange>& changes);
    /// Called after a click moved controls (the page's scroll range changed in the layout).
    std::function<void()> GroupsChanged;

    const std::vector<TElementControls>& Elements() const { return controls_; }
    /// The element a widget belongs to, or -1.
    int ElementOf(const QWidget* widget) const;

private:
    void BuildElement(int index, QWidget* parent, TSlotStyles& styles);
    void BuildItems(int index, TSlotStyles& styles);
    /// Keeps a new control for Clear.
    template <class W> W* Own(W* widget) {
        owned_.emplace_back(widget);
        return widget;
    }

    TFormHost& host_;
    std::vector<TElementControls> controls_;
    /// The prepared pages' content widgets, and which of them have their controls.
    std::vector<QWidget*> pages_;
    std::vector<bool> built_;
    /// The page whose controls include an element's: its own, or its group frame's.
    std::vector<int> ownerPage_;
    /// Every control created, in creation order.
    std::vector<QPointer<QWidget>> owned_;
};

} // namespace bramoli
