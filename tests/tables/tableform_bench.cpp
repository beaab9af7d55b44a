// Speed of the table window with a table of 9,999 runs by 50 variables: opening (read and show),
// selecting all, copying and pasting. Run by hand; prints the times.
#include "appstate.h"
#include "qtconv.h"
#include "scriptedplatform.h"
#include "tablecells.h"
#include "tablefile.h"
#include "tableform.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>

using namespace bramoli;

namespace {

// Also processes the events f queued, so the layout and painting it triggers count toward its
// time.
double Seconds(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    QApplication::processEvents();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    // Runs without a display unless another platform is chosen in the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication sets the C locale from the environment on Unix. Putting LC_NUMERIC back to "C"
    // keeps the decimal point a dot in number text.
    std::setlocale(LC_NUMERIC, "C");
    TAppState state;
    ScopedScriptedPlatform platform;
    QTemporaryDir dir;

    constexpr int runs = 9999, variables = 50;
    std::vector<std::string> names;
    for (int c = 1; c <= variables; ++c)
        names.push_back("VAR" + std::to_string(c));
    // A deck beside the table, so opening it finds the deck and shows no missing-deck message.
    const QString deck = dir.filePath("BIG.DCK");
    {
        QFile f(deck);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("CONSTANTS 1\r\nVAR1=1\r\nEND\r\n");
    }
    TTable table = NewTable(ToStd(deck), names, runs);
    // Each value is (r·37 + c·101) mod 9973, divided by 7, minus 300. For run 1 of the first
    // variable that is 37/7 − 300 ≈ −294.71, so the cells hold varied fractions to format.
    for (int c = 0; c < variables; ++c)
        for (int r = 1; r <= runs; ++r)
            table.Variables[static_cast<std::size_t>(c)].Values[static_cast<std::size_t>(r)] =
                (r * 37 + c * 101) % 9973 / 7.0L - 300;
    table.Geometry = {0, 0, 0, 0, 800, 600};
    const QString file = dir.filePath("BIG.TBL");
    if (!WriteTableFile(ToStd(file), table).Ok())
        return 1;

    std::unique_ptr<TTableForm> form;
    const double open = Seconds([&] {
        form = std::make_unique<TTableForm>();
        form->show();
        form->ReadTable(file);
    });
    const double selectAll = Seconds([&] { form->Grid()->selectAll(); });
    const double copy = Seconds([&] { form->CopytoClip(); });
    const qsizetype copied = QApplication::clipboard()->text().size();
    // The paste starts at the first value cell, so the copied text goes back over the cells it
    // came from.
    form->Grid()->SetCurrentCell(1, 1);
    const double paste = Seconds([&] { form->Paste(); });

    std::printf("table of %d runs x %d variables\n", runs, variables);
    std::printf("open (read + show): %.3f s\n", open);
    std::printf("select all:         %.3f s\n", selectAll);
    std::printf("copy:               %.3f s (%lld characters)\n", copy, static_cast<long long>(copied));
    std::printf("paste:              %.3f s (%lld messages)\n", paste,
                static_cast<long long>(platform.Messages().size()));
    for (const QString& m : platform.Messages())
        std::printf("message: %s\n", qPrintable(m));
    std::string text;
    // CopyText alone, over all values (columns 1 to variables, rows 1 to runs), times building the
    // text without the clipboard.
    const double copyText = Seconds([&] { text = CopyText(form->Table(), {1, 1, variables, runs}); });
    std::printf("of the copy, the text of the cells: %.3f s\n", copyText);
    return 0;
}
