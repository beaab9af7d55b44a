// Speed and memory of the output-file reader. Not a test; run by hand:
//   outputfile_bench [rows, default 1000000]
// Writes an output file of 21 columns (about 430 MB for a million rows) to a temporary directory,
// then reads it side by side with a plain single-threaded from_chars loop over the same mapped bytes,
// best of five each, and prints the speeds and their ratios measured in the same run: the reader on
// every core (goal: 1.5 x the loop or better on two cores) and on one thread (goal: 0.9 x or better),
// and the memory of the columns against the size of the values (goal: at most 1.05). The file is removed.
#include "mappedfile.h"
#include "outputfile.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace bramoli;
namespace fs = std::filesystem;

namespace {

constexpr int Columns = 21;
/// Each way of reading runs this often, alternating; the best time counts.
constexpr int Runs = 5;

void WriteFile(const fs::path& path, long rows) {
    std::ofstream out(path, std::ios::binary);
    std::string line = "TIME";
    for (int c = 2; c <= Columns; ++c)
        line += " V" + std::to_string(c);
    line += "\r\ns";
    for (int c = 2; c <= Columns; ++c)
        line += " m";
    line += "\r\n";
    out << line;
    std::string buffer;
    char field[32];
    for (long r = 0; r < rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const double v = c == 0 ? r * 0.01 : std::sin(r * 0.001 * c) * std::pow(10.0, c % 7 - 3);
            const auto res = std::to_chars(field, field + sizeof field, v, std::chars_format::scientific, 12);
            const auto n = static_cast<std::size_t>(res.ptr - field);
            buffer.append(n < 20 ? 20 - n : 1, ' ');
            buffer.append(field, n);
        }
        buffer += "\r\n";
        if (buffer.size() > (1u << 22)) {
            out << buffer;
            buffer.clear();
        }
    }
    out << buffer;
}

/// Wall time and the process's CPU time (user and system) since a start.
struct TTimes {
    double Wall = 0;
    double Cpu = 0;
};

double CpuNow() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct TStopwatch {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = CpuNow();
    TTimes Elapsed() const {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
                CpuNow() - cpu};
    }
};

/// The plain loop: map, skip the two header lines, then from_chars every token.
TTimes PlainLoop(const std::string& path, double& sum, long& count) {
    const TStopwatch watch;
    TMappedFile file;
    std::string error;
    if (!file.Open(path, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    const std::string_view bytes = file.Bytes();
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    for (int header = 0; header < 2; ++header)
        p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))) + 1;
    sum = 0;
    count = 0;
    while (p < end) {
        while (p < end && static_cast<unsigned char>(*p) <= ' ')
            ++p;
        if (p == end)
            break;
        double v = 0;
        const auto res = std::from_chars(p, end, v);
        if (res.ec != std::errc()) {
            ++p;
            continue;
        }
        sum += v;
        ++count;
        p = res.ptr;
    }
    return watch.Elapsed();
}

TTimes Reader(const std::string& path, TColumnTable& table, unsigned threads = 0) {
    const TStopwatch watch;
    std::string error;
    TOutputReadOptions options;
    options.Threads = threads;
    if (!ReadOutputFile(path, table, error, options)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return watch.Elapsed();
}

} // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const fs::path dir = fs::temp_directory_path() / ("outputfile-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "BENCH.O1";
    std::printf("writing %ld rows x %d columns ...\n", rows, Columns);
    WriteFile(path, rows);
    const double mb = static_cast<double>(fs::file_size(path)) / 1e6;
    std::printf("file: %.1f MB\n", mb);

    // Best of five each, by wall time and by CPU time (the machine may be shared), taken in turns so
    // that a busy moment of the machine falls on all of them.
    TTimes loop{1e30, 1e30}, reader{1e30, 1e30}, single{1e30, 1e30};
    double sum = 0;
    long count = 0;
    TColumnTable table;
    const auto best = [](TTimes& b, const TTimes& t) {
        b = {std::min(b.Wall, t.Wall), std::min(b.Cpu, t.Cpu)};
    };
    for (int run = 0; run < Runs; ++run) {
        best(loop, PlainLoop(path.string(), sum, count));
        table.Clear();
        best(reader, Reader(path.string(), table));
        table.Clear();
        best(single, Reader(path.string(), table, 1));
    }
    // Reading again into the same table reuses its columns' memory, as the plot setup does when
    // another file is chosen.
    TTimes again{1e30, 1e30};
    for (int run = 0; run < Runs; ++run)
        best(again, Reader(path.string(), table));
    fs::remove_all(dir);

    double tableSum = 0;
    std::size_t capacity = 0;
    for (const auto& column : table.Values) {
        capacity += column.capacity();
        for (const double v : column)
            tableSum += v;
    }
    const double valueBytes = static_cast<double>(table.RowCount) * table.ColumnCount * sizeof(double);
    std::printf("plain from_chars loop: %.0f MB/s wall, %.0f MB/s CPU (%ld values, sum %.6g)\n",
                mb / loop.Wall, mb / loop.Cpu, count, sum);
    std::printf("reader, all cores:     %.0f MB/s wall, %.0f MB/s CPU (%d rows x %d columns, sum %.6g)\n",
                mb / reader.Wall, mb / reader.Cpu, table.RowCount, table.ColumnCount, tableSum);
    std::printf("reader, one thread:    %.0f MB/s wall, %.0f MB/s CPU\n", mb / single.Wall, mb / single.Cpu);
    std::printf("ratio all cores/loop:  %.2f wall (goal >= 1.5 on 2 cores; %u cores here)\n",
                loop.Wall / reader.Wall, std::thread::hardware_concurrency());
    std::printf("ratio one thread/loop: %.2f wall, %.2f CPU (goal >= 0.9)\n", loop.Wall / single.Wall,
                loop.Cpu / single.Cpu);
    std::printf("reader, memory reused: %.0f MB/s wall, ratio %.2f wall\n", mb / again.Wall,
                loop.Wall / again.Wall);
    std::printf("column memory:         %.1f MB for %.1f MB of values, %.3f x (goal <= 1.05)\n",
                static_cast<double>(capacity * sizeof(double)) / 1e6, valueBytes / 1e6,
                static_cast<double>(capacity * sizeof(double)) / valueBytes);
    return 0;
}
