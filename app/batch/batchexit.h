// The exit codes of bramoli-batch (the run verb exits with the engine's own code when the engine ran).
#pragma once

namespace bramoli {

inline constexpr int BatchSuccess = 0;
/// An error in the input: a missing or unreadable file, a bad value, a missing engine, a failed write.
inline constexpr int BatchInputError = 1;
/// Wrong usage: an unknown verb or option, missing or surplus arguments, a verb not available yet.
inline constexpr int BatchUsageError = 2;

} // namespace bramoli
