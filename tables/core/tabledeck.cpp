#include "tabledeck.h"

#include "deckconstants.h"
#include "decklines.h"
#include "paths.h"
#include "textio.h"

#include <algorithm>

namespace bramoli {

namespace {

/// Names and value texts in run decks are cut to this many characters.
constexpr std::size_t DeckTextMax = 20;

/// The variable whose "NAME=value" the line ends up as, -1 for none. Each variable in column order is
/// checked against the line as the earlier ones left it: the text before its first "=" (not the
/// first character), trimmed, must equal the name. A replaced line is the name, "=" and the value, so
/// for the later variables only its part up to "=" matters. Like every deck rule, this one looks at
/// the first 255 characters of a line only.
int ReplacingVariable(const std::string& line, const std::vector<std::string>& names) {
    int chosen = -1;
    std::string current = ShortStr(line);
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (current.find(names[k]) == std::string::npos)
            continue;
        const auto eq = current.find('=');
        if (eq == std::string::npos || eq == 0 || TrimmedBoth(current.substr(0, eq)) != names[k])
            continue;
        chosen = static_cast<int>(k);
        current = names[k] + "=";
    }
    return chosen;
}

/// The run decks of one deck before the run is known: the upper-cased deck in pieces, with the lines
/// that no run changes joined into long texts between the places each run fills in. Writing a run deck
/// then appends a few dozen pieces rather than every line.
class RunDeckTemplate {
public:
    RunDeckTemplate(std::string_view content, const std::string& stem, const std::vector<std::string>& names)
        : Names(names) {
        std::string upper;
        ForEachLine(content, [&](std::string_view text) {
            upper = UpperCase(std::string(text));
            if (const auto at = RunNumberPosition(upper, stem); at != std::string::npos) {
                AddAssignment(upper, at);
                return;
            }
            const int k = ReplacingVariable(upper, Names);
            if (k >= 0) {
                Pieces.push_back({Piece::Statement, {}, 0, k});
            } else {
                AddText(upper);
                AddText("\r\n");
            }
        });
    }

    /// Appends the run deck of the run (its number as text) with the variables' value texts to out.
    void Fill(std::string& out, const std::string& number, const std::vector<std::string>& values) const {
        for (const Piece& p : Pieces) {
            switch (p.What) {
            case Piece::Literal:
                out += p.Text;
                break;
            case Piece::RunNumber:
                out += number;
                break;
            case Piece::Statement:
                AppendStatement(out, p.Variable, values);
                break;
            case Piece::Assignment: {
                std::string line = p.Text;
                line.insert(p.At, number);
                const int k = ReplacingVariable(line, Names);
                if (k >= 0)
                    AppendStatement(out, k, values);
                else
                    out += line + "\r\n";
                break;
            }
            }
        }
    }

private:
    struct Piece {
        enum Kind { Literal, RunNumber, Statement, Assignment } What;
        std::string Text;   ///< Literal: the text; Assignment: the line without its run number
        std::size_t At = 0; ///< Assignment: where the run number goes
        int Variable = -1;  ///< Statement: the variable
    };

    void AddText(std::string_view text) {
        if (Pieces.empty() || Pieces.back().What != Piece::Literal)
            Pieces.push_back({Piece::Literal, {}, 0, -1});
        Pieces.back().Text += text;
    }

    /// An assignment line whose run number goes at position at.
    void AddAssignment(const std::string& line, std::size_t at) {
        // A run number before the "=" is part of the name a statement would have, so only then does
        // the line need a look in every run; otherwise the number never changes what it becomes.
        const auto eq = line.find('=');
        if (eq != std::string::npos && at < eq) {
            Pieces.push_back({Piece::Assignment, line, at, -1});
            return;
        }
        const int k = ReplacingVariable(line, Names);
        if (k >= 0) {
            Pieces.push_back({Piece::Statement, {}, 0, k});
            return;
        }
        AddText(std::string_view(line).substr(0, at));
        Pieces.push_back({Piece::RunNumber, {}, 0, -1});
        AddText(std::string_view(line).substr(at));
        AddText("\r\n");
    }

    void AppendStatement(std::string& out, int k, const std::vector<std::string>& values) const {
        const auto i = static_cast<std::size_t>(k);
        out += Names[i];
        out += '=';
        out += values[i];
        out += "\r\n";
    }

    const std::vector<std::string>& Names;
    std::vector<Piece> Pieces;
};

} // namespace

