/*
 * Lower-cases a copy of the text so that keys match in any case, then cuts each value from the
 * original text. The values of "min=", "max=" and "inter=" are converted with ParseNumber.
 * JoinArguments builds that text from argv.
 */
#include "commandline.h"

#include "numbertext.h"

#include <optional>

namespace corvaline {

namespace {

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The value behind key: the keys are looked up in the lower-cased text, and since lower-casing keeps every
// byte in place the value is cut from the original text.
std::optional<std::string> ValueOf(std::string_view text, const std::string& lower, std::string_view key) {
    // Only the first occurrence of the key counts.
    const std::size_t at = lower.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t begin = at + key.size();
    const std::size_t end = lower.find(',', begin);
    // Given "file=A.sch,min=2", the key "file=" yields "A.sch"; a value with no comma after it
    // runs to the end.
    return std::string(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
}

} // namespace

std::variant<ScheduleArguments, ArgumentError> ParseCommandLine(std::string_view text) {
    const std::string lower = AsciiLower(text);
    ScheduleArguments args;
    if (auto file = ValueOf(text, lower, "file="))
        args.FileName = *file;
    // The references bind each key to its field and flag in args, so a single loop fills all
    // three.
    struct NumberKey {
        std::string_view key;
        double& value;
        bool& given;
    };
    for (const NumberKey& k :
         {NumberKey{"min=", args.Minimum, args.HasMinimum}, NumberKey{"max=", args.Maximum, args.HasMaximum},
          NumberKey{"inter=", args.Intervals, args.HasIntervals}}) {
        const auto value = ValueOf(text, lower, k.key);
        if (!value)
            continue;
        const auto number = ParseNumber(*value);
        // The first value that is not a number ends parsing, and none of the arguments are
        // returned.
        if (!number)
            return ArgumentError{std::string(k.key), *value};
        k.value = *number;
        k.given = true;
    }
    // Given "min=5,max=2", the range falls back to 0 to 1 while both flags stay set. "min=3" alone
    // also resets the range, because the default maximum is 1.
    if (args.Minimum > args.Maximum) {
        args.Minimum = 0;
        args.Maximum = 1;
    }
    return args;
}

std::string JoinArguments(int argc, const char* const* argv) {
    std::string text;
    // Starts at 1 to skip the program name; with no arguments the text is empty.
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}

} // namespace corvaline
