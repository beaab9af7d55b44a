/*
 * Turns the text of one expression into an ExprNode tree by recursive descent, one method per
 * precedence level: ParseSum takes + and -, ParseProduct * and /, ParseSigned leading signs,
 * ParsePower ^ or **, and ParsePrimary numbers, names, calls and parentheses. All levels share one
 * cursor, pos_, and the first message in error_. Once error_ is set, every level stops and returns
 * null, so Parse reports only that first message. depth_ bounds the recursion and nodes_ bounds
 * the size of the tree.
 */
#include "expressionparser.h"

#include "textutil.h"

namespace zephor {

namespace {

// Control bytes and bytes from 127 up are shown as two hex digits, so a message never carries an
// unprintable character; byte 200 gives 200 >> 4 = 12 and 200 & 15 = 8, hence "(byte 0xC8)".
std::string UnexpectedCharacter(char c) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) {
        static const char kHex[] = "0123456789ABCDEF";
        const auto u = static_cast<unsigned char>(c);
        return std::string("unexpected character (byte 0x") + kHex[u >> 4] + kHex[u & 15] + ")";
    }
    return std::string("unexpected character '") + c + "'";
}

} // namespace

ExpressionParser::Result ExpressionParser::Parse(std::string_view text) {
    ExpressionParser p(text);
    Result result;
    // Text made only of blanks is reported as a missing expression here, not as a failure deeper
    // in the grammar.
    p.SkipBlanks();
    if (p.AtEnd()) {
        result.error = "expression expected";
        return result;
    }
    auto root = p.ParseSum();
    // ParseSum stops at the first character it cannot continue with. That character chooses the
    // message: a stray ')', a value with no operator before it (as in "2 X" or "2 (3)"), or
    // anything else.
    if (p.error_.empty() && !p.AtEnd()) {
        const char c = p.Peek();
        if (c == ')')
            p.Fail("')' without '('");
        else if (IsNameChar(c) || c == '.' || c == '(')
            p.Fail("operator expected before " + p.Here());
        else
            p.Fail(UnexpectedCharacter(c));
    }
    if (!p.error_.empty()) {
        result.error = p.error_;
        return result;
    }
    result.root = std::move(root);
    return result;
}

void ExpressionParser::SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_]))
        ++pos_;
}

// AtEnd and Peek skip blanks first, so pos_ is left on the next significant character; Peek
// returns '\0' at the end, which ParsePrimary reports as the end of the line.
bool ExpressionParser::AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
}

char ExpressionParser::Peek() {
    SkipBlanks();
    return pos_ < text_.size() ? text_[pos_] : '\0';
}

