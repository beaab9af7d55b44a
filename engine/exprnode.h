// The tree of one parsed expression, before its names are resolved.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zephor {

struct ExprNode {
    enum class Kind { Number, Name, Negate, Binary, Call };

    Kind kind = Kind::Number;
    double number = 0;                           // Number
    std::string name;                            // Name and Call, upper-cased
    char op = 0;                                 // Binary: + - * / ^
    std::vector<std::unique_ptr<ExprNode>> args; // Negate: 1, Binary: 2, Call: the arguments
};

} // namespace zephor
