/*
 * Splits the held deck bytes once into offset and length spans, one per line, and serves each line
 * by index as a view into those bytes; an empty deck has no lines.
 */
#include "decktext.h"

namespace zephor {

DeckText::DeckText(std::string bytes) : bytes_(std::move(bytes)) {
    std::size_t start = 0;
    while (start < bytes_.size()) {
        std::size_t end = bytes_.find('\n', start);
        const std::size_t next = end == std::string::npos ? bytes_.size() : end + 1;
        if (end == std::string::npos)
            end = bytes_.size();
        std::size_t length = end - start;
        // Only one CR just before the LF is dropped, so "a\r\n" gives "a" and "a\r\r\n" gives
        // "a\r".
        if (length > 0 && bytes_[start + length - 1] == '\r')
            --length;
        lines_.push_back({start, length});
        start = next;
    }
}

std::string_view DeckText::Line(std::size_t i) const {
    const Span& s = lines_.at(i);
    return std::string_view(bytes_).substr(s.begin, s.length);
}

} // namespace zephor
