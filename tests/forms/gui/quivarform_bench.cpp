// Times the generated 10,000-line form document (2,000 inputs on 10 tab windows) in a shown form window:
// 1. ReadDeck into a window without a Source page and the first paint of its first page, with the
//    share spent creating controls;
// 2. each tab window shown for the first time and again;
// 3. a window opened for editing as the main window opens it (Source page, reading, editor), the switch
//    to the first tab window, and the switch from the Source page back to the form.
// Not a test: run it by hand and read the figures. QT_QPA_PLATFORM=offscreen unless set; for the cost
// of an accessibility client, run it under a display with QT_ACCESSIBILITY=1 and an AT-SPI bus.
#include "../formbench_gen.h"

#include "appstate.h"
#include "fonts.h"
#include "quivarform.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace bramoli;

namespace {

double MsOf(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    QApplication::processEvents(); // the paint of what the step shows
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::size_t ControlCount(const TQUIVARForm& form) {
    std::size_t controls = 0;
    for (const TElementControls& c : form.Controls()->Elements())
        controls += (c.Label != nullptr) + (c.UnitLabel != nullptr) + (c.Field != nullptr) +
                    (c.List != nullptr) + (c.FileField != nullptr) + (c.Image != nullptr) +
                    (c.Frame != nullptr) + (c.Button != nullptr) + c.Items.size();
    return controls;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TAppState state;
    InstallFontSubstitutes();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // "editing" as the second argument: only part 3, so no work of the earlier parts (an accessibility
    // client's questions about them) is in its figures.
    const bool editingOnly = argc > 2 && std::string(argv[2]) == "editing";
    std::printf("platform %s, accessibility %s\n", qPrintable(QApplication::platformName()),
                QAccessible::isActive() ? "active" : "inactive");

    std::string tmpl = (std::filesystem::temp_directory_path() / "bramoli-bench-XXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());
    const QString path = QString::fromStdString(formbench::GenerateBenchForm(dir));

    // 1. Reading and the first page.
    TQUIVARForm* form = nullptr;
    if (!editingOnly) {
        form = new TQUIVARForm;
        form->resize(900, 700);
        form->show();
        std::vector<TQUIVARForm::TReadTimes> times;
        std::vector<double> shown;
        for (int i = 0; i < runs; ++i) {
            bool read = false;
            shown.push_back(MsOf([&] { read = form->ReadDeck(path); }));
            if (!read) {
                std::fprintf(stderr, "the bench document did not read\n");
                return 1;
            }
            times.push_back(form->LastReadTimes);
        }
        const auto column = [&](double TQUIVARForm::TReadTimes::*field) {
            std::vector<double> v;
            for (const auto& t : times)
                v.push_back(t.*field);
            return Median(v);
        };
        const double total = column(&TQUIVARForm::TReadTimes::Total);
        const double build = column(&TQUIVARForm::TReadTimes::Build);
        std::printf("10,000-line form, %zu elements, %zu pages; medians of %d runs\n",
                    form->Document().Elements.size(), form->Document().Pages.size(), runs);
        std::printf("ReadDeck total          %8.1f ms\n", total);
        std::printf("  reading the document  %8.1f ms\n", column(&TQUIVARForm::TReadTimes::Reading));
        std::printf("  layout                %8.1f ms\n", column(&TQUIVARForm::TReadTimes::Layout));
        std::printf("  creating the controls %8.1f ms  (%.0f%% of the total; %zu controls)\n", build,
                    100.0 * build / total, ControlCount(*form));
        std::printf("ReadDeck and first paint %7.1f ms\n", Median(shown));

        // 2. The tab windows.
        std::vector<double> first, again;
        for (int t = 1; t < form->TabCount(); ++t)
            first.push_back(MsOf([&] { form->SelectTab(t); }));
        const double firstWithPaint = first.empty() ? 0 : first.front();
        for (int t = 1; t < form->TabCount(); ++t)
            again.push_back(MsOf([&] { form->SelectTab(t); }));
        std::printf("ReadDeck, first paint and the first tab window shown %7.1f ms\n",
                    Median(shown) + firstWithPaint);
        std::printf("a tab window shown first: median %.1f ms, slowest %.1f ms; again: median %.1f ms\n",
                    Median(first), first.empty() ? 0 : *std::max_element(first.begin(), first.end()),
                    Median(again));
        std::printf("controls after every page was shown: %zu\n", ControlCount(*form));
        delete form;
    }

    // 3. Opened for editing.
    std::vector<double> open, toTab, back;
    for (int i = 0; i < runs; ++i) {
        form = new TQUIVARForm;
        form->resize(900, 700);
        open.push_back(MsOf([&] {
            form->ClearTabs();
            form->EditingMode = true;
            form->SourceShown = true;
            form->AddSourceTab();
            form->ReadDeck(path);
            form->LoadEditor(path);
            form->SelectTab(0);
            form->show();
        }));
        toTab.push_back(MsOf([&] { form->SelectTab(2); }));
        form->SelectTab(0);
        QApplication::processEvents();
        // Leaving the Source page writes its text and reads the form from it again.
        back.push_back(MsOf([&] { form->SelectTab(2); }));
        form->ClearModify();
        AppState().DeckSaved = true;
        delete form;
    }
    std::printf("opened for editing (Source page shown): %.1f ms; to the first tab window: %.1f ms; "
                "Source page back to the form: %.1f ms (medians of %d)\n",
                Median(open), Median(toTab), Median(back), runs);
    std::filesystem::remove_all(dir);
    return 0;
}
