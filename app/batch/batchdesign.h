// The design and sensitivity verbs of bramoli-batch: a table drawn from a sampling plan for a deck, and
// the sensitivity indices of a table's collected results.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace bramoli {

/// design DECK --method M --runs N [--levels K] [--seed S] [--scrambled] [--maximin] [--vars A,B]
/// [--range NAME=MIN:MAX]... [--results FILE.RES] --out TABLE.TBL: writes the table and its plan file
/// (and with --results the table's result quantities). args starts with the verb.
int DesignVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// sensitivity TABLE.TBL [--result CAPTION] [--csv OUT]: prints the indices of the table's results.
int SensitivityVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace bramoli
