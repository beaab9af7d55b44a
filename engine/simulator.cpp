/*
 * Runs a compiled Program step by step, working on its own copies of the values, the integrals and
 * an evaluation stack, and hands each step's row to a StepSink. In each step TIME is set, the
 * equations run in order and the row is sent out. Then, except after the last step, every integral
 * argument is evaluated and all integrals are advanced by Euler's rule. A failed evaluation, an
 * integral that is not finite or a sink that refuses a row ends the run, and the Outcome says
 * where.
 */
#include "simulator.h"

#include "textutil.h"

#include <algorithm>
#include <cmath>

namespace zephor {

Simulator::Outcome Simulator::Run(Program& program, StepSink& sink, std::size_t maxSteps) {
    Outcome outcome;
    // Everything the loop touches is allocated here, once.
    std::vector<double> values = program.values;
    std::vector<double> integrals(program.integrals.size(), 0.0);
    std::vector<double> increments(program.integrals.size(), 0.0);
    std::vector<double> stack(program.stackSize + 1);
    EvalContext ctx;
    ctx.values = values.data();
    ctx.integrals = integrals.data();
    ctx.lookups = &program.lookups;
    ctx.stack = stack.data();
    const Instruction* code = program.code.data();
    const std::size_t steps = std::min(program.steps, maxSteps);
    EvalFailure failure;

    auto failAt = [&](const CodePiece& piece, const std::string& where, double time) {
        outcome.failed = true;
        outcome.line = piece.line;
        outcome.message = Evaluator::Describe(failure) + " in " + where + program.symbols[piece.slot].name +
                          " at TIME = " + ShortReal(time);
    };

    for (std::size_t k = 0; k < steps; ++k) {
        const double time = program.TimeAt(k);
        values[Program::kTimeSlot] = time;
        for (const CodePiece& eq : program.equations) {
            // Each equation writes into its own slot, so an equation later in the list reads that
            // value within the same step.
            if (!Evaluator::Run(code + eq.begin, eq.count, ctx, &values[eq.slot], &failure)) {
                failAt(eq, "the equation of ", time);
                return outcome;
            }
        }
        if (!sink.Row(values.data())) {
            outcome.sinkStopped = true;
            return outcome;
        }
        ++outcome.stepsDone;
        // lastValues is copied only after the sink has taken the row, so it always belongs to the
        // last step counted in stepsDone.
        outcome.lastValues = values;
        // After the last row no integral is advanced, since no step would read it.
        if (k + 1 == steps)
            break;
        // All arguments first, with this step's values, then all integrals grow together.
        for (std::size_t i = 0; i < program.integrals.size(); ++i) {
            const CodePiece& piece = program.integrals[i];
            if (!Evaluator::Run(code + piece.begin, piece.count, ctx, &increments[i], &failure)) {
                failAt(piece, "the INTEGRAL argument of ", time);
                return outcome;
            }
        }
        // dt comes from TimeAt, so when the last step snaps onto stop the final interval ends
        // exactly there: with start 0, step 0.3, steps 4 and stop 0.9, the last dt is 0.9 - 0.6.
        const double dt = program.TimeAt(k + 1) - time;
        for (std::size_t i = 0; i < integrals.size(); ++i) {
            integrals[i] += increments[i] * dt;
            // An integral that overflows to infinity or becomes NaN ends the run with a message
            // naming the TIME it would have reached.
            if (!std::isfinite(integrals[i])) {
                outcome.failed = true;
                outcome.line = program.integrals[i].line;
                outcome.message = "INTEGRAL too large for a number in the equation of " +
                                  program.symbols[program.integrals[i].slot].name +
                                  " at TIME = " + ShortReal(program.TimeAt(k + 1));
                return outcome;
            }
        }
    }
    return outcome;
}

} // namespace zephor
