/*
 * Reads and writes the schedule text file. ReadScheduleFile(path) loads the bytes with
 * ReadSmallFile and hands them as a stream to ReadScheduleFile(istream), which pulls trimmed items
 * through ItemReader, decides the layout from the first item and collects up to 72 numbers.
 * ScheduleFileText writes the header layout, one item per CR LF line.
 */
#include "schedulefile.h"

#include "numbertext.h"

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace corvaline {

namespace {

// Longest item taken; a longer one is no number and no header, so reading ends there.
constexpr std::size_t MaxItemLength = 255;

class ItemReader {
public:
    explicit ItemReader(std::istream& in) : in_(in) {}

    // The next non-empty item without its surrounding blanks; nullopt at the end or for an overlong item.
    std::optional<std::string> Next() {
        // Loops past empty items, so a CR LF pair or a blank line between separators yields
        // nothing.
        for (;;) {
            std::string item;
            bool separated = false;
            std::istream::int_type c;
            while ((c = in_.get()) != std::istream::traits_type::eof()) {
                const char ch = static_cast<char>(c);
                if (ch == ',' || ch == '\n' || ch == '\r') {
                    separated = true;
                    break;
                }
                // An item reaching 255 characters before its separator ends reading, even if more
                // items follow.
                if (item.size() == MaxItemLength)
                    return std::nullopt;
                item += ch;
            }
            const std::size_t begin = item.find_first_not_of(" \t");
            if (begin != std::string::npos) {
                const std::size_t end = item.find_last_not_of(" \t");
                return item.substr(begin, end - begin + 1);
            }
            // A blank piece with no separator after it is the end of the input.
            if (!separated)
                return std::nullopt;
        }
    }

private:
    std::istream& in_;
};

} // namespace

ScheduleFileContent ReadScheduleFile(std::istream& in) {
    ScheduleFileContent content;
    ItemReader items(in);
    const auto readNumber = [&items]() -> std::optional<double> {
        const auto item = items.Next();
        return item ? ParseNumber(*item) : std::nullopt;
    };
    const auto first = items.Next();
    if (!first)
        return content;
    // The header is compared after trimming; any other first item must be the maximum of the older
    // layout.
    if (*first == ScheduleHeader) {
        content.HasHeader = true;
        // Each assignment stores what was read, so a failure keeps the fields read before it.
        if (!(content.Minimum = readNumber()) || !(content.Maximum = readNumber()) ||
            !(content.Intervals = readNumber()))
            return content;
    } else {
        const auto maximum = ParseNumber(*first);
        if (!maximum)
            return content;
        content.Maximum = maximum;
        content.Minimum = 0;
        content.Intervals = 1000;
    }
    // Stops at 72 values; items after them are never read.
    while (content.Values.size() < static_cast<std::size_t>(DayTypes * Hours)) {
        const auto v = readNumber();
        if (!v)
            break;
        content.Values.push_back(*v);
    }
    return content;
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes) {
    // Opening without blocking and looking at what was opened: a pipe or device of that name is
    // never read, and no name can be swapped between the test and the reading.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    std::string bytes;
    // The size is checked before reading and again after each read, so a file growing while it is
    // read cannot exceed maxBytes.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<unsigned long long>(st.st_size) <= maxBytes;
    char buffer[16384];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        // A read interrupted by a signal is retried; any other error fails the whole read.
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0 && bytes.size() + static_cast<std::size_t>(n) <= maxBytes;
        if (ok)
            bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return bytes;
}

ScheduleFileContent ReadScheduleFile(const std::string& path) {
    const std::optional<std::string> bytes = ReadSmallFile(path, MaxScheduleFileBytes);
    if (!bytes)
        return {};
    std::istringstream in(*bytes);
    return ReadScheduleFile(in);
}

std::string ScheduleFileText(double minimum, double maximum, double intervals, const ScheduleValues& values) {
    std::string text;
    const auto line = [&text](std::string_view item) {
        text += item;
        text += "\r\n";
    };
    line(ScheduleHeader);
    line(ShortestText(minimum));
    line(ShortestText(maximum));
    line(ShortestText(intervals));
    // Values are written in the order InOrder gives, after the header and the three range items.
    for (double v : values.InOrder())
        line(ShortestText(v));
    return text;
}

} // namespace corvaline
