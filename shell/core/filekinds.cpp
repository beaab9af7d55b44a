/*
 * Tables of window kinds and file types, with lookups over them that decide how a file opens,
 * which windows an opening replaces, and what the open and save dialogs show. Both tables are
 * function-local statics, built on first use and returned by reference. The save rows are derived
 * once from the file-type rows that have a save filter, keeping table order. That order fixes the
 * 1-based row numbers SaveRowFor returns.
 */
#include "filekinds.h"

#include "lib1.h"
#include "paths.h"

#include <cstdlib>

namespace bramoli {

namespace {

using M = TWindowsMenuItem;

// One row per kind of document window.
const std::vector<TKindRow>& KindTable() {
    // clang-format off
    static const std::vector<TKindRow> rows = {
        // kind           default ext  holds deck  deck's file  Windows menu
        {kindDeckEditor,  ".DCK",      true,       false,       M::Input},
        {kindForm,        "",          true,       false,       M::Input},
        {kindFormSource,  ".QVD",      true,       false,       M::Input},
        {kindListingView, "",          false,      true,        M::Listing},
        {kindLogView,     "",          false,      true,        M::Log},
        {kindPlot,        ".DVP",      false,      true,        M::None},
        {kindTable,       ".TBL",      false,      true,        M::Table},
        {kindOutputView,  "",          false,      true,        M::Output},
        {kindTextEditor,  ".DCK",      false,      false,       M::None},
        {kindDiagram,     "",          false,      true,        M::Diagram},
    };
    // clang-format on
    return rows;
}

// One row per file type, in the order of the open and save dialogs' rows. A marker line overrides the
// opening by extension; an extension without a row opens in a text editor.
const std::vector<TFileType>& FileTypeTable() {
    // A null pointer marks a missing part: no extension on the catch-all row, or no Open or save
    // dialog row. OpenAsFor skips rows with no extension, so the last row adds only dialog rows;
    // an unknown extension still gives TOpenAs::Text through that function's own default.
    static const std::vector<TFileType> rows = {
        // extension, how it opens, the kind it replaces; its Open dialog row; its save dialog row, the
        // extension that selects that row and the kind a window saved under it takes.
        {".DCK", TOpenAs::Deck, kindDeckEditor, "KALMOS files|*.DCK", "KALMOS files|*.DCK", ".DCK",
         kindDeckEditor},
        {".QVD", TOpenAs::FormDocument, kindForm, "QUIVAR files|*.QVD", "QUIVAR files|*.QVD", ".QVD",
         kindForm},
        {".DEK", TOpenAs::Deck, kindDeckEditor, nullptr, "GANDOR files|*.DEK", ".DEK", kindDeckEditor},
        {".IDX", TOpenAs::Text, kindNone, "Index files|*.IDX", nullptr, nullptr, kindNone},
        {".FOR", TOpenAs::Text, kindNone, "FORTRAN files|*.FOR", "FORTRAN files|*.FOR", ".FOR",
         kindTextEditor},
        {".DVP", TOpenAs::Plot, kindNone, "DORVANEL Plot files|*.DVP", "DORVANEL Plot files|*.DVP", ".DVP",
         kindPlot},
        {".BMP", TOpenAs::Diagram, kindDiagram, "Diagram Bitmap files|*.BMP", "Diagram Bitmap files.|*.BMP",
         ".BMP", kindNone},
        {".WMF", TOpenAs::Text, kindNone, "Diagram Meta files|*.WMF", "Diagram Meta files|*.WMF", ".WMF",
         kindNone},
        {".DGM", TOpenAs::Diagram, kindDiagram, nullptr, nullptr, nullptr, kindNone},
        {".TBL", TOpenAs::Table, kindTable, "DORVANEL table files|*.TBL", "QUIVAR table files|*.TBL", ".TBL",
         kindTable},
        // The encoded form document's save row is chosen for a name without an extension.
        {".QVX", TOpenAs::FormDocument, kindForm, nullptr, "Encoded QUIVAR file|*.QVX", "", kindNone},
        {".PLT", TOpenAs::PlotData, kindPlot, nullptr, nullptr, nullptr, kindNone},
        {".LST", TOpenAs::Listing, kindListingView, nullptr, nullptr, nullptr, kindNone},
        {".LOG", TOpenAs::Log, kindLogView, nullptr, nullptr, nullptr, kindNone},
        {nullptr, TOpenAs::Text, kindNone, "All files|*", "All files|*", ".TXT", kindTextEditor},
    };
    return rows;
}

// Extensions that IsDeckFile accepts; .D15 and .D16 have no row in the file-type table.
constexpr const char* DeckExtensions[] = {".DCK", ".QVD", ".D15", ".D16"};

// Joins the filter rows with '|', the same separator used inside each row between label and
// pattern: "A|*.a" and "B|*.b" give "A|*.a|B|*.b".
std::string Joined(const std::vector<const char*>& parts) {
    std::string out;
    for (const char* p : parts) {
        if (!out.empty())
            out += '|';
        out += p;
    }
    return out;
}

} // namespace

// Two kinds are in one family when they lie within 100 of each other: 205 and 300 are, 205 and 306
// are not.
bool SameKindFamily(int kind, int k) {
    return std::abs(kind - k) <= 100;
}

const std::vector<TKindRow>& Kinds() {
    return KindTable();
}

// Linear search over the kind table; null for a kind with no row.
const TKindRow* KindRowOf(int kind) {
    for (const TKindRow& r : KindTable())
        if (r.Kind == kind)
            return &r;
    return nullptr;
}

const std::vector<TFileType>& FileTypes() {
    return FileTypeTable();
}

// The marker wins over the extension. Otherwise the path's extension key must equal a row's
// extension exactly, and the first matching row decides.
TOpenAs OpenAsFor(const std::string& path, bool formByMarker) {
    if (formByMarker)
        return TOpenAs::FormDocument;
    const std::string ext = ExtensionKey(path);
    for (const TFileType& t : FileTypeTable())
        if (t.Ext && ext == t.Ext)
            return t.As;
    return TOpenAs::Text;
}

std::vector<WindowKind> KindsClosedByOpening(TOpenAs how) {
    for (const TFileType& t : FileTypeTable()) {
        if (t.As != how || t.Opens == kindNone)
            continue;
        std::vector<WindowKind> kinds{t.Opens};
        if (const TKindRow* own = KindRowOf(t.Opens); own && own->HoldsDeck)
            for (const TKindRow& r : KindTable())
                if (r.DeckFile)
                    kinds.push_back(r.Kind);
        return kinds;
    }
    return {};
}

// With the table above, every kind except kindTextEditor.
std::vector<WindowKind> DeckKinds() {
    std::vector<WindowKind> kinds;
    for (const TKindRow& r : KindTable())
        if (r.HoldsDeck || r.DeckFile)
            kinds.push_back(r.Kind);
    return kinds;
}

// Only the .DCK extension selects the deck editor; any other path, .DEK included, gives the text
// editor.
WindowKind EditorKindFor(const std::string& path) {
    return ExtensionKey(path) == ".DCK" ? kindDeckEditor : kindTextEditor;
}

bool IsDeckFile(const std::string& path) {
    const std::string ext = ExtensionKey(path);
    for (const char* e : DeckExtensions)
        if (ext == e)
            return true;
    return false;
}

bool IsModuleSource(const std::string& path) {
    return ExtensionKey(path) == ".FOR";
}

bool IsEncodedFormDocument(const std::string& path) {
    return ExtensionKey(Unquote(path)) == ".QVX";
}

std::string DefaultExtensionOf(int kind) {
    const TKindRow* r = KindRowOf(kind);
    // An unknown kind, or one whose row has no extension, gives an empty string: kindPlot gives
    // .DVP, kindForm gives "".
    return r ? r->DefaultExt : "";
}

// Open dialog rows come in table order, leaving out the rows that have none: .DEK, .DGM, .QVX,
// .PLT, .LST and .LOG.
std::string OpenFilter() {
    std::vector<const char*> rows;
    for (const TFileType& t : FileTypeTable())
        if (t.OpenFilter)
            rows.push_back(t.OpenFilter);
    return Joined(rows);
}

const std::vector<TSaveRow>& SaveRows() {
    // The lambda runs once, on the first call. Rows with no save filter (.IDX, .DGM, .PLT, .LST,
    // .LOG) are left out, which leaves ten save rows.
    static const std::vector<TSaveRow> rows = [] {
        std::vector<TSaveRow> out;
        for (const TFileType& t : FileTypeTable())
            if (t.SaveFilter)
                out.push_back({t.SaveExt, t.SaveKind, t.SaveFilter});
        return out;
    }();
    return rows;
}

std::string SaveFilter() {
    std::vector<const char*> rows;
    for (const TSaveRow& r : SaveRows())
        rows.push_back(r.Filter);
    return Joined(rows);
}

std::string SaveFilterOf(int kind) {
    for (const TSaveRow& r : SaveRows())
        if (r.Kind == kind)
            return r.Filter;
    return {};
}

// Rows count from 1 in SaveRows order, and 0 means no row's extension matches. A name whose
// extension key is .FOR gives 4, after .DCK, .QVD and .DEK. If ExtensionKey gives an empty key for
// a name without an extension, that name matches the .QVX row's empty extension, row 9.
int SaveRowFor(const std::string& name) {
    const std::string ext = ExtensionKey(name);
    int row = 0;
    for (const TSaveRow& r : SaveRows()) {
        ++row;
        if (ext == r.Ext)
            return row;
    }
    return 0;
}

} // namespace bramoli
