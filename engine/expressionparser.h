// Parses the expression of a statement: numbers, names, + - * / ^ (also **), parentheses, unary
// signs and function calls NAME(a, b, ...). Names are upper-cased; functions are checked later.
#pragma once

#include "exprnode.h"

#include <memory>
#include <string>
#include <string_view>

namespace zephor {

class ExpressionParser {
public:
    /// Levels of nesting allowed in one expression: parentheses, function arguments, signs in front
    /// and exponents each count one level.
    static constexpr int kMaxDepth = 64;
    /// Nodes allowed in one expression; keeps every later walk of the tree shallow and small.
    static constexpr int kMaxNodes = 4000;

    struct Result {
        std::unique_ptr<ExprNode> root; // null on an error
        std::string error;              // the first error found
    };

    /// Parses the whole text; anything left after the expression is an error.
    static Result Parse(std::string_view text);

private:
    explicit ExpressionParser(std::string_view text) : text_(text) {}

    std::unique_ptr<ExprNode> ParseSum();
    std::unique_ptr<ExprNode> ParseProduct();
    std::unique_ptr<ExprNode> ParseSigned();
    std::unique_ptr<ExprNode> ParsePower();
    std::unique_ptr<ExprNode> ParsePrimary();
    std::unique_ptr<ExprNode> ParseNumber();
    std::unique_ptr<ExprNode> ParseNameOrCall();

    std::unique_ptr<ExprNode> NewNode(ExprNode::Kind kind);
    std::unique_ptr<ExprNode> Binary(char op, std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b);
    void SkipBlanks();
    bool AtEnd();
    char Peek();
    bool PeekPower(); // "^" or "**"
    void Fail(std::string message);
    std::string Here(); // the text at the current position, for messages

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    int nodes_ = 0;
    std::string error_;
};

} // namespace zephor
