/*
 * Keeps a plot's lines in step with the output files their data come from. Sync sets up one
 * follower and watcher per distinct source file and drops those no line names. A watcher's change
 * signal runs CheckFiles, which polls each follower and has TakeRows append new rows, or reread
 * all rows after a restart; a file that fails is reported and dropped. While limits follow the
 * data, FitLimits rescales them over every line's points, and Grown throttles the redraw signal
 * through a single-shot timer.
 */
#include "plotfollow.h"

#include "filewatch.h"
#include "outputfollower.h"
#include "plotmodel.h"
#include "qtconv.h"
#include "scale.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <set>

namespace bramoli {

struct TPlotFollow::TFile {
    explicit TFile(const std::string& path) : Follower(path) {}
    TOutputFollower Follower;
    std::unique_ptr<TFileWatch> Watch;
};

TPlotFollow::TPlotFollow(TPlotDocument& doc, QObject* parent)
    : QObject(parent), doc_(doc), redraw_(new QTimer(this)) {
    redraw_->setSingleShot(true);
    redraw_->setInterval(RedrawMs);
    // At the end of an interval, growth noted during it is announced and the timer runs again;
    // with none, the timer stops, so the next growth is announced at once.
    connect(redraw_, &QTimer::timeout, this, [this] {
        if (grownSinceRedraw_) {
            grownSinceRedraw_ = false;
            emit DataChanged();
            redraw_->start();
        }
    });
}

void TPlotFollow::Grown() {
    if (redraw_->isActive()) {
        grownSinceRedraw_ = true;
        return;
    }
    emit DataChanged();
    redraw_->start();
}

TPlotFollow::~TPlotFollow() = default;

void TPlotFollow::Sync() {
    std::set<std::string> sources;
    for (const TPlotLine& line : doc_.Record.Lines)
        if (!line.SourceFile.empty())
            sources.insert(line.SourceFile);
    // Followers of files no line names any more are erased; the others are kept as they are.
    for (auto it = files_.begin(); it != files_.end();)
        it = sources.count(it->first) ? std::next(it) : files_.erase(it);
    for (const std::string& path : sources) {
        // A new path gets a null entry here, which the lines below fill; an existing follower is
        // reused.
        auto& file = files_[path];
        if (!file) {
            file = std::make_unique<TFile>(path);
            file->Watch = std::make_unique<TFileWatch>();
            file->Watch->SetPath(FromStd(path));
            connect(file->Watch.get(), &TFileWatch::Changed, this, &TPlotFollow::CheckFiles);
        }
    }
    // Every file, new or kept, is polled and its rows taken whole, so lines changed since the last
    // Sync get every complete row.
    for (auto it = files_.begin(); it != files_.end();) {
        if (it->second->Follower.Poll() == TOutputFollower::TChange::Failed) {
            emit FollowFailed(FromStd(it->second->Follower.Error()));
            it = files_.erase(it);
            continue;
        }
        TakeRows(it->first, true);
        ++it;
    }
    if (FollowData())
        FitLimits();
}

void TPlotFollow::CheckFiles() {
    bool changed = false;
    for (auto it = files_.begin(); it != files_.end();) {
        switch (it->second->Follower.Poll()) {
        case TOutputFollower::TChange::None:
            break;
        case TOutputFollower::TChange::Grew:
            // TakeRows is called before the ||, so it still runs once changed is already true.
            changed = TakeRows(it->first, false) || changed;
            break;
        case TOutputFollower::TChange::Restarted:
            changed = TakeRows(it->first, true) || changed;
            break;
        case TOutputFollower::TChange::Failed:
            emit FollowFailed(FromStd(it->second->Follower.Error()));
            it = files_.erase(it);
            continue;
        }
        ++it;
    }
    // Without new rows, neither the limits are fitted nor a redraw announced.
    if (!changed)
        return;
    if (FollowData())
        FitLimits();
    Grown();
}

bool TPlotFollow::TakeRows(const std::string& path, bool whole) {
    const TColumnTable& t = files_.at(path)->Follower.Table();
    const std::int32_t rows = t.RowCount;
    bool changed = false;
    for (TPlotLine& line : doc_.Record.Lines) {
        // Lines whose rows end before the file's last row keep them.
        if (line.SourceFile != path || line.ToRow != line.SourceRowCount || line.XColumn >= t.ColumnCount ||
            line.YColumn >= t.ColumnCount || line.XColumn < 0 || line.YColumn < 0 || line.FromRow < 1)
            continue;
        const auto& xs = t.Values[static_cast<std::size_t>(line.XColumn)];
        const auto& ys = t.Values[static_cast<std::size_t>(line.YColumn)];
        const auto end = static_cast<std::ptrdiff_t>(rows);
        // With FromRow 3 and 10 rows read, first is 2 and the line gets indices 2 to 9, rows 3 to
        // 10.
        if (whole) {
            // Every complete row again: a row cut where the engine was writing when the plot was made
            // is read now as it was finished.
            const auto first = std::min<std::ptrdiff_t>(line.FromRow - 1, end);
            line.X.assign(xs.begin() + first, xs.begin() + end);
            line.Y.assign(ys.begin() + first, ys.begin() + end);
        } else if (rows > line.ToRow) {
            // New rows start after ToRow, or at From Row while the line holds fewer: with FromRow
            // 3, ToRow 10 and 14 rows, from is 10 and rows 11 to 14 are appended.
            const auto from = std::min<std::ptrdiff_t>(std::max(line.ToRow, line.FromRow - 1), end);
            line.X.insert(line.X.end(), xs.begin() + from, xs.begin() + end);
            line.Y.insert(line.Y.end(), ys.begin() + from, ys.begin() + end);
        } else {
            continue;
        }
        // The rows of the file taken so far: also fewer than From Row while the file is short.
        line.ToRow = line.SourceRowCount = rows;
        changed = true;
    }
    return changed;
}

TPlotFollow::TLimits TPlotFollow::LimitsOf(const TPlotRecord& r) {
    return {r.XMin, r.XMax, r.YMin, r.YMax};
}

void TPlotFollow::Apply(const TLimits& l, TPlotRecord& r) {
    r.XMin = l.XMin;
    r.XMax = l.XMax;
    r.YMin = l.YMin;
    r.YMax = l.YMax;
}

void TPlotFollow::FitLimits() {
    // With no point at all, each low stays above its high and the check below leaves the limits
    // unchanged.
    double xLo = HUGE_VAL, xHi = -HUGE_VAL, yLo = HUGE_VAL, yHi = -HUGE_VAL;
    for (const TPlotLine& line : doc_.Record.Lines) {
        for (const double x : line.X) {
            xLo = std::min(xLo, x);
            xHi = std::max(xHi, x);
        }
        for (const double y : line.Y) {
            yLo = std::min(yLo, y);
            yHi = std::max(yHi, y);
        }
    }
    if (xLo > xHi || yLo > yHi)
        return;
    // Each axis is rounded outwards on its own range.
    const TAxisScale x = ScaleMinMax(xLo, xHi);
    const TAxisScale y = ScaleMinMax(yLo, yHi);
    TLimits fitted{x.Minimum, x.Maximum, y.Minimum, y.Maximum};
    // A log axis keeps its set limits where the data reach zero or below.
    if (doc_.Record.XLog && fitted.XMin <= 0) {
        fitted.XMin = doc_.Record.XMin;
        fitted.XMax = doc_.Record.XMax;
    }
    if (doc_.Record.YLog && fitted.YMin <= 0) {
        fitted.YMin = doc_.Record.YMin;
        fitted.YMax = doc_.Record.YMax;
    }
    Apply(fitted, doc_.Record);
    // Kept so that LimitsSet can tell fitted limits from limits the user typed.
    fitted_ = fitted;
}

void TPlotFollow::SetFollowData(bool on) {
    if (on == FollowData())
        return;
    if (on) {
        // The limits as set are saved before fitting, so turning off restores them exactly.
        setLimits_ = LimitsOf(doc_.Record);
        FitLimits();
    } else {
        Apply(*setLimits_, doc_.Record);
        setLimits_.reset();
        fitted_.reset();
    }
    emit DataChanged();
}

void TPlotFollow::LimitsSet() {
    // Only limits that differ from the last fitted ones count as the user's: following stops and
    // the record's limits become the set ones.
    if (setLimits_ && fitted_ && !(LimitsOf(doc_.Record) == *fitted_)) {
        setLimits_.reset();
        fitted_.reset();
    }
}

// Exchanges the record's limits with the set ones; a second call, as WithSetLimits makes, brings
// back the shown ones.
void TPlotFollow::SwapLimits() {
    if (!setLimits_)
        return;
    const TLimits shown = LimitsOf(doc_.Record);
    Apply(*setLimits_, doc_.Record);
    setLimits_ = shown;
}

} // namespace bramoli
