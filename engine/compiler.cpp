/*
 * Turns a parsed model into a Program for a stack evaluator. Every defined name gets a value slot
 * after TIME in slot 0, constants are evaluated at compile time into those slots, and equations
 * and INTEGRAL arguments become code pieces in one shared code array. The SIMULATION line and the
 * ASSIGN, PRINT and DATA units are also checked and bound. Compile runs the passes in a fixed
 * order: slots must exist before any Emit looks a name up, INTEGRAL arguments queued by equations
 * are compiled afterwards, and units are bound once every DATA lookup is recorded. Errors go to
 * diag_ with their deck line, and compilation goes on after them so that one run reports as many
 * as it can.
 */
#include "compiler.h"

#include "textutil.h"

#include <algorithm>
#include <cmath>

namespace zephor {

namespace {

constexpr double kPi = 3.14159265358979323846;
// DATA units must be whole numbers from 1 up to this value.
constexpr double kMaxUnit = 999999;

struct FunctionInfo {
    const char* name;
    OpCode op;
    int minArgs;
    int maxArgs; // -1: no limit
};

// INTEGRAL and DATA carry OpCode::Number here; they are compiled by hand.
constexpr FunctionInfo kFunctions[] = {
    {"SIN", OpCode::Sin, 1, 1},         {"COS", OpCode::Cos, 1, 1},     {"TAN", OpCode::Tan, 1, 1},
    {"EXP", OpCode::Exp, 1, 1},         {"LN", OpCode::Ln, 1, 1},       {"LOG10", OpCode::Log10, 1, 1},
    {"SQRT", OpCode::Sqrt, 1, 1},       {"ABS", OpCode::Abs, 1, 1},     {"INT", OpCode::Int, 1, 1},
    {"MOD", OpCode::Mod, 2, 2},         {"MIN", OpCode::Min, 2, -1},    {"MAX", OpCode::Max, 2, -1},
    {"INTEGRAL", OpCode::Number, 1, 1}, {"DATA", OpCode::Number, 2, 3},
};

// Exact, case-sensitive match against the table; any other name gives nullptr.
const FunctionInfo* FindFunction(const std::string& name) {
    for (const FunctionInfo& f : kFunctions)
        if (name == f.name)
            return &f;
    return nullptr;
}

std::string Line(int line) {
    return "line " + std::to_string(line);
}

} // namespace

// A statement cannot define TIME, PI or any name in the table, INTEGRAL and DATA included.
bool Compiler::IsReserved(const std::string& name) {
    return name == "TIME" || name == "PI" || FindFunction(name) != nullptr;
}

Program Compiler::Compile() {
    AssignSlots();
    CompileStatements();
    CompileIntegrals();
    CompileSimulation();
    BindUnits();
    WarnForPlotSetup();
    program_.stackSize = static_cast<std::size_t>(maxDepth_) + 1;
    return std::move(program_);
}

void Compiler::AssignSlots() {
    // Slot 0 is TIME; values grows in step with symbols, so one slot index serves both.
    program_.symbols.push_back({"TIME", 0, false});
    program_.values.push_back(0);
    // A statement rejected below keeps slot 0, which later passes read as having no slot of its
    // own.
    statementSlot_.assign(model_.statements.size(), 0);
    for (std::size_t i = 0; i < model_.statements.size(); ++i) {
        const Statement& st = model_.statements[i];
        if (IsReserved(st.name)) {
            diag_.Error(st.line, st.name + " is a reserved name (TIME, PI and the function names)");
            continue;
        }
        if (const auto it = slots_.find(st.name); it != slots_.end()) {
            // The error names the line of the first definition, which keeps the slot.
            diag_.Error(st.line,
                        st.name + " is already defined in " + Line(program_.symbols[it->second].line));
            continue;
        }
        const int slot = static_cast<int>(program_.symbols.size());
        program_.symbols.push_back({st.name, st.line, st.constant});
        program_.values.push_back(0);
        slots_.emplace(st.name, slot);
        statementSlot_[i] = slot;
        if (st.name.size() > kPlotNameLength)
            diag_.Warning(st.line, "the plot setup shows only the first " + std::to_string(kPlotNameLength) +
                                       " characters of the name " + st.name);
    }
}

int Compiler::SlotsBeforeLine(int line) const {
    // Slots follow the deck's order, so their lines increase.
    const auto it = std::lower_bound(program_.symbols.begin() + 1, program_.symbols.end(), line,
                                     [](const Symbol& s, int l) { return s.line < l; });
    return static_cast<int>(it - program_.symbols.begin());
}

// Copies the code onto the end of program_.code and records where it starts and how long it is. An
// index inside pieces overwrites the placeholder that INTEGRAL reserved; any other index appends.
void Compiler::AppendPiece(std::vector<CodePiece>& pieces, const std::vector<Instruction>& code, int line,
                           int slot, std::size_t index) {
    CodePiece piece;
    piece.begin = static_cast<std::uint32_t>(program_.code.size());
    piece.count = static_cast<std::uint32_t>(code.size());
    piece.line = line;
    piece.slot = slot;
    program_.code.insert(program_.code.end(), code.begin(), code.end());
    if (index < pieces.size())
        pieces[index] = piece;
    else
        pieces.push_back(piece);
}

void Compiler::CompileStatements() {
    for (std::size_t i = 0; i < model_.statements.size(); ++i) {
        const Statement& st = model_.statements[i];
        if (!st.expr)
            continue; // its parse error is reported
        const int slot = statementSlot_[i];
        Scope scope;
        scope.line = st.line;
        scope.constant = st.constant;
        // An equation may use only slots below its own, that is, names defined above it; a
        // statement without a slot falls back to the names above its line.
        scope.limit = slot > 0 ? slot : SlotsBeforeLine(st.line);
        scope.owner = slot;
        scope.what = (st.constant ? "the constant " : "the equation of ") + st.name;
        // A constant's value is stored before the next statement is compiled, so constants further
        // down can load it while they are evaluated.
        if (st.constant) {
            const auto value = EvaluateConstant(*st.expr, scope);
            if (value && slot > 0)
                program_.values[slot] = *value;
            continue;
        }
        std::vector<Instruction> code;
        int depth = 0;
        // The code of a failed or slotless statement stays in the local buffer and is dropped.
        if (Emit(*st.expr, scope, code, depth) && slot > 0)
            AppendPiece(program_.equations, code, st.line, slot, program_.equations.size());
    }
}

void Compiler::CompileIntegrals() {
    // An INTEGRAL inside an INTEGRAL adds to the list while it is worked through.
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        // The entry is copied rather than referenced, because Emit of a nested INTEGRAL pushes
        // onto pending_ and may reallocate it.
        const PendingIntegral p = pending_[k];
        std::vector<Instruction> code;
        int depth = 0;
        // The argument was queued with inIntegral set, so it may use any name, later ones and its
        // owner included. On failure its reserved piece stays empty.
        if (Emit(*p.arg, p.scope, code, depth))
            AppendPiece(program_.integrals, code, p.scope.line, p.scope.owner, p.index);
    }
}

