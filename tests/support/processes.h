// Whether a process still runs, from /proc: a test waits for a program's end through this instead of
// through the clock.
#pragma once

#include <fstream>
#include <string>

namespace bramoli::test {

/// True while the process runs; false once it has ended (reaped, or a zombie waiting to be).
inline bool ProcessRunning(long long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (pid <= 0 || !std::getline(stat, line))
        return false;
    // "pid (name) S ...": the state follows the name, which may itself hold spaces and parentheses.
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return false;
    const char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

} // namespace bramoli::test
