// A large generated form document for the benchmarks: value inputs spread over tab windows, in groups
// (every fifth group disabled, so its check box hides it when the form is read), each tab with a
// check-box block over its groups and a radio block, padded with comment lines to the line count.
#pragma once

#include <fstream>
#include <string>

namespace formbench {

struct BenchFormSize {
    int Lines = 10000;
    int Inputs = 2000;
    int Tabs = 10;
    int GroupsPerTab = 10;
};

/// Writes the document BENCH.QVD into dir and returns its path.
inline std::string GenerateBenchForm(const std::string& dir, const BenchFormSize& size = {}) {
    const std::string path = dir + "/BENCH.QVD";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    int written = 0;
    auto line = [&](const std::string& s) {
        out << s << "\r\n";
        ++written;
    };
    line("*QUIVAR");
    line("*|*Generated form");
    const int perTab = size.Inputs / size.Tabs;
    const int perGroup = perTab / size.GroupsPerTab;
    int input = 0;
    for (int t = 0; t < size.Tabs; ++t) {
        const std::string tab = std::to_string(t);
        line("*|<TABWINDOW NAME=\"Page " + tab + "\">");
        line("*|{SHOW" + tab + "|Groups shown");
        for (int g = 0; g < size.GroupsPerTab; ++g)
            line("*|Group " + std::to_string(g) + "|G" + tab + "_" + std::to_string(g));
        line("*|}");
        for (int g = 0; g < size.GroupsPerTab; ++g) {
            const std::string name = "G" + tab + "_" + std::to_string(g);
            line(std::string(g % 5 == 4 ? "*|#" : "") + "*|[" + name + "|Group " + name);
            line("*|*Settings of " + name);
            for (int i = 0; i < perGroup; ++i, ++input) {
                const std::string n = std::to_string(input);
                line("* parameter " + n);
                line("P" + n + "=" + std::to_string(input % 97) + ".5");
                line("*|Parameter " + n + " of the plant|kW|Btu/h|0|3412.14|0|1000.00|" +
                     std::to_string(input % 7));
            }
            line("*|]");
        }
        line("*|(MODE" + tab + "|Mode");
        line("*|Summer|G" + tab + "_0");
        line("*|Winter|G" + tab + "_1//checked");
        line("*|)");
        line("*|</TABWINDOW>");
    }
    while (written < size.Lines)
        line("** padding line " + std::to_string(written));
    return path;
}

} // namespace formbench