// Compiles into a local buffer rather than program_.code and runs the code at once against the
// current values. The stack is sized from maxDepth_, which Emit has just raised to cover this
// expression. A failure is reported as Evaluator::Describe's text, then " in " and scope.what.
std::optional<double> Compiler::EvaluateConstant(const ExprNode& node, const Scope& scope) {
    std::vector<Instruction> code;
    int depth = 0;
    if (!Emit(node, scope, code, depth))
        return std::nullopt;
    std::vector<double> stack(static_cast<std::size_t>(maxDepth_) + 1);
    EvalContext ctx;
    ctx.values = program_.values.data();
    ctx.stack = stack.data();
    double value = 0;
    EvalFailure failure;
    if (!Evaluator::Run(code.data(), code.size(), ctx, &value, &failure)) {
        diag_.Error(scope.line, Evaluator::Describe(failure) + " in " + scope.what);
        return std::nullopt;
    }
    return value;
}

// change is the instruction's net effect on the depth: +1 for a load or number, -1 for a binary
// operator. maxDepth_ keeps the peak across all code.
void Compiler::Push(std::vector<Instruction>& out, int& depth, Instruction in, int change) {
    out.push_back(in);
    depth += change;
    maxDepth_ = std::max(maxDepth_, depth);
}

// Emits postfix code, operands first and then the operator. For A-2*B it emits Load A, Number 2,
// Load B, Mul, Sub and reaches depth 3. Code may be emitted even when false is returned; callers
// discard it then.
bool Compiler::Emit(const ExprNode& node, const Scope& scope, std::vector<Instruction>& out, int& depth) {
    switch (node.kind) {
    case ExprNode::Kind::Number:
        Push(out, depth, {OpCode::Number, 0, node.number}, 1);
        return true;
    case ExprNode::Kind::Name:
        return EmitName(node, scope, out, depth);
    case ExprNode::Kind::Negate: {
        const bool ok = Emit(*node.args[0], scope, out, depth);
        // Negate replaces the top value, so the depth stays the same.
        Push(out, depth, {OpCode::Negate, 0, 0}, 0);
        return ok;
    }
    case ExprNode::Kind::Binary: {
        // Both sides are compiled even after an error, so one run reports every undefined name.
        const bool a = Emit(*node.args[0], scope, out, depth);
        const bool b = Emit(*node.args[1], scope, out, depth);
        // Any operator character not listed below compiles as Add.
        OpCode op = OpCode::Add;
        switch (node.op) {
        case '-':
            op = OpCode::Sub;
            break;
        case '*':
            op = OpCode::Mul;
            break;
        case '/':
            op = OpCode::Div;
            break;
        case '^':
            op = OpCode::Pow;
            break;
        default:
            break;
        }
        Push(out, depth, {op, 0, 0}, -1);
        return a && b;
    }
    case ExprNode::Kind::Call:
        return EmitCall(node, scope, out, depth);
    }
    return false;
}

