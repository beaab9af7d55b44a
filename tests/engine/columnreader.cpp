/*
 * Splits the bytes into lines, decides from the trimmed first line whether it holds column names,
 * and reads the remaining lines as rows of numbers. With names, the column count is the number of
 * names kept, and a second line is skipped as units unless it starts with a digit, '.', '+' or
 * '-'. Without names, the column count is the number of whitespace tokens in the first line, and
 * that line is read as a row too. The first malformed row sets error and ends the read, keeping
 * the rows read so far.
 */
#include "columnreader.h"

#include <cstdlib>
#include <sstream>

namespace zephor::test {

namespace {

std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(bytes);
    while (std::getline(in, line)) {
        // getline leaves the '\r' of CR LF files in place. Dropping it stops the last name from
        // carrying it and lets the units test see a blank second line as empty.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Trim(const std::string& s) {
    // Only spaces are trimmed, so a leading tab stays in place and is not a letter.
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

ColumnTable ReadColumnsLikePlotSetup(const std::string& bytes) {
    ColumnTable t;
    const auto lines = Lines(bytes);
    if (lines.empty()) {
        t.error = "empty file";
        return t;
    }
    const std::string first = Trim(lines[0]);
    // A letter in either of the first two places counts, so "-X" and " TIME" both give a names
    // line.
    t.hasNames = (!first.empty() && IsLetter(first[0])) || (first.size() > 1 && IsLetter(first[1]));
    std::size_t next = 0;
    std::size_t columns = 0;
    if (t.hasNames) {
        std::string token;
        // The appended space flushes the last token.
        for (char c : lines[0] + " ") {
            if (c == ' ' || c == ',' || c == '\t') {
                // At most 25 names are kept, each cut to 20 characters, and the column count
                // follows the kept names.
                if (!token.empty() && t.names.size() < 25)
                    t.names.push_back(token.substr(0, 20));
                token.clear();
            } else {
                token += c;
            }
        }
        columns = t.names.size();
        next = 1;
        if (lines.size() > 1 &&
            (lines[1].empty() || std::string("0123456789.+-").find(lines[1][0]) == std::string::npos)) {
            t.hasUnits = true;
            next = 2;
        }
    } else {
        // The line counted here is also read as the first row, because next stays 0.
        std::istringstream in(lines[0]);
        std::string token;
        while (in >> token)
            ++columns;
    }
    for (std::size_t i = next; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::vector<double> row;
        std::string token;
        // Numbers beyond the column count are ignored.
        while (row.size() < columns && in >> token) {
            char* end = nullptr;
            const double v = std::strtod(token.c_str(), &end);
            // The whole token must convert: "12ab" stops at 'a' and is refused.
            if (*end != '\0') {
                // i + 1 turns the 0-based index into the line number in the file.
                t.error = "line " + std::to_string(i + 1) + ": '" + token + "' is no number";
                return t;
            }
            row.push_back(v);
        }
        if (row.size() < columns) {
            t.error = "line " + std::to_string(i + 1) + ": too few numbers";
            return t;
        }
        t.rows.push_back(row);
    }
    return t;
}

} // namespace zephor::test
