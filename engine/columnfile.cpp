#include "columnfile.h"

#include "textutil.h"

#include <algorithm>

namespace zephor {

namespace {

constexpr std::size_t kFlushSize = 1 << 18;
// The longest number written is "-1.2345678E+100": 15 characters, so 16 keeps a blank between columns.
constexpr int kMinWidth = 16;

} // namespace

bool ColumnFile::Open(const std::string& path, const std::vector<std::string>& names,
                      const std::vector<int>& slots, std::string* error) {
    slots_ = slots;
    rows_ = 0;
    buffer_.clear();
    buffer_.reserve(kFlushSize + 4096);
    if (!file_.OpenInPlace(path, error))
        return false;
    widths_.clear();
    for (std::size_t c = 0; c < names.size(); ++c) {
        const int width = std::max(kMinWidth, static_cast<int>(names[c].size()) + 1);
        widths_.push_back(width);
        // The first column is left-aligned so that each line starts with its first name or number;
        // the others are right-aligned under their names.
        if (c == 0) {
            buffer_ += names[c];
            if (names.size() > 1)
                buffer_.append(static_cast<std::size_t>(width) - names[c].size(), ' ');
        } else {
            buffer_.append(static_cast<std::size_t>(width) - names[c].size(), ' ');
            buffer_ += names[c];
        }
    }
    buffer_ += "\r\n";
    // The names reach the file at once: a window that follows the file shows its columns.
    Flush();
    return true;
}

bool ColumnFile::Row(const double* values) {
    char number[48];
    for (std::size_t c = 0; c < slots_.size(); ++c) {
        const std::size_t length = FormatColumnReal(values[slots_[c]], number);
        const std::size_t pad = static_cast<std::size_t>(widths_[c]) > length ? widths_[c] - length : 1;
        if (c == 0) {
            buffer_.append(number, length);
            if (slots_.size() > 1)
                buffer_.append(pad, ' ');
        } else {
            buffer_.append(pad, ' ');
            buffer_.append(number, length);
        }
    }
    buffer_ += "\r\n";
    ++rows_;
    if (buffer_.size() >= kFlushSize ||
        std::chrono::duration<double>(std::chrono::steady_clock::now() - lastFlush_).count() >= FlushSeconds)
        // The names reach the file at once: a window that follows the file shows its columns.
        Flush();
    return true;
}

void ColumnFile::Flush() {
    file_.Write(buffer_);
    file_.Flush();
    buffer_.clear();
    lastFlush_ = std::chrono::steady_clock::now();
}

bool ColumnFile::Commit(std::string* error) {
    Flush();
    return file_.Commit(error);
}

void ColumnFile::Discard() {
    buffer_.clear();
    file_.Discard();
}

} // namespace zephor
