// Which kind of document window a file belongs in, decided by its extension or its marker line; the
// rows of the save dialog; and the extensions the menus look for. Opening, saving and the menus all
// read this one table. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace bramoli {

/// A document window's kind, its integer tag.
enum WindowKind {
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

/// How a file of this path opens. A file carrying the form marker in its first lines (formByMarker)
/// is a form document whatever its extension.
TOpenAs OpenAsFor(const std::string& path, bool formByMarker);

/// The kind of a text editor holding the file: a deck editor for ".DCK", else a text editor.
int EditorKindFor(const std::string& path);

/// Whether the engine runs on the file: ".DCK", ".QVD", ".D15" or ".D16" (Calculate, New Table).
bool IsDeckFile(const std::string& path);

/// Whether Compile Module compiles the file: ".FOR".
bool IsModuleSource(const std::string& path);

/// Whether the file is an encoded form document: the extension of its file-name part (ExtensionKey)
/// is ".QVX", in any letter case; a directory named "x.qvx" does not count. Opening, reading and
/// writing form documents all decide by this.
bool IsEncodedFormDocument(const std::string& path);

/// The extension a window of the kind is saved under when it has no name yet (".DCK" for text
/// editors, ".QVD" for a form's Source page, ".DVP" for plots); "" for kinds never saved so.
std::string DefaultExtensionOf(int kind);

/// One row of the save dialog; its number from 1 is the dialog's filter index.
struct TSaveRow {
    const char* Ext;    ///< "" matches a name without an extension
    int Kind;           ///< the kind a window saved under this extension takes; 0: unchanged
    const char* Filter; ///< "Description|*.EXT"
};

/// The save dialog's rows, in filter order.
const std::vector<TSaveRow>& SaveRows();

/// The save dialog's filter: every row's filter joined with "|".
std::string SaveFilter();

/// The number (from 1) of the first row whose extension equals the name's ExtensionKey; 0 when none.
int SaveRowFor(const std::string& name);

} // namespace bramoli
