// The set verb of bramoli-batch: form values changed from the command line and written back into the
// form document the way the form window saves it. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace bramoli {

/// One NAME=VALUE word of the command line.
struct TValueAssignment {
    std::string Name;
    std::string Value;
};

/// Splits a NAME=VALUE word at its first "="; false when there is none or the name is empty.
bool ParseAssignment(const std::string& word, TValueAssignment& assignment);

/// Reads the form document (values in primary units), gives every value input whose name matches an
/// assignment's name (compared upper-cased) the assignment's value, checks each value against its
/// field's limits and writes the document through WriteDeck. Nothing is written when any name is
/// unknown, any value is rejected or the document cannot be read; errors then holds one message per
/// problem, each naming the document. False on any error, the write's included.
bool SetFormValues(const std::string& document, const std::vector<TValueAssignment>& values,
                   std::vector<std::string>& errors);

} // namespace bramoli
