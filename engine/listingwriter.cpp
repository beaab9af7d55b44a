/*
 * Builds a whole listing as one string from a RunReport. It writes the deck lines, numbered, each
 * followed by its own diagnostics, then the messages that have no line. After that come tables of
 * constants and equations, the simulated time span, the files, and a summary that repeats every
 * error. The diagnostics are read without a null check; the deck and program parts are written
 * only when their pointers are set.
 */
#include "listingwriter.h"

#include "textutil.h"

#include <algorithm>
#include <cstdio>

namespace zephor {

namespace {

constexpr const char* kEol = "\r\n";

// Pad and Right never cut: a text already as wide as the column comes back unchanged and pushes
// what follows to the right.
std::string Pad(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string Right(const std::string& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

void AddDiagnostic(std::string& out, const Diagnostic& d) {
    out += "       *** ";
    out += Diagnostics::Format(d);
    out += kEol;
}

std::string Plural(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

} // namespace

std::string ListingWriter::Build(const RunReport& r) {
    std::string out;
    out += "ZEPHOR demo simulation engine - listing";
    out += kEol;
    out += "Deck: " + r.deckPath + kEol + kEol;

    const auto& items = r.diagnostics->Items();
    // Messages sorted by line keep the order in which they were found within a line.
    std::vector<const Diagnostic*> byLine;
    for (const Diagnostic& d : items)
        if (d.line > 0)
            byLine.push_back(&d);
    // A stable sort keeps messages of the same line in the order they were found.
    std::stable_sort(byLine.begin(), byLine.end(),
                     [](const Diagnostic* a, const Diagnostic* b) { return a->line < b->line; });
    std::size_t next = 0;
    if (r.deck) {
        char number[16];
        for (std::size_t i = 0; i < r.deck->LineCount(); ++i) {
            const int line = static_cast<int>(i + 1);
            std::snprintf(number, sizeof number, "%5d  ", line);
            out += number;
            out += r.deck->Line(i);
            out += kEol;
            // Messages for a line come right after its text; since byLine is sorted, <= also picks
            // up any earlier line's message still waiting.
            while (next < byLine.size() && byLine[next]->line <= line)
                AddDiagnostic(out, *byLine[next++]);
        }
    }
    // This catches messages whose line lies past the deck's last line, and all of them when no
    // deck is set.
    while (next < byLine.size())
        AddDiagnostic(out, *byLine[next++]);
    bool general = false;
    for (const Diagnostic& d : items) {
        if (d.line == 0) {
            // One blank line goes before the first message without a line.
            if (!general)
                out += kEol;
            general = true;
            AddDiagnostic(out, d);
        }
    }

    if (r.program) {
        const Program& p = *r.program;
        // The name column is at least 20 wide and two wider than the longest name, so a name never
        // touches its value.
        std::size_t nameWidth = 20;
        for (const Symbol& s : p.symbols)
            nameWidth = std::max(nameWidth, s.name.size() + 2);
        // Counting starts after slot 0, which is TIME.
        const std::size_t constants = static_cast<std::size_t>(std::count_if(
            p.symbols.begin() + 1, p.symbols.end(), [](const Symbol& s) { return s.constant; }));
        if (constants > 0) {
            out += kEol;
            out += "Constants";
            out += kEol;
            out += "   Line  " + Pad("Name", nameWidth) + "Value" + kEol;
            for (std::size_t slot = 1; slot < p.symbols.size(); ++slot) {
                const Symbol& s = p.symbols[slot];
                if (s.constant)
                    out += Right(std::to_string(s.line), 7) + "  " + Pad(s.name, nameWidth) +
                           ShortReal(p.values[slot]) + kEol;
            }
        }
        if (!p.equations.empty()) {
            out += kEol;
            // Values are shown only after at least one step and only when lastValues has one entry
            // per slot; lastValues[0] is the TIME of that step.
            const bool values = r.stepsDone > 0 && r.lastValues.size() == p.symbols.size();
            out += values ? "Equations (values of the last step, TIME = " + ShortReal(r.lastValues[0]) + ")"
                          : std::string("Equations");
            out += kEol;
            out += "   Line  " + Pad("Name", nameWidth) + (values ? "Value" : "") + kEol;
            for (const CodePiece& eq : p.equations) {
                out += Right(std::to_string(eq.line), 7) + "  " + Pad(p.symbols[eq.slot].name, nameWidth);
                if (values)
                    out += ShortReal(r.lastValues[eq.slot]);
                out += kEol;
            }
        }
        out += kEol;
        out += "Simulation";
        out += kEol;
        // This gives, for example, "3 of 10 steps computed".
        out += "  TIME from " + ShortReal(p.start) + " to " + ShortReal(p.stop) + ", step " +
               ShortReal(p.step) + ": " + std::to_string(r.stepsDone) + " of " + Plural(p.steps, "step") +
               " computed";
        if (!r.simulated)
            out += " (not run because of errors)";
        out += kEol;
    }
    if (!r.inputs.empty() || !r.outputs.empty()) {
        out += kEol;
        out += "Files";
        out += kEol;
        // Input files are listed before output files.
        for (const auto* list : {&r.inputs, &r.outputs})
            for (const FileNote& f : *list)
                out += "  " + Pad(f.kind, 12) + f.path + "  (" + f.detail + ")" + kEol;
    }

    const Diagnostics& diag = *r.diagnostics;
    out += kEol;
    out += "Summary: ";
    if (r.deck)
        out += Plural(r.deck->LineCount(), "line") + " read, ";
    if (r.program) {
        const Program& p = *r.program;
        const std::size_t constants = static_cast<std::size_t>(std::count_if(
            p.symbols.begin() + 1, p.symbols.end(), [](const Symbol& s) { return s.constant; }));
        out += Plural(constants, "constant") + ", " + Plural(p.equations.size(), "equation") + ", " +
               Plural(r.stepsDone, "step") + ", ";
    }
    out += Plural(diag.ErrorCount(), "error") + ", " + Plural(diag.WarningCount(), "warning");
    out += kEol;
    if (diag.HasErrors()) {
        out += kEol;
        out += "Errors";
        out += kEol;
        for (const Diagnostic& d : items)
            if (d.severity == Severity::Error)
                out += "  " + Diagnostics::Format(d) + kEol;
    }
    // Dropped is reported even when there are no errors.
    if (diag.Dropped() > 0)
        out += "  (" + Plural(diag.Dropped(), "further message") + " not shown)" + kEol;
    return out;
}

} // namespace zephor
