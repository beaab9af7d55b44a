/*
 * Runs compiled postfix code on a value stack whose top value sits in a local: operand
 * instructions push, operators pop theirs and leave one result, and the last top is the result. A
 * binary operator's left operand comes from the stack, its right one from top. An error stops the
 * run with an EvalFailure holding the error, the opcode and an operand, which Describe turns into
 * a message through OpName.
 */
#include "evaluator.h"

#include "datalookups.h"
#include "textutil.h"

#include <cmath>

namespace zephor {

namespace {

bool Finite(double v) {
    return std::isfinite(v);
}

} // namespace

bool Evaluator::Run(const Instruction* code, std::size_t count, EvalContext& ctx, double* result,
                    EvalFailure* failure) {
    // The top of the stack lives in a register; sp points just past the values below it.
    double top = 0;
    // ctx.stack must hold as many values as the code keeps below the top at once, counting the
    // initial top pushed by the first operand.
    double* sp = ctx.stack;
    auto fail = [&](EvalError e, OpCode op, double operand) {
        failure->error = e;
        failure->op = op;
        failure->operand = operand;
        return false;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const Instruction& in = code[i];
        double r = 0;
        switch (in.op) {
        // Operand instructions skip the finite check through continue, so only computed results
        // are tested.
        case OpCode::Number:
            *sp++ = top;
            top = in.number;
            continue;
        case OpCode::Load:
            *sp++ = top;
            top = ctx.values[in.index];
            continue;
        case OpCode::Integral:
            *sp++ = top;
            top = ctx.integrals[in.index];
            continue;
        // DATA replaces top with what ctx.lookups gives for the instruction's index and the
        // current top.
        case OpCode::Data:
            r = ctx.lookups->At(in.index, top);
            break;
        case OpCode::Negate:
            top = -top;
            continue;
        case OpCode::Abs:
            top = std::fabs(top);
            continue;
        case OpCode::Int:
            top = std::trunc(top);
            continue;
        // in.index is the argument count: Min with 3 pops 2 values and compares each with top,
        // keeping the smallest; a count of 1 pops nothing.
        case OpCode::Min:
            for (std::uint32_t k = 1; k < in.index; ++k) {
                const double v = *--sp;
                top = v < top ? v : top;
            }
            continue;
        case OpCode::Max:
            for (std::uint32_t k = 1; k < in.index; ++k) {
                const double v = *--sp;
                top = v > top ? v : top;
            }
            continue;
        case OpCode::Add:
            r = *--sp + top;
            break;
        // The left operand was pushed first and lies below the right one in top: 7 - 2 pops 7 and
        // gives 5.
        case OpCode::Sub:
            r = *--sp - top;
            break;
        case OpCode::Mul:
            r = *--sp * top;
            break;
        case OpCode::Div: {
            const double a = *--sp;
            // Only an exact zero divisor fails here; a tiny divisor that gives an infinite result
            // is caught as overflow instead.
            if (top == 0)
                return fail(EvalError::DivisionByZero, in.op, a);
            r = a / top;
            break;
        }
        case OpCode::Mod: {
            const double a = *--sp;
            if (top == 0)
                return fail(EvalError::DivisionByZero, in.op, a);
            // fmod keeps the sign of the left operand: -7 MOD 3 gives -1.
            r = std::fmod(a, top);
            break;
        }
        case OpCode::Pow: {
            const double a = *--sp;
            // 0 ^ -1 fails as division by zero; a negative base needs a whole exponent, so (-8) ^
            // 2 works and (-8) ^ 0.5 is a domain error.
            if (a == 0 && top < 0)
                return fail(EvalError::DivisionByZero, in.op, a);
            if (a < 0 && top != std::trunc(top))
                return fail(EvalError::Domain, in.op, a);
            r = std::pow(a, top);
            break;
        }
        case OpCode::Sin:
            r = std::sin(top);
            break;
        case OpCode::Cos:
            r = std::cos(top);
            break;
        case OpCode::Tan:
            r = std::tan(top);
            break;
        case OpCode::Exp:
            r = std::exp(top);
            break;
        case OpCode::Ln:
            // The negated test rejects NaN as well as 0 and negative numbers.
            if (!(top > 0))
                return fail(EvalError::Domain, in.op, top);
            r = std::log(top);
            break;
        case OpCode::Log10:
            if (!(top > 0))
                return fail(EvalError::Domain, in.op, top);
            r = std::log10(top);
            break;
        case OpCode::Sqrt:
            if (top < 0)
                return fail(EvalError::Domain, in.op, top);
            r = std::sqrt(top);
            break;
        }
        // Every number a run can show is finite: an overflow stops the run instead of writing "inf".
        if (!Finite(r))
            return fail(EvalError::Overflow, in.op, 0);
        top = r;
    }
    *result = top;
    return true;
}

// Opcodes that cannot fail, such as the loads, Negate, Abs, Int, Min and Max, fall to "?".
const char* Evaluator::OpName(OpCode op) {
    switch (op) {
    case OpCode::Add:
        return "+";
    case OpCode::Sub:
        return "-";
    case OpCode::Mul:
        return "*";
    case OpCode::Div:
        return "/";
    case OpCode::Pow:
        return "^";
    case OpCode::Mod:
        return "MOD";
    case OpCode::Sin:
        return "SIN";
    case OpCode::Cos:
        return "COS";
    case OpCode::Tan:
        return "TAN";
    case OpCode::Exp:
        return "EXP";
    case OpCode::Ln:
        return "LN";
    case OpCode::Log10:
        return "LOG10";
    case OpCode::Sqrt:
        return "SQRT";
    case OpCode::Data:
        return "DATA";
    default:
        return "?";
    }
}

// The operand appears only for domain errors, where it is the rejected value; overflow names the
// operator, as in "result of EXP too large for a number".
std::string Evaluator::Describe(const EvalFailure& failure) {
    const std::string name = OpName(failure.op);
    switch (failure.error) {
    case EvalError::DivisionByZero:
        if (failure.op == OpCode::Pow)
            return "division by zero (0 to a negative power)";
        if (failure.op == OpCode::Mod)
            return "division by zero (MOD by 0)";
        return "division by zero";
    case EvalError::Domain:
        if (failure.op == OpCode::Pow)
            return "negative number (" + ShortReal(failure.operand) + ") to a non-integer power";
        if (failure.op == OpCode::Sqrt)
            return "SQRT of a negative number (" + ShortReal(failure.operand) + ")";
        return name + " of a number that is not positive (" + ShortReal(failure.operand) + ")";
    case EvalError::Overflow:
        return "result of " + name + " too large for a number";
    default:
        return "no error";
    }
}

} // namespace zephor