bool Compiler::EmitName(const ExprNode& node, const Scope& scope, std::vector<Instruction>& out, int& depth) {
    const std::string& name = node.name;
    // PI is inlined as a number, so constants may use it.
    if (name == "PI") {
        Push(out, depth, {OpCode::Number, 0, kPi}, 1);
        return true;
    }
    if (name == "TIME") {
        if (scope.constant) {
            diag_.Error(scope.line, "TIME can be used only in equations, not in " + scope.what);
            return false;
        }
        Push(out, depth, {OpCode::Load, Program::kTimeSlot, 0}, 1);
        return true;
    }
    if (FindFunction(name)) {
        diag_.Error(scope.line, name + " is a function: write " + name + "(...)");
        return false;
    }
    const auto it = slots_.find(name);
    if (it == slots_.end()) {
        diag_.Error(scope.line, "undefined name " + name + " in " + scope.what);
        return false;
    }
    const int slot = it->second;
    const Symbol& sym = program_.symbols[slot];
    // Constants are evaluated at compile time, when equation slots still hold 0, so they may load
    // only other constants.
    if (scope.constant && !sym.constant) {
        diag_.Error(scope.line, name + " is an equation; " + scope.what +
                                    " can use only numbers, PI and constants defined above it");
        return false;
    }
    // Inside INTEGRAL the order check is skipped. Otherwise a slot at or past the limit is either
    // the statement's own, which is self-use, or one defined further down.
    if (!scope.inIntegral && slot >= scope.limit) {
        if (slot == scope.owner)
            diag_.Error(scope.line,
                        scope.what + " uses " + name +
                            " itself; only INTEGRAL(...) may use it (its value of the step before)");
        else
            diag_.Error(scope.line, name + " is used in " + scope.what + " before its definition in " +
                                        Line(sym.line) +
                                        "; only INTEGRAL(...) may use names defined further down");
        return false;
    }
    Push(out, depth, {OpCode::Load, static_cast<std::uint32_t>(slot), 0}, 1);
    return true;
}

