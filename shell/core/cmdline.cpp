/*
 * Splits a command line into words with a small state machine over its characters, and quotes text
 * so that the splitter gives it back as one word. The flags inWord and quoted carry the state from
 * one character to the next.
 */
#include "cmdline.h"

namespace bramoli {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false; // a word has begun (it may still be empty: "")
    bool quoted = false;
    const std::size_t n = commandLine.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = commandLine[i];
        if (quoted) {
            if (c != '"') {
                word += c;
            } else if (i + 1 < n && commandLine[i + 1] == '"') {
                word += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (IsBlank(c)) {
            // A blank ends a word only if one has begun, so runs of blanks give no empty words
            // while "" still gives one.
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::string QuoteArgument(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

std::string QuoteIfNeeded(const std::string& text) {
    if (text.empty())
        return QuoteArgument(text);
    for (char c : text)
        if (IsBlank(c) || c == '"')
            return QuoteArgument(text);
    return text;
}

} // namespace bramoli
