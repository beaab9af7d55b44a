// Undo and redo for the schedule editor: every change keeps the whole schedule as it was before (the
// range, the number of steps and the 72 values take less room than a list of what changed).
#pragma once

#include "schedulevalues.h"

#include <vector>

namespace corvaline {

/// Everything a change of the schedule editor can change.
struct ScheduleState {
    double Minimum = 0;
    double Maximum = 1;
    double Intervals = 1000;
    ScheduleValues Values;
    bool operator==(const ScheduleState& other) const {
        return Minimum == other.Minimum && Maximum == other.Maximum && Intervals == other.Intervals &&
               Values.InOrder() == other.Values.InOrder();
    }
};

class ScheduleHistory {
public:
    /// Keeps `before`, the state a change left, for Undo; the redo list is dropped.
    void Record(const ScheduleState& before);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    /// The state before the last change; `current` is kept for Redo. False (nothing done) when there
    /// is nothing to undo.
    bool Undo(ScheduleState& current);
    /// The state the last Undo left; `current` is kept for Undo.
    bool Redo(ScheduleState& current);
    /// Forgets everything (a schedule file was read).
    void Clear();

private:
    std::vector<ScheduleState> undo_;
    std::vector<ScheduleState> redo_;
};

} // namespace corvaline
