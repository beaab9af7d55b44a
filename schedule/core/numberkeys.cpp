/*
 * Decides per keystroke whether a number box takes a character, going by the caret position and
 * any point already typed.
 */
#include "numberkeys.h"

namespace corvaline {

bool NumberKeyAccepted(std::string_view text, std::size_t caret, char32_t key) {
    if (key == U'\b')
        return true;
    const bool digit = key >= U'0' && key <= U'9';
    if (caret == 0)
        return digit || key == U'.' || key == U'-';
    if (digit)
        return true;
    return key == U'.' && text.find('.') == std::string_view::npos;
}

} // namespace corvaline
