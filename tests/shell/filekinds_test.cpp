/*
 * These tests pin down how a path is classified. They cover the opening chosen from a path's
 * extension and an optional marker, which paths count as deck or module files, the editor kind and
 * save-dialog row a name maps to, and the open and save filter texts with their default
 * extensions. They also fix which window kinds each opening closes. Across these cases, extensions
 * are matched without regard to case, taken only from the file-name part, and decided by their
 * first four characters with the dot.
 */
#include "filekinds.h"

#include <gtest/gtest.h>

using namespace bramoli;

TEST(FileKinds, openingByExtensionAndMarker) {
    const struct {
        const char* Path;
        bool Marker;
        TOpenAs Want;
    } cases[] = {
        {"/d/RUN.DCK", false, TOpenAs::Deck},           {"/d/run.dek", false, TOpenAs::Deck},
        {"/d/RUN.DCK", true, TOpenAs::FormDocument}, // the marker wins over the extension
        {"/d/notes.txt", true, TOpenAs::FormDocument},  {"/d/plant.qvd", false, TOpenAs::FormDocument},
        {"/d/PLANT.QVX", false, TOpenAs::FormDocument}, {"/d/RUN.DVP", false, TOpenAs::Plot},
        {"/d/RUN.bmp", false, TOpenAs::Diagram},        {"/d/RUN.DGM", false, TOpenAs::Diagram},
        {"/d/RUN.TBL", false, TOpenAs::Table},          {"/d/RUN.PLT", false, TOpenAs::PlotData},
        {"/d/RUN.LST", false, TOpenAs::Listing},        {"/d/RUN.log", false, TOpenAs::Log},
        {"/d/MODEL.FOR", false, TOpenAs::Text},         {"/d/RUN.WMF", false, TOpenAs::Text},
        {"/d/RUN.O01", false, TOpenAs::Text},           {"/d/README", false, TOpenAs::Text},
        {"/d.dck/README", false, TOpenAs::Text}, // a dot in a directory is no extension
        {"/d/RUN.DCKX", false, TOpenAs::Deck},   // four characters decide, dot included
    };
    // The path and marker are streamed into the failure message, so a failing row can be told
    // apart from the rest of the table.
    for (const auto& c : cases)
        EXPECT_EQ(OpenAsFor(c.Path, c.Marker), c.Want) << c.Path << (c.Marker ? " marked" : "");
}

TEST(FileKinds, menuExtensionsAndEditorKinds) {
    // .D15 and .d16 count as deck files but .D17 does not; .qvd counts while .QVX does not.
    for (const char* deck : {"/d/a.DCK", "/d/a.qvd", "/d/a.D15", "/d/a.d16", "/d/a.dckx"})
        EXPECT_TRUE(IsDeckFile(deck)) << deck;
    for (const char* other : {"/d/a.DEK", "/d/a.D17", "/d/a.FOR", "/d/a", "/d.dck/a", "/d/a.QVX"})
        EXPECT_FALSE(IsDeckFile(other)) << other;
    EXPECT_TRUE(IsModuleSource("/d/model.for"));
    EXPECT_FALSE(IsModuleSource("/d/model.f"));
    // Only .dck maps to the deck editor; .dek and names without an extension fall back to the text
    // editor.
    EXPECT_EQ(EditorKindFor("/d/run.dck"), kindDeckEditor);
    EXPECT_EQ(EditorKindFor("/d/run.dek"), kindTextEditor);
    EXPECT_EQ(EditorKindFor("/d/NoName1"), kindTextEditor);
}

// A .qvx directory does not make the file inside it encoded, because only the last path component
// is looked at.
TEST(FileKinds, encodedFormDocumentsByTheFileNamePartsWholeExtension) {
    EXPECT_TRUE(IsEncodedFormDocument("/d/PLANT.QVX"));
    EXPECT_TRUE(IsEncodedFormDocument("/d/plant.qvx"));
    EXPECT_TRUE(IsEncodedFormDocument("plant.Qvx"));
    EXPECT_FALSE(IsEncodedFormDocument("/d/x.qvx/plant.qvd"));
    EXPECT_FALSE(IsEncodedFormDocument("/d/x.qvx/plant"));
    EXPECT_TRUE(IsEncodedFormDocument("/d/plant.qvxz")); // extensions count with 4 characters
    EXPECT_FALSE(IsEncodedFormDocument("/d/plant.qvd"));
}

