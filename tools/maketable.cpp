// Writes a table file for a deck: maketable DECK OUTPUT.TBL NAME=V1,V2,... [NAME=...]. Each NAME is one
// of the deck's constants and gets one value per run (all variables need the same number of values).
// The window geometry is a modest default. examples/SOLAR.TBL is made with it.
#include "lib1.h"
#include "tablefile.h"
#include "tablemodel.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: maketable DECK OUTPUT.TBL NAME=V1,V2,... [NAME=...]\n");
        return 2;
    }
    std::vector<std::string> names;
    std::vector<std::vector<long double>> values;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "maketable: '%s' is not NAME=V1,V2,...\n", argv[i]);
            return 2;
        }
        names.push_back(arg.substr(0, eq));
        values.emplace_back();
        std::size_t at = eq + 1;
        while (at <= arg.size()) {
            const auto comma = std::min(arg.find(',', at), arg.size());
            bramoli::Real value = 0;
            if (!bramoli::TryParseReal(arg.substr(at, comma - at), value)) {
                std::fprintf(stderr, "maketable: '%s' is not a number\n", arg.substr(at, comma - at).c_str());
                return 2;
            }
            values.back().push_back(value);
            at = comma + 1;
        }
        if (values.back().size() != values.front().size()) {
            std::fprintf(stderr, "maketable: every variable needs the same number of values\n");
            return 2;
        }
    }
    bramoli::TTable table = bramoli::NewTable(argv[1], names, static_cast<int>(values.front().size()));
    for (std::size_t k = 0; k < names.size(); ++k)
        for (std::size_t r = 0; r < values[k].size(); ++r)
            table.Variables[k].Values[r + 1] = values[k][r];
    table.Geometry = {40, 80, 0, 0, 560, 230};
    const bramoli::TableFileStatus status = bramoli::WriteTableFile(argv[2], table);
    if (!status.Ok()) {
        std::fprintf(stderr, "maketable: %s\n", status.Message.c_str());
        return 1;
    }
    return 0;
}
