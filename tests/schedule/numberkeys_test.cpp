#include "numberkeys.h"

#include <gtest/gtest.h>

using namespace corvaline;

TEST(NumberKeyAccepted, caretRulesAndOnePoint) {
    const struct {
        const char* text;
        std::size_t caret;
        char32_t key;
        bool accepted;
    } cases[] = {
        {"", 0, U'5', true},    {"", 0, U'-', true},     {"", 0, U'.', true},    {"", 0, U'a', false},
        {"-5", 0, U'-', true},  // at the start "-" is taken even before another "-"
        {"1.5", 0, U'.', true}, // and "." even when the text holds one further on
        {"12", 2, U'.', true},  {"1.5", 3, U'.', false}, {"12", 1, U'-', false}, {"12", 2, U'7', true},
        {"12", 1, U'e', false}, {"1.5", 2, U'\b', true}, {"", 0, U'\b', true},   {"12", 2, U' ', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberKeyAccepted(c.text, c.caret, c.key), c.accepted)
            << c.text << " caret " << c.caret << " key " << static_cast<unsigned>(c.key);
}
