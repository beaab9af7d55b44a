/*
 * Collects the constants that a deck's CON… blocks define. A block line carries a count, and that
 * many "name=value" statements follow it; each may be followed by a describing command that
 * supplies a label, a unit picked by the unit system, and a numeric range. One Scanner walks the
 * lines with a single cursor. Run finds block lines and unit markers, ReadBlock consumes each
 * block through NextStatement, and Add appends entries while remembering the first index under
 * each name, so that repeats get a number appended. SubstituteIntegers fills "%d" templates in
 * order.
 */
#include "deckconstants.h"

#include "decklines.h"
#include "lib1.h"
#include "textio.h"

#include <climits>
#include <unordered_map>

namespace bramoli {

namespace {

// Add cuts every label to this many characters.
constexpr std::size_t LabelMax = 60;

// An empty or all-blank string gives an empty string; trailing blanks are kept.
std::string WithoutLeadingBlanks(const std::string& s) {
    const auto p = s.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : s.substr(p);
}

// A describing command: "*|" and a third character none of "*<[{(]})".
bool IsDescribing(const std::string& line) {
    return line.size() >= 3 && line[0] == '*' && line[1] == '|' &&
           std::string("*<[{(]})").find(line[2]) == std::string::npos;
}

// Parses an optional sign followed by decimal digits. A bare sign, an empty word, any other
// character or a magnitude above INT_MAX gives 0, so "12a" and "+" count as 0 and "-7" as -7.
int IntegerWord(const std::string& w) {
    std::size_t i = 0;
    bool neg = false;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) {
        neg = w[i] == '-';
        ++i;
    }
    if (i >= w.size())
        return 0;
    long long v = 0;
    for (; i < w.size(); ++i) {
        if (w[i] < '0' || w[i] > '9')
            return 0;
        v = v * 10 + (w[i] - '0');
        if (v > INT_MAX)
            return 0;
    }
    return static_cast<int>(neg ? -v : v);
}

class Scanner {
public:
    Scanner(std::vector<std::string> lines, int unitSystem)
        : Lines(std::move(lines)), UnitSystem(unitSystem) {}

    // Gives no list when no line starts with CON; a CON line whose count is 0 still gives an empty
    // list. After ReadBlock, l already holds the next unconsumed line, which is why the loop
    // continues without reading.
    std::optional<TDeckConstantList> Run() {
        std::string l = Eof() ? std::string() : Read();
        while (!Eof()) {
            TrimBoth(l);
            // Sets Note, the range text given to each following constant until a describing
            // command replaces it.
            if (l.find("*|*     ***** UNIT") != std::string::npos)
                NoteFromMarker(l);
            if (UpperCase(l.substr(0, 3)) == "CON") {
                if (!List)
                    List.emplace();
                ReadBlock(l);
                continue;
            }
            l = Read();
        }
        return std::move(List);
    }

private:
    bool Eof() const { return Next >= Lines.size(); }
    std::string Read() { return Lines[Next++]; }

    void NoteFromMarker(const std::string& l) {
        // Words are taken from column 15 on, and word(i) counts from 1 and is empty past the last
        // word. For example, the words a b c d e f give "UNIT b e f", or "UNIT b e" when the sixth
        // word starts with '*'.
        const auto w = BlankWords(l.size() > 14 ? l.substr(14) : std::string());
        auto word = [&](std::size_t i) { return i <= w.size() ? w[i - 1] : std::string(); };
        Note = "UNIT " + word(2) + " " + word(5);
        if (w.size() >= 6 && w[5][0] != '*')
            Note += " " + w[5];
        Note = ShortStr(Note);
    }

    // The next statement line into l: comments are skipped, a describing command sets described.
    // At the end of the file l keeps the line it held.
    void NextStatement(std::string& l, bool& described) {
        described = false;
        while (!Eof()) {
            std::string s = Read();
            if (IsDescribing(s)) {
                l = std::move(s);
                described = true;
                return;
            }
            // An empty line is a statement, not a comment.
            if (!s.empty() && s[0] == '*')
                continue;
            l = std::move(s);
            return;
        }
    }

