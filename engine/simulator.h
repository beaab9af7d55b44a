// The simulation loop: per step TIME is set, the equations run in deck order, the row goes to the
// sink, and every INTEGRAL grows by its argument times the step (Euler's rule).
#pragma once

#include "program.h"

#include <cstddef>
#include <string>

namespace zephor {

/// Receives the values of every step, indexed by slot (slot 0 is TIME).
class StepSink {
public:
    virtual ~StepSink() = default;
    /// False stops the run (a file could not be written).
    virtual bool Row(const double* values) = 0;
};

class Simulator {
public:
    struct Outcome {
        std::size_t stepsDone = 0; // rows handed to the sink
        bool failed = false;       // an equation failed (message and line below)
        bool sinkStopped = false;  // the sink refused a row
        int line = 0;
        std::string message;
        std::vector<double> lastValues; // values of the last complete step, by slot
    };

    /// Runs the program from its start values; at most maxSteps steps are computed.
    static Outcome Run(Program& program, StepSink& sink, std::size_t maxSteps = static_cast<std::size_t>(-1));
};

} // namespace zephor
