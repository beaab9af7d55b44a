// Turns a DeckModel into a Program: gives every constant and equation a value slot, checks each name
// against the rule "defined above, or anywhere inside INTEGRAL(...)", compiles expressions to
// stack-machine code, computes the constants and the simulated time, and binds PRINT and DATA to
// their ASSIGN units. Every problem becomes a diagnostic with its line.
#pragma once

#include "deckmodel.h"
#include "diagnostics.h"
#include "program.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zephor {

class Compiler {
public:
    /// Steps (rows) a run may have at most.
    static constexpr std::size_t kMaxSteps = 1000000;
    /// Columns the plot setup reads from a column file, and characters it keeps of a name.
    static constexpr std::size_t kPlotColumns = 25;
    static constexpr std::size_t kPlotNameLength = 20;
    /// PRINT files and input files a run may have at most.
    static constexpr std::size_t kMaxFiles = 100;

    Compiler(const DeckModel& model, Diagnostics& diagnostics) : model_(model), diag_(diagnostics) {}

    Program Compile();

    /// Whether a name is taken by the language: TIME, PI and the function names.
    static bool IsReserved(const std::string& name);

private:
    struct Scope {
        int line = 0;
        bool constant = false;   // only numbers, PI and constants above
        bool inIntegral = false; // any constant or equation of the deck
        int limit = 0;           // slots below this one are "above"
        int owner = 0;           // slot of the statement being compiled, 0 for none
        std::string what;        // "the constant X", for messages
    };
    struct PendingIntegral {
        const ExprNode* arg;
        Scope scope;
        std::uint32_t index;
    };

    void AssignSlots();
    void CompileStatements();
    void CompileIntegrals();
    void CompileSimulation();
    void BindUnits();
    void WarnForPlotSetup();

    bool Emit(const ExprNode& node, const Scope& scope, std::vector<Instruction>& out, int& depth);
    bool EmitName(const ExprNode& node, const Scope& scope, std::vector<Instruction>& out, int& depth);
    bool EmitCall(const ExprNode& node, const Scope& scope, std::vector<Instruction>& out, int& depth);
    void Push(std::vector<Instruction>& out, int& depth, Instruction in, int change);
    std::optional<double> EvaluateConstant(const ExprNode& node, const Scope& scope);
    int SlotsBeforeLine(int line) const;
    void AppendPiece(std::vector<CodePiece>& pieces, const std::vector<Instruction>& code, int line, int slot,
                     std::size_t index);

    const DeckModel& model_;
    Diagnostics& diag_;
    Program program_;
    std::unordered_map<std::string, int> slots_;
    std::vector<int> statementSlot_; // per statement of the model, 0 when it got none
    std::vector<PendingIntegral> pending_;
    int maxDepth_ = 1;
};

} // namespace zephor
