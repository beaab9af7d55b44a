// Speed and memory of the output-file reader. Not a test; run by hand:
//   outputfile_bench [rows, default 1000000]
// Writes an output file of 21 columns (about 430 MB for a million rows) to a temporary directory,
// then reads it side by side with a plain from_chars loop over the same mapped bytes, best of three
// each, and prints both speeds, their ratio (goal: the reader at 0.75 of the loop or better) and the
// memory of the columns against the size of the values (goal: at most 1.2). The file is removed.
#include "mappedfile.h"
#include "outputfile.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace bramoli;
namespace fs = std::filesystem;

namespace {

constexpr int Columns = 21;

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

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// The plain loop: map, skip the two header lines, then from_chars every token.
double PlainLoop(const std::string& path, double& sum, long& count) {
    const auto start = std::chrono::steady_clock::now();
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
    return Seconds(start);
}

double Reader(const std::string& path, TColumnTable& table) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!ReadOutputFile(path, table, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return Seconds(start);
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

    double bestLoop = 1e30, bestReader = 1e30, sum = 0;
    long count = 0;
    TColumnTable table;
    for (int run = 0; run < 3; ++run) {
        bestLoop = std::min(bestLoop, PlainLoop(path.string(), sum, count));
        table.Clear();
        bestReader = std::min(bestReader, Reader(path.string(), table));
    }
    fs::remove_all(dir);

    double tableSum = 0;
    std::size_t capacity = 0;
    for (const auto& column : table.Values) {
        capacity += column.capacity();
        for (const double v : column)
            tableSum += v;
    }
    const double valueBytes = static_cast<double>(table.RowCount) * table.ColumnCount * sizeof(double);
    std::printf("plain from_chars loop: %.0f MB/s (%ld values, sum %.6g)\n", mb / bestLoop, count, sum);
    std::printf("reader:                %.0f MB/s (%d rows x %d columns, sum %.6g)\n", mb / bestReader,
                table.RowCount, table.ColumnCount, tableSum);
    std::printf("ratio reader/loop:     %.2f (goal >= 0.75)\n", bestLoop / bestReader);
    std::printf("column memory:         %.1f MB for %.1f MB of values, %.3f x (goal <= 1.2)\n",
                static_cast<double>(capacity * sizeof(double)) / 1e6, valueBytes / 1e6,
                static_cast<double>(capacity * sizeof(double)) / valueBytes);
    return 0;
}
