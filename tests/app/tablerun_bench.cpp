// Cost of a table run against plain process starts: a table of N runs of a 200-line deck through Run
// Table, whose engine exits at once, beside N starts of the same program with QProcess (start and wait).
// With "parallel": N runs (200) of an engine that sleeps M milliseconds (50) and writes a small PRINT file,
// one at a time and two at a time, with one result collected per run, and the cost of a run beyond the
// engine's own time.
// Not a test; run by hand: tablerun_bench [N] [program] or tablerun_bench parallel [N] [M].
#include "appstate.h"
#include "dftfile.h"
#include "mervol.h"
#include "qtconv.h"
#include "qtplatform.h"
#include "scriptedplatform.h"
#include "settings.h"
#include "tableform.h"
#include "tablemodel.h"
#include "tableresults.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace bramoli;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bramoli::QtPlatform qtPlatform;
    bramoli::SetDefaultPlatform(&qtPlatform);
    std::setlocale(LC_NUMERIC, "C");
    TAppState state;
    ScopedScriptedPlatform platform;
    QTemporaryDir dir;
    const bool parallel = argc > 1 && std::strcmp(argv[1], "parallel") == 0;
    const int first = parallel ? 2 : 1;
    const int runs = argc > first ? std::atoi(argv[first]) : parallel ? 200 : 1000;
    const QString program =
        !parallel && argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/bin/true");
    const int sleepMs = parallel && argc > 3 ? std::atoi(argv[3]) : 50;

    state.ProgramDir = dir.filePath(QStringLiteral("EXE"));
    QDir().mkpath(state.ProgramDir);
    if (!WriteDftFile(ToStd(state.ProgramDir + "/BRAMOLI.DFT"), ShippedDefaults(ToStd(state.ProgramDir)))
             .Ok())
        return 1;
    const QString engine = dir.filePath(QStringLiteral("engine/ZEPHOR.exe"));
    QDir().mkpath(dir.filePath(QStringLiteral("engine")));
    if (parallel) {
        QFile script(engine);
        if (!script.open(QIODevice::WriteOnly))
            return 1;
        // It writes the run's PRINT file too, from which each run's result is collected.
        script.write("#!/bin/sh\nsleep " + QByteArray::number(sleepMs / 1000.0, 'f', 3) +
                     "\nprintf 'TIME X\\n0 1\\n1 2\\n' > \"${1%.TMP}.OUT\"\n");
    } else if (!QFile::copy(program, engine)) {
        return 1;
    }
    QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A deck of 200 lines, five of them the table's constants.
    const QString deck = dir.filePath(QStringLiteral("PLANT.DCK"));
    {
        QByteArray text = "CONSTANTS 5\r\n";
        for (int c = 1; c <= 5; ++c)
            text += "C" + QByteArray::number(c) + " = " + QByteArray::number(c) + "\r\n";
        text += "ASSIGN PLANT.OUT 6\r\n";
        for (int i = 7; i < 200; ++i)
            text += "X" + QByteArray::number(i) + " = C1 * " + QByteArray::number(i) + " + C2  * a line\r\n";
        text += "END\r\n";
        QFile f(deck);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return 1;
    }

    TDORVANELFORM window;
    state.Settings.EngineDir = ToStd(dir.filePath(QStringLiteral("engine")));
    QDir::setCurrent(dir.path());
    auto showTable = [&] {
        TTable table = NewTable(ToStd(deck), {"C1", "C2", "C3", "C4", "C5"}, runs);
        for (std::size_t c = 0; c < table.Variables.size(); ++c)
            for (int r = 1; r <= runs; ++r)
                table.Variables[c].Values[static_cast<std::size_t>(r)] =
                    r * 0.5L + static_cast<long double>(c);
        window.ShowNewTable(std::move(table));
        if (parallel) {
            // One result per run: the maximum of X in the run's PRINT file.
            TResultQuantity x;
            x.Caption = "X max";
            x.File = "PLANT.OUT";
            x.Name = "X";
            x.Reduction = TResultReduction::Maximum;
            if (auto* form = qobject_cast<TTableForm*>(state.TableForm.data()))
                form->SetResultQuantities({x});
        }
    };

    // Milliseconds of `runs` plain starts of the engine, each waited for.
    const auto startPlain = [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < runs; ++i) {
            QProcess p;
            p.start(engine, {dir.filePath(QStringLiteral("PLANT1.TMP")), QStringLiteral("/N")});
            p.waitForFinished(-1);
        }
        return t.elapsed();
    };
    // Whether every table run's last run had its result collected.
    bool allCollected = true;
    // Milliseconds of Run Table with `count` engines at once, on a table just shown.
    const auto runTable = [&](int count) {
        state.RunSettings.ParallelRuns = count;
        showTable();
        QElapsedTimer t;
        t.start();
        window.RunTable1Click();
        const qint64 elapsed = t.elapsed();
        if (auto* form = qobject_cast<TTableForm*>(state.TableForm.data()); parallel && form) {
            const TResultCell* last = form->Results().Cell(runs, 0);
            allCollected = allCollected && last && last->Value == 2.0;
        }
        return elapsed;
    };

    if (parallel) {
        // Plain starts of the engine, one at a time and two at a time, alternating, twice each.
        qint64 plainStarts = 0, one = 0, two = 0;
        for (int half = 0; half < 2; ++half) {
            plainStarts += startPlain();
            for (int count : {1, 2})
                (count == 1 ? one : two) += runTable(count);
        }
        if (!platform.Messages().isEmpty()) {
            std::printf("unexpected message: %s\n", qPrintable(platform.Messages().first()));
            return 1;
        }
        if (!allCollected) {
            std::printf("the runs' results were not collected\n");
            return 1;
        }
        std::printf("%d runs of an engine that sleeps %d ms (each way twice)\n", runs, sleepMs);
        std::printf("  plain starts:  %lld ms\n", static_cast<long long>(plainStarts));
        std::printf("  one at a time: %lld ms, %.2f ms per run more than a plain start\n",
                    static_cast<long long>(one), static_cast<double>(one - plainStarts) / (2.0 * runs));
        std::printf("  two at a time: %lld ms\n", static_cast<long long>(two));
        std::printf("  ratio: %.2f\n", one > 0 ? static_cast<double>(two) / static_cast<double>(one) : 0.0);
        return 0;
    }

    // Alternating halves, so that a change in the machine's load hits both ways alike.
    qint64 plain = 0;
    qint64 table = 0;
    for (int half = 0; half < 2; ++half) {
        plain += startPlain();
        table += runTable(1);
    }
    if (!platform.Messages().isEmpty()) {
        std::printf("unexpected message: %s\n", qPrintable(platform.Messages().first()));
        return 1;
    }
    if (!QDir(dir.path()).entryList({QStringLiteral("*.TMP")}, QDir::Files).isEmpty()) {
        std::printf("run decks were left behind\n");
        return 1;
    }

    std::printf("%d runs of %s (each way twice)\n", runs, qPrintable(program));
    std::printf("  QProcess start + waitForFinished: %lld ms (%.2f ms per run)\n",
                static_cast<long long>(plain), static_cast<double>(plain) / (2.0 * runs));
    std::printf("  Run Table (run decks included):   %lld ms (%.2f ms per run)\n",
                static_cast<long long>(table), static_cast<double>(table) / (2.0 * runs));
    std::printf("  ratio: %.2f\n", plain > 0 ? static_cast<double>(table) / static_cast<double>(plain) : 0.0);
    return 0;
}
