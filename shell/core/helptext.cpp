#include "helptext.h"

#include "lib1.h"
#include "paths.h"
#include "textio.h"

#include <cerrno>
#include <new>

namespace bramoli {

std::string GetHelpText(std::string_view text, int n) {
    constexpr std::string_view topicMark = ".TOPIC";
    const std::string key = std::to_string(n);
    // ".TOPIC" is found in any letter case: look at an upper-cased copy.
    const std::string upper = UpperCase(std::string(text));
    const auto lineEnd = [&](std::size_t from) {
        const std::size_t lf = text.find('\n', from);
        return lf == std::string::npos ? text.size() : lf + 1;
    };
    const auto startsTopic = [&](std::size_t at) {
        return upper.compare(at, topicMark.size(), topicMark) == 0;
    };
    // Whether the line at "at" is the topic line of n: ".TOPIC=" and the number, blanks after it allowed.
    const auto topicLineOfKey = [&](std::size_t at, std::size_t end) {
        if (!startsTopic(at) || upper.compare(at + topicMark.size(), 1, "=") != 0)
            return false;
        std::string_view rest =
            std::string_view(upper).substr(at + topicMark.size() + 1, end - at - topicMark.size() - 1);
        while (!rest.empty() &&
               (rest.back() == '\n' || rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
            rest.remove_suffix(1);
        return rest == key;
    };

    std::size_t start = std::string::npos;
    for (std::size_t at = 0; at < text.size(); at = lineEnd(at))
        if (topicLineOfKey(at, lineEnd(at))) {
            start = lineEnd(at);
            break;
        }
    if (start == std::string::npos)
        return NoHelpTopicText;
    // The topic runs to the next line that begins with ".TOPIC", or to the end of the text.
    std::size_t end = start;
    while (end < text.size() && !startsTopic(end))
        end = lineEnd(end);

    std::string result;
    result.reserve(end - start);
    for (std::size_t at = start; at < end; ++at) {
        const char c = text[at];
        const bool crlf = c == '\r' && at + 1 < end && text[at + 1] == '\n';
        if (c != '\n' && !crlf) {
            result += c;
            continue;
        }
        const std::size_t next = crlf ? at + 2 : at + 1;
        // The next line is looked at in the whole text, so the line before the next ".TOPIC" flows.
        const bool keep =
            next < text.size() && (text[next] == ' ' || text[next] == '\r' || text[next] == '\n');
        result += keep ? "\r\n" : " ";
        at = next - 1;
    }
    return result;
}

std::string HelpFileName(const std::string& documentPath) {
    return ResolveCase(UpToFirstDot(documentPath) + ".HLP");
}

void ReadHelpFile(const std::string& helpFile, std::string& text, int& helpNumber) {
    std::string error;
    int errorNumber = 0;
    bool tooLarge = false;
    bool read = false;
    try {
        read = ReadWholeFile(helpFile, text, error, &errorNumber);
        tooLarge = !read && errorNumber == EFBIG;
    } catch (const std::bad_alloc&) {
        tooLarge = true;
    }
    if (read)
        return;
    text = tooLarge ? "Insufficient memory to load help file." : "IO error";
    helpNumber = -1;
}

} // namespace bramoli
