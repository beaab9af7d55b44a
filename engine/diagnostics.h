// The warnings and errors of one run, each with the deck line it belongs to (0: the run as a whole).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zephor {

enum class Severity { Warning, Error };

struct Diagnostic {
    Severity severity;
    int line; // 1-based deck line, 0 when the message concerns no line
    std::string message;
};

class Diagnostics {
public:
    /// At most this many messages are kept; further ones are only counted, so no deck can make the
    /// listing or the log grow without bound.
    static constexpr std::size_t kMaxKept = 500;

    void Error(int line, std::string message);
    void Warning(int line, std::string message);

    const std::vector<Diagnostic>& Items() const { return items_; }
    std::size_t ErrorCount() const { return errors_; }
    std::size_t WarningCount() const { return warnings_; }
    bool HasErrors() const { return errors_ > 0; }
    /// Messages counted but not kept.
    std::size_t Dropped() const { return dropped_; }

    /// "Error in line 12: text", "Warning: text".
    static std::string Format(const Diagnostic& d);

private:
    void Add(Severity s, int line, std::string message);
    std::vector<Diagnostic> items_;
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
    std::size_t dropped_ = 0;
};

} // namespace zephor
