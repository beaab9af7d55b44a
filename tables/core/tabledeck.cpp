#include "tabledeck.h"

#include "deckconstants.h"
#include "paths.h"
#include "textio.h"

namespace bramoli {

namespace {

/// Names and value texts in run decks are cut to this many characters.
constexpr std::size_t DeckTextMax = 20;

/// One line of the deck, prepared once for all runs.
struct DeckLine {
    std::string Upper;
    /// An assignment line naming a file after the deck: where the run number goes (right after the
    /// stem); npos for every other line.
    std::size_t RunNumberAt = std::string::npos;
    /// The variable whose statement replaces the line, -1 for none (only for lines without a run
    /// number, whose text is the same in every run).
    int Variable = -1;
};

/// The variable whose "NAME=value" the line ends up as, -1 for none. Each variable in column order is
/// checked against the line as the earlier ones left it: the text before its first "=" (not the
/// first character), trimmed, must equal the name. A replaced line is the name, "=" and the value, so
/// for the later variables only its part up to "=" matters.
int ReplacingVariable(const std::string& line, const std::vector<std::string>& names) {
    int chosen = -1;
    std::string current = line;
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

std::vector<DeckLine> PrepareDeck(const std::string& content, const std::string& stem,
                                  const std::vector<std::string>& names) {
    std::vector<DeckLine> lines;
    const std::string stemDot = stem + ".";
    ForEachLine(content, [&](std::string_view text) {
        DeckLine& l = lines.emplace_back();
        l.Upper = UpperCase(std::string(text));
        if (l.Upper.compare(0, 3, "ASS") == 0) {
            // Only the first occurrence counts, and only past the keyword's first characters.
            const auto at = l.Upper.find(stemDot);
            if (at != std::string::npos && at >= 4) {
                l.RunNumberAt = at + stem.size();
                return;
            }
        }
        l.Variable = ReplacingVariable(l.Upper, names);
    });
    return lines;
}

void AppendStatement(std::string& out, const std::string& name, const std::string& value) {
    out += name;
    out += '=';
    out += value;
}

} // namespace

std::string RunDeckName(const std::string& deck, int run) {
    const std::string stem = UpToFirstDot(deck);
    const std::size_t nameStart = FileNameStart(stem);
    return stem.substr(0, nameStart) + UpperCase(stem.substr(nameStart)) + std::to_string(run) + ".TMP";
}

std::string DeckStem(const std::string& deck) { return UpperCase(UpToLastDot(FileNamePart(deck))); }

TRunDeckResult WriteTableDeck(TTable& table) {
    TRunDeckResult result;
    const std::string& deck = table.DeckName.Text;
    if (table.RunCount < 1)
        return result;
    // The longest name is the last run's; a name the table file cannot hold is refused, not cut.
    const std::string longest = RunDeckName(deck, table.RunCount);
    if (longest.size() > TableRunDeckNameMax) {
        result.Message = "The run deck name " + longest + " is longer than the " +
                         std::to_string(TableRunDeckNameMax) +
                         " characters a table file can hold; no run deck was written.";
        return result;
    }
    std::string content, error;
    if (!ReadWholeFile(ResolveCase(deck), content, error)) {
        result.Message = error + "; no run deck was written.";
        return result;
    }

    std::vector<std::string> names;
    names.reserve(table.Variables.size());
    for (const TTableVariable& v : table.Variables)
        names.push_back(TrimmedBoth(v.Name).substr(0, DeckTextMax));
    const std::vector<DeckLine> lines = PrepareDeck(content, DeckStem(deck), names);

    std::vector<std::string> values(table.Variables.size());
    std::string out, scratch;
    out.reserve(content.size() + content.size() / 8 + 64);
    for (int run = 1; run <= table.RunCount; ++run) {
        const auto r = static_cast<std::size_t>(run);
        for (std::size_t k = 0; k < table.Variables.size(); ++k) {
            const TTableVariable& v = table.Variables[k];
            const Real x = r < v.Values.size() ? v.Values[r] : TableEnterValue;
            if (x >= TableUndefinedFrom) {
                result.Message = SubstituteIntegers(TableUndefinedTemplate, {static_cast<int>(k) + 1, run});
                return result;
            }
            values[k] = FormatReal(DeckFormat(v), x).substr(0, DeckTextMax);
        }
        const std::string name = RunDeckName(deck, run);
        if (r - 1 < table.RunDeckNames.size())
            table.RunDeckNames[r - 1].Text = name;

        out.clear();
        const std::string number = std::to_string(run);
        for (const DeckLine& l : lines) {
            if (l.RunNumberAt != std::string::npos) {
                scratch = l.Upper;
                scratch.insert(l.RunNumberAt, number);
                const int k = ReplacingVariable(scratch, names);
                if (k >= 0)
                    AppendStatement(out, names[static_cast<std::size_t>(k)], values[static_cast<std::size_t>(k)]);
                else
                    out += scratch;
            } else if (l.Variable >= 0) {
                const auto k = static_cast<std::size_t>(l.Variable);
                AppendStatement(out, names[k], values[k]);
            } else {
                out += l.Upper;
            }
            out += "\r\n";
        }
        if (!WriteFileAtomically(name, out, error)) {
            result.Message = "Error writing table file " + name;
            result.Reason = error;
            return result;
        }
        result.Written.push_back(name);
    }
    return result;
}

} // namespace bramoli
