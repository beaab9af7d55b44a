// Which typed characters a number box takes.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvaline {

/// Whether the character key typed into a number box holding text, with the caret at caret (0 = before
/// the first character), is inserted. Backspace always is; at the start digits, "." and "-" are; elsewhere
/// digits are, and "." only while the text holds none.
bool NumberKeyAccepted(std::string_view text, std::size_t caret, char32_t key);

} // namespace corvaline