TEST(FileKinds, saveRowsGiveFilterIndexDefaultExtensionAndKind) {
    EXPECT_EQ(SaveFilter(), "KALMOS files|*.DCK|QUIVAR files|*.QVD|GANDOR files|*.DEK|FORTRAN files|*.FOR|"
                            "DORVANEL Plot files|*.DVP|Diagram Bitmap files.|*.BMP|Diagram Meta files|*.WMF|"
                            "QUIVAR table files|*.TBL|Encoded QUIVAR file|*.QVX|All files|*");
    // Each case gives a name, its expected 1-based row in SaveRows(), and that row's kind. Row 0
    // means no row matches, as for .O01 and .QVX. Empty and extensionless names land on row 9 and
    // .txt on row 10.
    const struct {
        const char* Name;
        int Row;
        int Kind;
    } cases[] = {
        {"/d/RUN.DCK", 1, kindDeckEditor},
        {"/d/p.qvd", 2, kindForm},
        {"/d/g.DEK", 3, kindDeckEditor},
        {"/d/m.for", 4, kindTextEditor},
        {"/d/p.DVP", 5, kindPlot},
        {"/d/p.BMP", 6, 0},
        {"/d/p.WMF", 7, 0},
        {"/d/t.TBL", 8, kindTable},
        {"/d/README", 9, 0},
        {"", 9, 0},
        {"/d/n.txt", 10, kindTextEditor},
        {"/d/RUN.O01", 0, 0},
        {"/d/p.QVX", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveRowFor(c.Name), c.Row) << c.Name;
        // The kind is checked only for rows above 0, since row 0 minus one would wrap around as a
        // size_t index.
        if (c.Row > 0) {
            EXPECT_EQ(SaveRows()[static_cast<std::size_t>(c.Row - 1)].Kind, c.Kind) << c.Name;
        }
    }
    EXPECT_EQ(DefaultExtensionOf(kindDeckEditor), ".DCK");
    // The text editor also defaults to .DCK, while the listing view has no default extension at
    // all.
    EXPECT_EQ(DefaultExtensionOf(kindTextEditor), ".DCK");
    EXPECT_EQ(DefaultExtensionOf(kindFormSource), ".QVD");
    EXPECT_EQ(DefaultExtensionOf(kindPlot), ".DVP");
    EXPECT_EQ(DefaultExtensionOf(kindListingView), "");
}

TEST(FileKinds, openFilterAndTheKindsAnOpeningCloses) {
    EXPECT_EQ(OpenFilter(), "KALMOS files|*.DCK|QUIVAR files|*.QVD|Index files|*.IDX|FORTRAN files|*.FOR|"
                            "DORVANEL Plot files|*.DVP|Diagram Bitmap files|*.BMP|Diagram Meta files|*.WMF|"
                            "DORVANEL table files|*.TBL|All files|*");
    EXPECT_EQ(SaveFilterOf(kindPlot), "DORVANEL Plot files|*.DVP");
    EXPECT_EQ(DefaultExtensionOf(kindTable), ".TBL");
    // These are the window kinds that come from a deck's files. A deck or form opening closes its
    // own kind first and then these six. Vector equality depends on order, so that order is part
    // of what is tested.
    const std::vector<WindowKind> deckFiles{kindListingView, kindLogView,    kindPlot,
                                            kindTable,       kindOutputView, kindDiagram};
    auto with = [&](WindowKind own) {
        std::vector<WindowKind> kinds{own};
        kinds.insert(kinds.end(), deckFiles.begin(), deckFiles.end());
        return kinds;
    };
    EXPECT_EQ(KindsClosedByOpening(TOpenAs::Deck), with(kindDeckEditor));
    EXPECT_EQ(KindsClosedByOpening(TOpenAs::FormDocument), with(kindForm));
    EXPECT_EQ(KindsClosedByOpening(TOpenAs::Table), std::vector<WindowKind>{kindTable});
    EXPECT_EQ(KindsClosedByOpening(TOpenAs::PlotData), std::vector<WindowKind>{kindPlot});
    EXPECT_EQ(KindsClosedByOpening(TOpenAs::Listing), std::vector<WindowKind>{kindListingView});
    EXPECT_EQ(KindsClosedByOpening(TOpenAs::Log), std::vector<WindowKind>{kindLogView});
    EXPECT_EQ(KindsClosedByOpening(TOpenAs::Diagram), std::vector<WindowKind>{kindDiagram});
    // Plot and Text openings close no windows.
    EXPECT_TRUE(KindsClosedByOpening(TOpenAs::Plot).empty());
    EXPECT_TRUE(KindsClosedByOpening(TOpenAs::Text).empty());
    // Every kind within 100 of the form window's closes with it; the next kind does not.
    EXPECT_TRUE(SameKindFamily(kindFormSource, kindForm));
    EXPECT_FALSE(SameKindFamily(kindLogView, kindListingView));
    // KindRowOf must return the address of the row inside Kinds() itself, and nullptr for
    // kindNone.
    for (const TKindRow& r : Kinds())
        EXPECT_EQ(KindRowOf(r.Kind), &r);
    EXPECT_EQ(KindRowOf(kindNone), nullptr);
}
