#include "filekinds.h"

#include "lib1.h"
#include "paths.h"

namespace bramoli {

namespace {

struct TOpenRow {
    const char* Ext;
    TOpenAs As;
};

// Extensions that open in something other than a text editor. A marker line overrides this table.
constexpr TOpenRow OpenRows[] = {
    {".DCK", TOpenAs::Deck},         {".DEK", TOpenAs::Deck},  {".QVD", TOpenAs::FormDocument},
    {".QVX", TOpenAs::FormDocument}, {".DVP", TOpenAs::Plot},  {".BMP", TOpenAs::Diagram},
    {".DGM", TOpenAs::Diagram},      {".TBL", TOpenAs::Table}, {".PLT", TOpenAs::PlotData},
    {".LST", TOpenAs::Listing},      {".LOG", TOpenAs::Log},
};

constexpr const char* DeckExtensions[] = {".DCK", ".QVD", ".D15", ".D16"};

} // namespace

TOpenAs OpenAsFor(const std::string& path, bool formByMarker) {
    if (formByMarker)
        return TOpenAs::FormDocument;
    const std::string ext = ExtensionKey(path);
    for (const TOpenRow& r : OpenRows)
        if (ext == r.Ext)
            return r.As;
    return TOpenAs::Text;
}

int EditorKindFor(const std::string& path) {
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
    switch (kind) {
    case kindDeckEditor:
    case kindTextEditor:
        return ".DCK";
    case kindFormSource:
        return ".QVD";
    case kindPlot:
        return ".DVP";
    default:
        return {};
    }
}

const std::vector<TSaveRow>& SaveRows() {
    static const std::vector<TSaveRow> rows = {
        {".DCK", kindDeckEditor, "KALMOS files|*.DCK"},
        {".QVD", kindForm, "QUIVAR files|*.QVD"},
        {".DEK", kindDeckEditor, "GANDOR files|*.DEK"},
        {".FOR", kindTextEditor, "FORTRAN files|*.FOR"},
        {".DVP", kindPlot, "DORVANEL Plot files|*.DVP"},
        {".BMP", 0, "Diagram Bitmap files.|*.BMP"},
        {".WMF", 0, "Diagram Meta files|*.WMF"},
        {".TBL", kindTable, "QUIVAR table files|*.TBL"},
        {"", 0, "Encoded QUIVAR file|*.QVX"},
        {".TXT", kindTextEditor, "All files|*"},
    };
    return rows;
}

std::string SaveFilter() {
    std::string out;
    for (const TSaveRow& r : SaveRows()) {
        if (!out.empty())
            out += '|';
        out += r.Filter;
    }
    return out;
}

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
