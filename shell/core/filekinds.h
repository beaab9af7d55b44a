// The window kinds and the file types, each described once: what kind of document window a file
// belongs in (by its extension or its marker line), what each kind is saved under, whether it shows one
// of a deck's files, which Windows-menu item names it, and the rows of the open and save dialogs.
// Opening, saving, closing a deck's windows and the menus all read these tables. Plain C++.
//
// A new kind of window is a new WindowKind, its row in Kinds (filekinds.cpp), the rows of the file
// types it opens in FileTypes (same file), and the entry of its window class in the main window's
// opener table (app/mervol_openers.cpp).
#pragma once

#include <string>
#include <vector>

namespace bramoli {

/// A document window's kind. The numbers are the ones stored in files and compared by the "kinds within
/// 100 of each other" rule (SameKindFamily).
enum WindowKind : int {
    kindNone = 0, ///< no kind: a save row that leaves the window's kind as it is
    kindDeckEditor = 1000,
    kindForm = 2000,
    kindFormSource = 2100,
    kindListingView = 3000,
    kindLogView = 3500,
    kindPlot = 4000,
    kindTable = 5000,
    kindOutputView = 6000,
    kindTextEditor = 7000,
    kindDiagram = 8000,
};

/// Whether closing the windows of kind k closes a window of this kind: kinds within 100 of each other
/// (a form window closes with its Source page shown, 2100, as with its form page, 2000).
bool SameKindFamily(int kind, int k);

/// How a file is opened.
enum class TOpenAs {
    Deck,         ///< a deck in a text editor, with the deck's files in the Windows menu
    FormDocument, ///< a form document in the form window
    Plot,         ///< a plot file in a plot window
    Diagram,      ///< a diagram picture
    Table,        ///< a table file in the table window
    PlotData,     ///< the text of a plot data file in a view
    Listing,      ///< a listing in a view
    Log,          ///< a log in a view
    Text,         ///< any other file in a text editor
};

/// The item of the Windows menu that names a kind's window.
enum class TWindowsMenuItem {
    None,
    Input,   ///< the current deck (deck editor or form window)
    Output,  ///< the deck's output files (a submenu)
    Listing, ///< the deck's listing
    Log,     ///< the deck's log
    Table,   ///< the deck's table
    Diagram, ///< the deck's diagram picture
};

/// One kind of document window.
struct TKindRow {
    WindowKind Kind;
    const char* DefaultExt;    ///< the extension a window without a name is saved under; "" for none
    bool HoldsDeck;            ///< shows the current deck itself (Input in the Windows menu)
    bool DeckFile;             ///< shows one of the current deck's files; it goes when another deck opens
    TWindowsMenuItem MenuItem; ///< the Windows-menu item that names it
};

/// The kinds, in the order of their numbers.
const std::vector<TKindRow>& Kinds();

/// The row of the kind; null for a number that is no kind.
const TKindRow* KindRowOf(int kind);

/// One type of file: how it opens and how it shows in the open and save dialogs, in dialog order.
struct TFileType {
    const char* Ext;        ///< the extension that opens as As; null for a row of the dialogs only
    TOpenAs As;             ///< how a file of the extension opens
    WindowKind Opens;       ///< the kind of the window the file replaces when it opens; kindNone: none
    const char* OpenFilter; ///< its row of the Open dialog ("Description|*.EXT"); null: none
    const char* SaveFilter; ///< its row of the save dialogs; null: none
    const char* SaveExt;    ///< the extension that selects the save row ("" a name without one)
    WindowKind SaveKind;    ///< the kind a window saved under the save row takes; kindNone: unchanged
};

/// The file types, in the order of the dialogs' rows.
const std::vector<TFileType>& FileTypes();

/// How a file of this path opens. A file carrying the form marker in its first lines (formByMarker)
/// is a form document whatever its extension.
TOpenAs OpenAsFor(const std::string& path, bool formByMarker);

/// The kinds of the windows an opening closes first: the window of the file's own kind, and for a deck
/// or a form document the windows of the deck's files too. None for a plot or a text.
std::vector<WindowKind> KindsClosedByOpening(TOpenAs how);

/// The kinds of the windows that show the current deck or one of its files.
std::vector<WindowKind> DeckKinds();

/// The kind of a text editor holding the file: a deck editor for ".DCK", else a text editor.
WindowKind EditorKindFor(const std::string& path);

/// Whether the engine runs on the file: ".DCK", ".QVD", ".D15" or ".D16" (Calculate, New Table).
bool IsDeckFile(const std::string& path);

/// Whether Compile Module compiles the file: ".FOR".
bool IsModuleSource(const std::string& path);

/// Whether the file is an encoded form document: the extension of its file-name part (ExtensionKey)
/// is ".QVX", in any letter case; a directory named "x.qvx" does not count. Opening, reading and
/// writing form documents all decide by this.
bool IsEncodedFormDocument(const std::string& path);

/// The extension a window of the kind is saved under when it has no name yet (".DCK" for text
/// editors, ".QVD" for a form's Source page, ".DVP" for plots, ".TBL" for tables); "" for kinds never
/// saved so.
std::string DefaultExtensionOf(int kind);

/// The Open dialog's filter: the file types' open rows joined with "|".
std::string OpenFilter();

/// One row of the save dialog; its number from 1 is the dialog's filter index.
struct TSaveRow {
    const char* Ext;    ///< "" matches a name without an extension
    WindowKind Kind;    ///< the kind a window saved under this extension takes; kindNone: unchanged
    const char* Filter; ///< "Description|*.EXT"
};

/// The save dialog's rows, in filter order.
const std::vector<TSaveRow>& SaveRows();

/// The save dialog's filter: every row's filter joined with "|".
std::string SaveFilter();

/// The save dialog's row of the kind's own files: the first whose kind it is ("" when none).
std::string SaveFilterOf(int kind);

/// The number (from 1) of the first row whose extension equals the name's ExtensionKey; 0 when none.
int SaveRowFor(const std::string& name);

} // namespace bramoli