std::size_t RunNumberPosition(const std::string& upperLine, const std::string& stem) {
    if (upperLine.compare(0, 3, "ASS") != 0)
        return std::string::npos;
    // Only the first occurrence of the stem within the recognised part counts, and only past the
    // keyword's first characters.
    const auto at = ShortStr(upperLine).find(stem + ".");
    return at != std::string::npos && at >= 4 ? at + stem.size() : std::string::npos;
}

std::string RunDeckName(const std::string& deck, int run) {
    const std::string stem = UpToFirstDot(deck);
    const std::size_t nameStart = FileNameStart(stem);
    return stem.substr(0, nameStart) + UpperCase(stem.substr(nameStart)) + std::to_string(run) + ".TMP";
}

std::string RunDeckValueText(const TTableVariable& variable, Real value) {
    return FormatReal(DeckFormat(variable), value).substr(0, DeckTextMax);
}

std::string DeckStem(const std::string& deck) {
    return UpperCase(UpToLastDot(FileNamePart(deck)));
}

namespace {

/// The run decks beside the deck or, with a directory, in it; their names are stored in storeIn when
/// given.
TRunDeckResult WriteRunDecks(const TTable& table, const std::string* directory, TTable* storeIn) {
    TRunDeckResult result;
    const std::string& deck = table.DeckName.Text;
    if (table.RunCount < 1)
        return result;
    const auto runDeckName = [&](int run) {
        const std::string name = RunDeckName(deck, run);
        return directory ? JoinPath(*directory, FileNamePart(name)) : name;
    };
    std::string content, error;
    if (!ReadWholeFile(ResolveCase(deck), content, error)) {
        result.Message = error + "; no run deck was written.";
        return result;
    }

    std::vector<std::string> names;
    names.reserve(table.Variables.size());
    for (const TTableVariable& v : table.Variables)
        names.push_back(TrimmedBoth(v.Name).substr(0, DeckTextMax));
    const RunDeckTemplate runDeck(content, DeckStem(deck), names);

    std::vector<std::string> values(table.Variables.size());
    std::string out;
    out.reserve(content.size() + content.size() / 8 + 64);
    for (int run = 1; run <= table.RunCount; ++run) {
        const auto r = static_cast<std::size_t>(run);
        for (std::size_t k = 0; k < table.Variables.size(); ++k) {
            const TTableVariable& v = table.Variables[k];
            const Real x = r < v.Values.size() ? v.Values[r] : TableEnterValue;
            if (!(x < TableUndefinedFrom)) { // a NaN read from a file is no value either
                result.Message = SubstituteIntegers(TableUndefinedTemplate, {static_cast<int>(k) + 1, run});
                return result;
            }
            values[k] = RunDeckValueText(v, x);
        }
        const std::string name = runDeckName(run);
        // The table file keeps 96 characters of the name; the run itself uses the whole name.
        if (storeIn && r - 1 < storeIn->RunDeckNames.size())
            storeIn->RunDeckNames[r - 1].Text = name.substr(0, TableRunDeckNameMax);

        out.clear();
        runDeck.Fill(out, std::to_string(run), values);
        if (!WriteScratchFileAtomically(name, out, error)) {
            result.Message = "Error writing table file " + name;
            result.Reason = error;
            return result;
        }
        result.Written.push_back(name);
    }
    return result;
}

} // namespace

TRunDeckResult WriteTableDeck(TTable& table) {
    return WriteRunDecks(table, nullptr, &table);
}

TRunDeckResult WriteTableDeckInto(const TTable& table, const std::string& directory) {
    return WriteRunDecks(table, &directory, nullptr);
}

std::vector<std::string> FilesSharedByRuns(const std::vector<std::string>& runDecks) {
    if (runDecks.size() < 2)
        return {};
    std::vector<std::string> files[2];
    for (int r = 0; r < 2; ++r) {
        std::vector<std::string> lines;
        int error = 0;
        if (!ReadFileLines(runDecks[static_cast<std::size_t>(r)], lines, error))
            return {};
        files[r] = PrintFilesOf(lines, runDecks[static_cast<std::size_t>(r)]);
    }
    std::vector<std::string> shared;
    for (const std::string& f : files[0])
        if (std::find(files[1].begin(), files[1].end(), f) != files[1].end())
            shared.push_back(f);
    return shared;
}

} // namespace bramoli