bool Compiler::EmitCall(const ExprNode& node, const Scope& scope, std::vector<Instruction>& out, int& depth) {
    const FunctionInfo* f = FindFunction(node.name);
    if (!f) {
        // A defined name, TIME or PI written with parentheses gets a different message from a name
        // that is not known at all.
        if (slots_.count(node.name) || node.name == "TIME" || node.name == "PI")
            diag_.Error(scope.line, node.name + " is not a function");
        else
            diag_.Error(scope.line, "unknown function " + node.name);
        return false;
    }
    const int n = static_cast<int>(node.args.size());
    if (n < f->minArgs || (f->maxArgs >= 0 && n > f->maxArgs)) {
        // For example, MIN with one argument gives "MIN takes 2 or more arguments (1 given)", and
        // DATA with one gives "DATA takes 2 or 3 arguments (1 given)".
        std::string wanted =
            f->maxArgs < 0 ? std::to_string(f->minArgs) + " or more arguments"
            : f->minArgs == f->maxArgs
                ? std::to_string(f->minArgs) + (f->minArgs == 1 ? " argument" : " arguments")
                : std::to_string(f->minArgs) + " or " + std::to_string(f->maxArgs) + " arguments";
        diag_.Error(scope.line,
                    std::string(f->name) + " takes " + wanted + " (" + std::to_string(n) + " given)");
        return false;
    }
    const std::string fname = f->name;
    if (fname == "INTEGRAL") {
        if (scope.constant) {
            diag_.Error(scope.line, "INTEGRAL can be used only in equations, not in " + scope.what);
            return false;
        }
        // Reserves the integral's piece now and queues its argument for CompileIntegrals. The
        // Integral instruction carries the piece index and pushes one value; the argument's code
        // is kept out of this expression.
        const auto index = static_cast<std::uint32_t>(program_.integrals.size());
        program_.integrals.push_back({});
        Scope inner = scope;
        inner.inIntegral = true;
        pending_.push_back({node.args[0].get(), inner, index});
        Push(out, depth, {OpCode::Integral, index, 0}, 1);
        return true;
    }
    if (fname == "DATA") {
        if (scope.constant) {
            diag_.Error(scope.line, "DATA can be used only in equations, not in " + scope.what);
            return false;
        }
        // Unit and column are compile-time constants limited to constants above the DATA line,
        // whatever scope the call sits in.
        Scope cs;
        cs.line = scope.line;
        cs.constant = true;
        cs.limit = SlotsBeforeLine(scope.line);
        cs.what = "the unit of DATA";
        const auto unit = EvaluateConstant(*node.args[0], cs);
        cs.what = "the column of DATA";
        const auto column = EvaluateConstant(*node.args[1], cs);
        bool ok = unit && column;
        // Values are checked only when they evaluated, so 2.5 or 0 as a unit is rejected. The
        // dereferences below run only when ok is true.
        if (unit && (*unit != std::trunc(*unit) || *unit < 1 || *unit > kMaxUnit)) {
            diag_.Error(scope.line,
                        "the unit of DATA must be a whole number from 1 to 999999, not " + ShortReal(*unit));
            ok = false;
        }
        if (column && (*column != std::trunc(*column) || *column < 1 || *column > DataTable::kMaxColumn)) {
            diag_.Error(scope.line, "the column of DATA must be a whole number from 1 to " +
                                        std::to_string(DataTable::kMaxColumn) + ", not " +
                                        ShortReal(*column));
            ok = false;
        }
        // The third argument, or TIME when it is absent, is the position looked up, compiled in
        // the caller's scope. Emit comes before && so that its errors are reported even when ok is
        // already false.
        if (n == 3)
            ok = Emit(*node.args[2], scope, out, depth) && ok;
        else
            Push(out, depth, {OpCode::Load, Program::kTimeSlot, 0}, 1);
        if (!ok)
            return false;
        DataLookups::Lookup lookup;
        lookup.unit = static_cast<long long>(*unit);
        lookup.column = static_cast<int>(*column);
        lookup.line = scope.line;
        const auto index = static_cast<std::uint32_t>(program_.lookups.Items().size());
        program_.lookups.Items().push_back(lookup);
        // Data consumes the position and pushes the looked-up value, so the depth does not change.
        Push(out, depth, {OpCode::Data, index, 0}, 0);
        return true;
    }
    // Every argument is emitted even after a failure. The operator takes the n values and leaves
    // one, a net change of 1 - n (for example -2 for MAX(A, B, C)), and the instruction carries n.
    bool ok = true;
    for (const auto& arg : node.args)
        ok = Emit(*arg, scope, out, depth) && ok;
    Push(out, depth, {f->op, static_cast<std::uint32_t>(n), 0}, 1 - n);
    return ok;
}

void Compiler::CompileSimulation() {
    const SimulationLine* sim = model_.simulation.get();
    // Without a SIMULATION line, hasSimulation stays false and start, stop, step and steps are
    // left untouched.
    if (!sim)
        return;
    program_.hasSimulation = true;
    if (!sim->start || !sim->stop || !sim->step)
        return; // reported by the reader
    Scope scope;
    scope.line = sim->line;
    scope.constant = true;
    // Start, stop and step are constants and may use only constants defined above the SIMULATION
    // line.
    scope.limit = SlotsBeforeLine(sim->line);
    scope.what = "the start of SIMULATION";
    const auto start = EvaluateConstant(*sim->start, scope);
    scope.what = "the stop of SIMULATION";
    const auto stop = EvaluateConstant(*sim->stop, scope);
    scope.what = "the step of SIMULATION";
    const auto step = EvaluateConstant(*sim->step, scope);
    if (!start || !stop || !step)
        return;
    if (!(*step > 0)) {
        diag_.Error(sim->line, "the step of SIMULATION must be greater than 0");
        return;
    }
    if (*stop < *start) {
        diag_.Error(sim->line, "the stop of SIMULATION must not be less than its start");
        return;
    }
    // A stop that is a whole number of steps away, up to rounding, is reached; otherwise the last step
    // is the last one before the stop. The limit applies to the steps that will run.
    const double steps = std::floor((*stop - *start) / *step + 1e-9) + 1;
    // Written as a negated <= so that a NaN count also fails; the count appears in the message
    // only when it is finite.
    if (!(steps <= static_cast<double>(kMaxSteps))) {
        const std::string count = std::isfinite(steps) ? " (" + ShortReal(steps) + ")" : "";
        diag_.Error(sim->line, "too many steps" + count + "; a run has at most " + std::to_string(kMaxSteps));
        return;
    }
    program_.start = *start;
    program_.stop = *stop;
    program_.step = *step;
    program_.steps = static_cast<std::size_t>(steps);
}