    void ReadBlock(std::string& l) {
        const auto words = BlankWords(l);
        // The count is the second word of the block line; a missing or invalid word gives 0, and
        // then no definitions are read.
        const int n = words.size() >= 2 ? IntegerWord(ShortStr(words[1])) : 0;
        bool described = false;
        // Moves l to the first definition line.
        NextStatement(l, described);
        // Stops after n definitions or once the whole list holds DeckConstantsMax entries. At the
        // end of the file NextStatement leaves l unchanged, so the last line is reused for the
        // rest of the count.
        for (int k = 0; k < n && List->size() < DeckConstantsMax; ++k) {
            // The line is split whole and each piece is cut, so a long value does not swallow
            // what follows it and a name past column 255 is still found.
            const auto eq = l.find('=');
            std::string name = eq == std::string::npos ? std::string() : l.substr(0, eq);
            // Without '=', the whole line is the value and the name is empty.
            const std::string value = ShortStr(eq == std::string::npos ? l : l.substr(eq + 1));
            int c = 0;
            // A name seen before gets the first entry's UseCount plus one appended, so a second
            // "A" becomes "A1" with UseCount 1.
            if (const auto it = FirstOfName.find(ShortStr(name)); it != FirstOfName.end()) {
                c = (*List)[it->second].UseCount + 1;
                name = ShortStr(ShortStr(name) + std::to_string(c));
            }
            NextStatement(l, described);
            // A constant without a describing command takes the current Note as its range text; l
            // already holds the statement that follows it.
            if (!described) {
                Add(name, "No description available", value, c);
                continue;
            }
            Note.clear();
            // For example, "*|Length|m|ft|0|1|0|10" gives the label "Length" and the note "[m]"
            // under unit system 2, otherwise "[ft]". With only one '|', the note stays empty.
            const std::string t = l.substr(2);
            std::string label = t;
            const auto bar = t.find('|');
            if (bar != std::string::npos) {
                label = t.substr(0, bar);
                const std::string r = t.substr(bar + 1);
                const auto bar2 = r.find('|');
                if (bar2 != std::string::npos) {
                    const std::string primary = ShortStr(r.substr(0, bar2));
                    const std::string rest = r.substr(bar2 + 1);
                    const std::string secondary = ShortStr(rest.substr(0, rest.find('|')));
                    Note = ShortStr("[" + (UnitSystem == 2 ? primary : secondary) + "]");
                }
            }
            Add(name, TrimmedBoth(label), value, c);
            // List->back() is the entry just added.
            ReadRange(t, List->back());
            NextStatement(l, described);
        }
    }

    // "label|unit|unit|offset|factor|min|max|...": the range when min and max are numbers in order.
    static void ReadRange(const std::string& description, TFormVariable& v) {
        // Splits into at most seven trimmed fields, the last one ending at the next '|' or at the
        // end. Fewer than seven fields, an unparsable bound, or min greater than max leaves the
        // range unset. The example above gives 0 to 10.
        std::vector<std::string> fields;
        std::size_t at = 0;
        while (fields.size() < 7) {
            const auto bar = description.find('|', at);
            fields.push_back(TrimmedBoth(description.substr(at, bar - at)));
            if (bar == std::string::npos)
                break;
            at = bar + 1;
        }
        Real low = 0, high = 0;
        if (fields.size() < 7 || !TryParseReal(fields[5], low) || !TryParseReal(fields[6], high) ||
            !(low <= high))
            return;
        v.RangeMin = static_cast<double>(low);
        v.RangeMax = static_cast<double>(high);
    }

    void Add(const std::string& name, const std::string& label, const std::string& value, int useCount) {
        TFormVariable v;
        // The name is upper-cased before its leading blanks are removed and it is cut.
        v.Name = ShortStr(WithoutLeadingBlanks(UpperCase(name)));
        v.Label = WithoutLeadingBlanks(label).substr(0, LabelMax);
        v.RangeText = WithoutLeadingBlanks(Note);
        v.Include = true;
        // An empty value is stored as "?".
        v.Value = value.empty() ? "?" : value;
        v.UseCount = useCount;
        // emplace never replaces, so FirstOfName keeps the index of the first entry stored under
        // each name.
        FirstOfName.emplace(v.Name, List->size());
        List->push_back(std::move(v));
    }

    std::vector<std::string> Lines;
    // Index of the next unread line; Eof holds once it reaches Lines.size().
    std::size_t Next = 0;
    const int UnitSystem;
    // Range text for the next added constant; the initial blank becomes empty in Add.
    std::string Note = " ";
    // Engaged by Run at the first CON line; Add requires it to be engaged.
    std::optional<TDeckConstantList> List;
    std::unordered_map<std::string, std::size_t> FirstOfName; // stored name -> its first entry
};

} // namespace

// An unreadable file gives no list, and the read error code is dropped.
std::optional<TDeckConstantList> ScanDeckConstantsOf(const std::string& path, int unitSystem) {
    std::vector<std::string> lines;
    int error = 0;
    if (!ReadFileLines(path, lines, error))
        return std::nullopt;
    return Scanner(std::move(lines), unitSystem).Run();
}

// Each value replaces the first remaining "%d": "%d of %d" with 3 and 7 gives "3 of 7". Values
// left over once no placeholder remains are ignored.
std::string SubstituteIntegers(const std::string& templ, const std::vector<int>& values) {
    std::string r = templ;
    for (int v : values) {
        const auto p = r.find("%d");
        if (p == std::string::npos)
            break;
        r.replace(p, 2, std::to_string(v));
    }
    return ShortStr(r);
}

} // namespace bramoli