// Peek has already moved pos_ onto the '*', so text_[pos_ + 1] is the character right after it; "*
// *" with a blank between is two multiplications, not a power.
bool ExpressionParser::PeekPower() {
    const char c = Peek();
    return c == '^' || (c == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*');
}

// Later failures met while the levels unwind never overwrite the first message.
void ExpressionParser::Fail(std::string message) {
    if (error_.empty())
        error_ = std::move(message);
}

std::string ExpressionParser::Here() {
    SkipBlanks();
    if (pos_ >= text_.size())
        return "the end of the line";
    return "'" + Excerpt(text_.substr(pos_), 20) + "'";
}

// Every node is made here, so the count covers the whole tree; past the limit it fails and returns
// null instead of throwing, and every caller checks for null.
std::unique_ptr<ExprNode> ExpressionParser::NewNode(ExprNode::Kind kind) {
    if (++nodes_ > kMaxNodes) {
        Fail("expression too long (more than " + std::to_string(kMaxNodes) + " parts)");
        return nullptr;
    }
    auto node = std::make_unique<ExprNode>();
    node->kind = kind;
    return node;
}

std::unique_ptr<ExprNode> ExpressionParser::Binary(char op, std::unique_ptr<ExprNode> a,
                                                   std::unique_ptr<ExprNode> b) {
    auto node = NewNode(ExprNode::Kind::Binary);
    if (!node)
        return nullptr;
    node->op = op;
    node->args.push_back(std::move(a));
    node->args.push_back(std::move(b));
    return node;
}

// The loop grows the tree to the left, so 8-3-2 becomes (8-3)-2 = 3 rather than 8-(3-2) = 7.
std::unique_ptr<ExprNode> ExpressionParser::ParseSum() {
    auto left = ParseProduct();
    while (error_.empty()) {
        const char c = Peek();
        if (c != '+' && c != '-')
            break;
        ++pos_;
        auto right = ParseProduct();
        if (!error_.empty())
            return nullptr;
        left = Binary(c, std::move(left), std::move(right));
    }
    return error_.empty() ? std::move(left) : nullptr;
}

std::unique_ptr<ExprNode> ExpressionParser::ParseProduct() {
    auto left = ParseSigned();
    while (error_.empty()) {
        const char c = Peek();
        // A '*' followed by a second '*' is the power operator and is never read as a
        // multiplication here.
        if ((c != '*' && c != '/') || PeekPower())
            break;
        ++pos_;
        auto right = ParseSigned();
        if (!error_.empty())
            return nullptr;
        left = Binary(c, std::move(left), std::move(right));
    }
    return error_.empty() ? std::move(left) : nullptr;
}

std::unique_ptr<ExprNode> ExpressionParser::ParseSigned() {
    // Every way down the grammar passes here, so this one counter bounds the recursion. The whole
    // expression is level 0; each parenthesis, argument list, sign and exponent goes one level deeper.
    if (++depth_ > kMaxDepth + 1) {
        Fail("expression nested too deeply (more than " + std::to_string(kMaxDepth) + " levels)");
        return nullptr;
    }
    std::unique_ptr<ExprNode> result;
    const char c = Peek();
    // The operand of a minus goes through ParsePower, so -2^2 is -(2^2) = -4; since ParseProduct
    // calls this method, 2*-3 is accepted too.
    if (c == '-') {
        ++pos_;
        auto operand = ParseSigned();
        if (error_.empty()) {
            result = NewNode(ExprNode::Kind::Negate);
            if (result)
                result->args.push_back(std::move(operand));
        }
    } else if (c == '+') {
        // A leading plus makes no node; the result is just its operand.
        ++pos_;
        result = ParseSigned();
    } else {
        result = ParsePower();
    }
    // depth_ drops again on a normal return, so both sides of a+b start from the same level.
    --depth_;
    return error_.empty() ? std::move(result) : nullptr;
}

std::unique_ptr<ExprNode> ExpressionParser::ParsePower() {
    auto base = ParsePrimary();
    if (!error_.empty())
        return nullptr;
    if (!PeekPower())
        return base;
    // PeekPower left pos_ on the operator; one character is skipped for '^', two for '**'.
    pos_ += text_[pos_] == '^' ? 1 : 2;
    // The exponent may carry its own sign (2^-1), and powers group from the right (2^3^2 = 2^9).
    auto exponent = ParseSigned();
    if (!error_.empty())
        return nullptr;
    return Binary('^', std::move(base), std::move(exponent));
}

std::unique_ptr<ExprNode> ExpressionParser::ParsePrimary() {
    const char c = Peek();
    if (c == '\0') {
        Fail("value expected at the end of the line");
        return nullptr;
    }
    // A leading point also starts a number, as in ".5".
    if ((c >= '0' && c <= '9') || c == '.')
        return ParseNumber();
    if (IsNameStart(c))
        return ParseNameOrCall();
    if (c == '(') {
        ++pos_;
        auto inner = ParseSum();
        if (!error_.empty())
            return nullptr;
        if (Peek() != ')') {
            Fail("')' expected before " + Here());
            return nullptr;
        }
        ++pos_;
        return inner;
    }
    // These characters can only stand where an operand is missing, as in "2*)" or "(,".
    if (c == ')' || c == '*' || c == '/' || c == '^' || c == ',')
        Fail("value expected before " + Here());
    else
        Fail(UnexpectedCharacter(c));
    return nullptr;
}

std::unique_ptr<ExprNode> ExpressionParser::ParseNumber() {
    const std::size_t start = pos_;
    auto digits = [&] {
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
    };
    digits();
    // The exponent is taken only when a digit follows the E and its optional sign; for "1E+", pos_
    // stays on the E, the loop below swallows it, and the message is "bad number '1E'".
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        digits();
    }
    if (pos_ < text_.size() && (text_[pos_] == 'E' || text_[pos_] == 'e')) {
        std::size_t p = pos_ + 1;
        if (p < text_.size() && (text_[p] == '+' || text_[p] == '-'))
            ++p;
        if (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') {
            pos_ = p;
            digits();
        }
    }
    // A number runs into letters, digits or points only when it is malformed: "1.2.3", "12AB", "1E".
    bool malformed = false;
    while (pos_ < text_.size() && (IsNameChar(text_[pos_]) || text_[pos_] == '.')) {
        malformed = true;
        ++pos_;
    }
    const std::string_view token = text_.substr(start, pos_ - start);
    // ParseReal also refuses a number beyond the doubles, such as "1E999".
    const auto value = malformed ? std::nullopt : ParseReal(token);
    if (!value) {
        Fail("bad number '" + Excerpt(token) + "'");
        return nullptr;
    }
    auto node = NewNode(ExprNode::Kind::Number);
    if (node)
        node->number = *value;
    return node;
}

std::unique_ptr<ExprNode> ExpressionParser::ParseNameOrCall() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_]))
        ++pos_;
    // Upper-casing here makes "sin" and "SIN" the same name for everything after the parser.
    std::string name = UpperAscii(text_.substr(start, pos_ - start));
    if (Peek() != '(') {
        auto node = NewNode(ExprNode::Kind::Name);
        if (node)
            node->name = std::move(name);
        return node;
    }
    ++pos_;
    auto call = NewNode(ExprNode::Kind::Call);
    if (!call)
        return nullptr;
    call->name = std::move(name);
    // "F()" gives a Call node with no arguments.
    if (Peek() == ')') {
        ++pos_;
        return call;
    }
    // Each argument is a whole ParseSum, so a comma inside a nested call's parentheses belongs to
    // that inner call.
    while (error_.empty()) {
        auto arg = ParseSum();
        if (!error_.empty())
            return nullptr;
        call->args.push_back(std::move(arg));
        const char c = Peek();
        if (c == ',') {
            ++pos_;
            continue;
        }
        if (c == ')') {
            ++pos_;
            return call;
        }
        // After Fail, error_ is set, so the loop ends and null is returned.
        Fail("',' or ')' expected in the arguments of " + call->name + " before " + Here());
    }
    return nullptr;
}

} // namespace zephor
