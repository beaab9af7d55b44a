// Follows the output files of a plot's lines while an engine writes them: each file is watched, only its
// appended bytes are read, and the lines that reach the last row of their file take the new rows. The
// axis limits stay as set, or follow the data ("follow data"); the limits as set are what a plot file
// keeps.
#pragma once

#include "lib1.h"

#include <QObject>

class QTimer;

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace bramoli {

class TFileWatch;
class TOutputFollower;
struct TPlotDocument;
struct TPlotRecord;

class TPlotFollow : public QObject {
    Q_OBJECT
public:
    TPlotFollow(TPlotDocument& doc, QObject* parent = nullptr);
    ~TPlotFollow() override;

    /// Follows the files of the document's lines anew, after lines were made, removed or changed: lines
    /// that reach the last row of their file take every complete row read so far.
    void Sync();
    /// Reads what was appended to every followed file now (also done when a file changes).
    void CheckFiles();
    /// Whether any file is followed.
    bool Following() const { return !files_.empty(); }

    /// Whether the axis limits follow the data.
    bool FollowData() const { return setLimits_.has_value(); }
    /// Turned on, the limits are fitted to the data as it grows; turned off, the limits as set return.
    void SetFollowData(bool on);
    /// The limits were set by the user while they followed the data: those become the set ones.
    void LimitsSet();
    /// Calls write with the record holding the limits as set (those a saved plot keeps).
    template <class F> auto WithSetLimits(F write) {
        struct TRestore {
            TPlotFollow* f;
            ~TRestore() { f->SwapLimits(); }
        };
        SwapLimits();
        TRestore restore{this};
        return write();
    }

signals:
    /// Lines grew or the limits changed: the plot must be drawn again.
    void DataChanged();
    /// A followed file could not be read on (it holds what is not a number); the message says where.
    void FollowFailed(const QString& message);

private:
    struct TLimits {
        Real XMin = 0, XMax = 1, YMin = 0, YMax = 1;
        bool operator==(const TLimits&) const = default;
    };
    struct TFile;
    /// Takes the rows of a file into the lines that follow it; all of them with whole, else the new ones.
    bool TakeRows(const std::string& path, bool whole);
    void FitLimits();
    void SwapLimits();
    static TLimits LimitsOf(const TPlotRecord& r);
    static void Apply(const TLimits& l, TPlotRecord& r);

    /// Rows arriving at a high rate draw the plot again at most this often.
    static constexpr int RedrawMs = 150;
    /// Announces grown lines, at most every RedrawMs (the first at once).
    void Grown();

    TPlotDocument& doc_;
    QTimer* redraw_ = nullptr;
    bool grownSinceRedraw_ = false;
    std::map<std::string, std::unique_ptr<TFile>> files_;
    std::optional<TLimits> setLimits_; ///< while following the data
    std::optional<TLimits> fitted_;    ///< the limits last fitted to the data
};

} // namespace bramoli