void Compiler::BindUnits() {
    // Maps keep this linear: a deck may hold very many ASSIGN, PRINT and DATA uses.
    std::unordered_map<long long, const Assignment*> assigned;
    // emplace keeps the first ASSIGN of each unit.
    for (const Assignment& a : model_.assignments)
        assigned.emplace(a.unit, &a);
    std::unordered_map<long long, int> readBy;            // unit -> line of the first DATA reading it
    std::unordered_map<long long, std::size_t> printFile; // unit -> index in program_.prints
    for (const DataLookups::Lookup& l : program_.lookups.Items()) {
        if (!assigned.count(l.unit))
            diag_.Error(l.line, "unit " + std::to_string(l.unit) +
                                    " read by DATA is not assigned (no ASSIGN line for it)");
        // Reported once, when the number of distinct units read by DATA first exceeds kMaxFiles.
        if (readBy.emplace(l.unit, l.line).second && readBy.size() == kMaxFiles + 1)
            diag_.Error(l.line, "more than " + std::to_string(kMaxFiles) + " input files are read by DATA");
    }
    for (const PrintRequest& p : model_.prints) {
        const std::string unitText = "unit " + std::to_string(p.unit);
        // A PRINT to an unassigned or DATA-read unit is reported but still gets its file entry and
        // names.
        if (!assigned.count(p.unit))
            diag_.Error(p.line, unitText + " of PRINT is not assigned (no ASSIGN line for it)");
        else if (const auto r = readBy.find(p.unit); r != readBy.end())
            diag_.Error(p.line, unitText + " is an input file read by DATA in " + Line(r->second) +
                                    " and cannot be printed to");
        // PRINT lines on the same unit merge into one PrintFile that keeps the first PRINT's line;
        // names are appended in order.
        auto [it, added] = printFile.emplace(p.unit, program_.prints.size());
        if (added) {
            program_.prints.push_back({p.unit, p.line, {}, {}});
            if (program_.prints.size() == kMaxFiles + 1)
                diag_.Error(p.line, "more than " + std::to_string(kMaxFiles) + " PRINT files");
        }
        PrintFile& file = program_.prints[it->second];
        for (const std::string& name : p.names) {
            int slot = -1;
            // TIME and any defined name, constant or equation, may be printed; an undefined name
            // is left out of the file.
            if (name == "TIME") {
                slot = Program::kTimeSlot;
            } else if (const auto s = slots_.find(name); s != slots_.end()) {
                slot = s->second;
            } else {
                diag_.Error(p.line, "undefined name " + name + " in PRINT");
                continue;
            }
            file.slots.push_back(slot);
            file.names.push_back(name);
        }
    }
    // Runs once both maps are complete; a unit assigned on several lines is warned for each of
    // them.
    for (const Assignment& a : model_.assignments)
        if (!readBy.count(a.unit) && !printFile.count(a.unit))
            diag_.Warning(a.line, "unit " + std::to_string(a.unit) +
                                      " is assigned but neither read by DATA nor printed to");
}

void Compiler::WarnForPlotSetup() {
    const std::size_t plotColumns = program_.equations.size() + 1;
    if (plotColumns > kPlotColumns)
        diag_.Warning(0, "the plot file has " + std::to_string(plotColumns) +
                             " columns; the plot setup reads the first " + std::to_string(kPlotColumns));
    // A PRINT file is counted as its names plus one.
    for (const PrintFile& f : program_.prints)
        if (f.slots.size() + 1 > kPlotColumns)
            diag_.Warning(f.line, "the PRINT file of unit " + std::to_string(f.unit) + " has " +
                                      std::to_string(f.slots.size() + 1) +
                                      " columns; the plot setup reads the first " +
                                      std::to_string(kPlotColumns));
}

} // namespace zephor
