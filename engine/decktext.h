// The lines of a deck held as bytes: LF, CR LF and a last line without an end are all accepted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zephor {

class DeckText {
public:
    DeckText() = default;
    explicit DeckText(std::string bytes);

    /// Number of lines; a file ending with a line break has no empty line after it.
    std::size_t LineCount() const { return lines_.size(); }

    /// Line i (0-based) without its line break.
    std::string_view Line(std::size_t i) const;

private:
    struct Span {
        std::size_t begin;
        std::size_t length;
    };
    std::string bytes_;
    std::vector<Span> lines_;
};

} // namespace zephor
