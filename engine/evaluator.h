// The compiled form of an expression and the stack machine that runs it. Evaluation allocates
// nothing: the caller hands in a stack of the size the compiler computed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zephor {

enum class OpCode : std::uint8_t {
    Number,   // push number
    Load,     // push value[index]
    Integral, // push the running integral [index]
    Data,     // replace the top by the input-file lookup [index] at that value
    Negate,
    Add,
    Sub,
    Mul,
    Div,
    Pow,
    Sin,
    Cos,
    Tan,
    Exp,
    Ln,
    Log10,
    Sqrt,
    Abs,
    Int,
    Mod,
    Min, // index: number of arguments
    Max, // index: number of arguments
};

struct Instruction {
    OpCode op;
    std::uint32_t index;
    double number;
};

enum class EvalError : std::uint8_t { None, DivisionByZero, Domain, Overflow };

/// What failed and where, for the message of the run.
struct EvalFailure {
    EvalError error = EvalError::None;
    OpCode op = OpCode::Number;
    double operand = 0; // the offending argument of a domain error
};

class DataLookups;

/// Everything an expression reads while it runs.
struct EvalContext {
    const double* values = nullptr;    // TIME, constants and equations by slot
    const double* integrals = nullptr; // running integrals
    DataLookups* lookups = nullptr;    // input-file lookups, may be null when a program has none
    double* stack = nullptr;           // at least the program's stack size
};

class Evaluator {
public:
    /// Runs code[0..count) and stores the result in *result; returns false with *failure filled when an
    /// operation fails (division by zero, a function outside its domain, a result beyond the doubles).
    static bool Run(const Instruction* code, std::size_t count, EvalContext& ctx, double* result,
                    EvalFailure* failure);

    /// The message for a failure: "division by zero", "SQRT of a negative number (-2)", ...
    static std::string Describe(const EvalFailure& failure);

    /// The deck name of an operation ("SIN", "^", "/").
    static const char* OpName(OpCode op);
};

} // namespace zephor
