// Reads a column file by the rules of the workbench's plot setup, so tests see the engine's files as
// the plot setup will: a names line when the first or second character of the trimmed, upper-cased
// first line is a letter; then a units line unless the second line's very first character is one of
// "0123456789.+-"; then rows of numbers separated by characters with codes up to 32.
#pragma once

#include <string>
#include <vector>

namespace zephor::test {

struct ColumnTable {
    bool hasNames = false;
    bool hasUnits = false;
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows;
    std::string error; // a row with too few numbers or a token that is no number
};

ColumnTable ReadColumnsLikePlotSetup(const std::string& bytes);

} // namespace zephor::test
