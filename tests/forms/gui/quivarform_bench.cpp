// Times reading the generated 10,000-line form document into a shown form window: the whole ReadDeck
// and the share spent creating the controls. Not a test: run it by hand (QT_QPA_PLATFORM=offscreen)
// and read the figures.
#include "../formbench_gen.h"

#include "appstate.h"
#include "fonts.h"
#include "quivarform.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace bramoli;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TAppState state;
    InstallFontSubstitutes();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::string tmpl = (std::filesystem::temp_directory_path() / "bramoli-bench-XXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());
    const QString path = QString::fromStdString(formbench::GenerateBenchForm(dir));

    auto* form = new TQUIVARForm;
    form->resize(900, 700);
    form->show();
    std::vector<TQUIVARForm::TReadTimes> times;
    std::vector<double> shown;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!form->ReadDeck(path)) {
            std::fprintf(stderr, "the bench document did not read\n");
            return 1;
        }
        QApplication::processEvents(); // the first paint of the shown page
        shown.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        times.push_back(form->LastReadTimes);
    }
    std::size_t controls = 0;
    for (const TElementControls& c : form->Controls()->Elements())
        controls += (c.Label != nullptr) + (c.UnitLabel != nullptr) + (c.Field != nullptr) +
                    (c.List != nullptr) + (c.FileField != nullptr) + (c.Image != nullptr) +
                    (c.Frame != nullptr) + (c.Button != nullptr) + c.Items.size();
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const auto column = [&](double TQUIVARForm::TReadTimes::*field) {
        std::vector<double> v;
        for (const auto& t : times)
            v.push_back(t.*field);
        return median(v);
    };
    const double total = column(&TQUIVARForm::TReadTimes::Total);
    const double build = column(&TQUIVARForm::TReadTimes::Build);
    std::printf("10,000-line form, %zu elements, %zu controls, %zu pages; medians of %d runs\n",
                form->Document().Elements.size(), controls, form->Document().Pages.size(), runs);
    std::printf("ReadDeck total          %8.1f ms\n", total);
    std::printf("  reading the document  %8.1f ms\n", column(&TQUIVARForm::TReadTimes::Reading));
    std::printf("  layout                %8.1f ms\n", column(&TQUIVARForm::TReadTimes::Layout));
    std::printf("  creating the controls %8.1f ms  (%.0f%% of the total)\n", build, 100.0 * build / total);
    std::printf("ReadDeck and first paint %7.1f ms\n", median(shown));
    delete form;
    std::filesystem::remove_all(dir);
    return 0;
}
