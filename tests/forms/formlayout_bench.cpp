// Times reading and laying out a generated 10,000-line form document, with fixed measures and with
// Qt's font metrics. Not a test: run it by hand (QT_QPA_PLATFORM=offscreen) and read the figures.
#include "formbench_gen.h"

#include "fonts.h"
#include "formlayout.h"
#include "formreader.h"
#include "qtmetrics.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

using namespace bramoli;

namespace {

class FixedMetrics : public TTextMetrics {
public:
    int TextWidth(const TFontSlot& f, std::string_view text) const override {
        return static_cast<int>(text.size()) * (f.Size - 4);
    }
    int TextHeight(const TFontSlot& f, std::string_view) const override { return f.Size + 2; }
};

/// The fastest and the median of runs, in milliseconds.
void Time(const char* what, int runs, const std::function<void()>& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s min %8.2f ms   median %8.2f ms   (%d runs)\n", what, ms.front(), ms[ms.size() / 2],
                runs);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutes();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    std::string tmpl = (std::filesystem::temp_directory_path() / "bramoli-bench-XXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());
    const std::string path = formbench::GenerateBenchForm(dir);

    TFormDocument doc;
    ReadResult result;
    Time("read", runs, [&] { result = ReadFormDocument(path, doc, ReadOptions{}); });
    if (result.InputError != 0) {
        std::fprintf(stderr, "reading failed: %s\n",
                     result.Messages.empty() ? "" : result.Messages.front().Text.c_str());
        return 1;
    }
    std::printf("%zu elements on %zu pages, %zu frames hidden at reading\n", doc.Elements.size(),
                doc.Pages.size(), result.InitialChanges.size());

    const FixedMetrics fixed;
    TFormLayout layout;
    Time("layout, fixed metrics", runs, [&] { layout = LayoutForm(doc, result.InitialChanges, fixed, {}); });
    // Each run measures with fresh Qt metrics, as a window does when it lays out a form it just read.
    Time("layout, Qt font metrics", runs, [&] {
        const TQtTextMetrics qt;
        layout = LayoutForm(doc, result.InitialChanges, qt, {});
    });
    std::printf("FormWidth %d, main page scroll range %d\n", layout.FormWidth, layout.ScrollRange.front());

    std::filesystem::remove_all(dir);
    return 0;
}
