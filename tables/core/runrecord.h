// The record of a table's latest table run: for every run, the values it ran with (as the table held
// them and as its run deck carries them), when it started and how it ended. Results are taken only from
// files a run of the latest table run wrote, and shown only while the row still holds the values that
// run used. Plain C++.
//
// Record file (STUDY.TBL -> STUDY.RUNS), text, lines ending CR LF, fields separated by a tab:
//   TABLERUN 1
//   DECK <deck>
//   DIRECTORY <where the run decks lay; empty: beside the deck>
//   NAMES <variable name>...
//   RUN <run> <state> <exit code> <start> <value as typed>... <value as run>...
// States are "planned", "started", "done", "failed" and "stopped"; the start is the run deck's
// modification time in the file clock's ticks (0 before the run started); a typed value is written so
// that it reads back as the same extended real.
#pragma once

#include "tablemodel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bramoli {

/// One run of the latest table run.
struct TRecordedRun {
    enum State { Planned, Started, Done, Failed, Stopped };
    int Run = 0;
    State At = Planned;
    int ExitCode = 0;        ///< Failed: the engine's exit code, -1 for a crash
    int64_t Start = 0;       ///< the run deck's modification time when the run started (file clock ticks)
    std::vector<Real> Typed; ///< the row's values when the run decks were written
    std::vector<std::string> AsRun; ///< the value texts the run deck carries
    bool operator==(const TRecordedRun&) const = default;
};

struct TTableRunRecord {
    std::string Deck;
    std::string RunDirectory;
    std::vector<std::string> Names; ///< the variables, trimmed, in column order
    std::vector<TRecordedRun> Runs; ///< in run order
    /// The run's entry; null for a run the latest table run did not plan.
    const TRecordedRun* Find(int run) const;
    TRecordedRun* Find(int run);
    bool operator==(const TTableRunRecord&) const = default;
};

/// The record file of a table file: its path up to the last "." of its file name, then ".RUNS".
std::string RunRecordFileName(const std::string& tableFile);

/// A record of a table run about to start: the table's variables, and an entry in state Planned for each
/// run in runs (every run when empty) with the row's values and their run deck texts. With previous (a
/// record of the same deck and variables) the runs not in runs keep their entries.
TTableRunRecord PlanRunRecord(const TTable& table, const std::vector<int>& runs,
                              const TTableRunRecord* previous = nullptr,
                              const std::string& runDirectory = {});

/// Why run's result does not belong to the table's row any more: empty when the record has a finished
/// run whose values are the row's values; otherwise a short reason ("run 7 did not run in the latest
/// table run", "the values of run 3 changed since it ran", "run 2 failed with code 4").
std::string RecordedRunMismatch(const TTable& table, const TTableRunRecord& record, int run);

/// The values as the runs used them: each row whose result belongs to it (RecordedRunMismatch empty)
/// gets the values its run deck carried; other rows keep the table's values.
TTable ValuesAsRun(const TTable& table, const TTableRunRecord& record);

/// The typed values whose run deck text reads back as another number (the run deck carries fewer
/// digits), one line each: "run 2, ACOLL: 4.00001 runs as 4.0000E+00"; at most `most` lines.
std::vector<std::string> ValuesCutByRunDecks(const TTable& table, std::size_t most = 10);

std::string EncodeRunRecord(const TTableRunRecord& record);
/// False with fileName, the line and what is wrong.
bool DecodeRunRecord(std::string_view text, const std::string& fileName, TTableRunRecord& record,
                     std::string& error);
/// Reads the record; false with a message when it is damaged. A missing file gives found false and true.
bool ReadRunRecord(const std::string& path, TTableRunRecord& record, bool& found, std::string& error);
bool WriteRunRecord(const std::string& path, const TTableRunRecord& record, std::string& error);

/// The files a run writes: the output files its run deck assigns, and the listing, log and plot file
/// beside it. A run deck that cannot be read gives the three beside it.
std::vector<std::string> RunFilesOf(const std::string& runDeck);
/// Removes the temporary files an engine leaves when it is ended while writing one of the files
/// ("SOLAR3.OUT.tmp-Ab12Cd" beside "SOLAR3.OUT"); nothing else. Returns how many were removed.
int RemoveRunTemporaries(const std::vector<std::string>& files);

} // namespace bramoli
