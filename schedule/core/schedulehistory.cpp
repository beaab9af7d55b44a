/*
 * Keeps two stacks of whole schedule states. Record pushes the state before a change and drops the
 * redo stack. Undo and Redo each push the caller's current state onto the other stack and hand
 * back the top of their own.
 */
#include "schedulehistory.h"

#include <utility>

namespace corvaline {

namespace {

// Enough for a long session; the oldest changes go first.
constexpr std::size_t MaxSteps = 1000;

} // namespace

void ScheduleHistory::Record(const ScheduleState& before) {
    redo_.clear();
    // At 1000 kept states the oldest one, at the front, is dropped before the new one goes on.
    if (undo_.size() == MaxSteps)
        undo_.erase(undo_.begin());
    undo_.push_back(before);
}

bool ScheduleHistory::Undo(ScheduleState& current) {
    if (undo_.empty())
        return false;
    redo_.push_back(current);
    current = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool ScheduleHistory::Redo(ScheduleState& current) {
    if (redo_.empty())
        return false;
    undo_.push_back(current);
    current = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

void ScheduleHistory::Clear() {
    undo_.clear();
    redo_.clear();
}

} // namespace corvaline
