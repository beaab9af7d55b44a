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
    // ".TOPIC" is found in any letter case: search an upper-cased copy.
    const std::string upper = UpperCase(std::string(text));

    const std::size_t firstTopic = upper.find(topicMark);
    if (firstTopic == std::string::npos)
        return NoHelpTopicText;
    const std::size_t match = upper.find('=' + key, firstTopic + topicMark.size());
    if (match == std::string::npos)
        return NoHelpTopicText;

    // The topic starts on the line after the matching one; without a line end there it is empty.
    const std::size_t lineEnd = text.find('\n', match);
    const std::size_t start = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    std::size_t end = upper.find(topicMark, start);
    if (end == std::string::npos)
        end = text.size();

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
