/*
 * Counts each error and warning before trying to keep it, so ErrorCount, WarningCount and
 * HasErrors stay right after the kept list is full; Format renders one kept message.
 */
#include "diagnostics.h"

namespace zephor {

void Diagnostics::Error(int line, std::string message) {
    ++errors_;
    Add(Severity::Error, line, std::move(message));
}

void Diagnostics::Warning(int line, std::string message) {
    ++warnings_;
    Add(Severity::Warning, line, std::move(message));
}

void Diagnostics::Add(Severity s, int line, std::string message) {
    if (items_.size() >= kMaxKept) {
        ++dropped_;
        return;
    }
    items_.push_back({s, line, std::move(message)});
}

std::string Diagnostics::Format(const Diagnostic& d) {
    std::string text = d.severity == Severity::Error ? "Error" : "Warning";
    if (d.line > 0)
        text += " in line " + std::to_string(d.line);
    text += ": ";
    text += d.message;
    return text;
}

} // namespace zephor
