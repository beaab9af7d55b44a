// libFuzzer: arbitrary bytes as a results side file, as a results file (CSV) and as a table run's
// record. What a reader accepts is written, read again and written again: the two writes must be the
// same bytes and the second read must give what the first gave.
#include "runrecord.h"
#include "tableresults.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void SideFile(std::string_view bytes) {
    std::vector<bramoli::TResultQuantity> read;
    std::string error;
    if (!bramoli::DecodeResultsSideFile(bytes, "fuzz.RES", read, error)) {
        if (error.find("fuzz.RES") == std::string::npos)
            __builtin_trap();
        return;
    }
    std::string first;
    if (!bramoli::EncodeResultsSideFile(read, first, error))
        __builtin_trap();
    std::vector<bramoli::TResultQuantity> again;
    if (!bramoli::DecodeResultsSideFile(first, "fuzz.RES", again, error) || again != read)
        __builtin_trap();
    std::string second;
    if (!bramoli::EncodeResultsSideFile(again, second, error) || second != first)
        __builtin_trap();
}

bool SameBits(const bramoli::TResultsCsv& a, const bramoli::TResultsCsv& b) {
    if (a.Header != b.Header || a.Rows.size() != b.Rows.size())
        return false;
    for (std::size_t r = 0; r < a.Rows.size(); ++r) {
        if (a.Rows[r].size() != b.Rows[r].size())
            return false;
        for (std::size_t i = 0; i < a.Rows[r].size(); ++i) {
            const auto& x = a.Rows[r][i];
            const auto& y = b.Rows[r][i];
            if (x.has_value() != y.has_value())
                return false;
            // NaNs are compared by what the writes make of them.
            if (x && *x == *x && std::memcmp(&*x, &*y, sizeof(double)) != 0)
                return false;
        }
    }
    return true;
}

void ResultsCsv(std::string_view bytes) {
    bramoli::TResultsCsv read;
    std::string error;
    if (!bramoli::DecodeResultsCsv(bytes, "fuzz.csv", read, error)) {
        if (error.find("fuzz.csv") == std::string::npos)
            __builtin_trap();
        return;
    }
    const std::string first = bramoli::EncodeResultsCsv(read);
    bramoli::TResultsCsv again;
    if (!bramoli::DecodeResultsCsv(first, "fuzz.csv", again, error) || !SameBits(read, again))
        __builtin_trap();
    if (bramoli::EncodeResultsCsv(again) != first)
        __builtin_trap();
}

void RunRecord(std::string_view bytes) {
    bramoli::TTableRunRecord read;
    std::string error;
    if (!bramoli::DecodeRunRecord(bytes, "fuzz.RUNS", read, error)) {
        if (error.find("fuzz.RUNS") == std::string::npos)
            __builtin_trap();
        return;
    }
    // Compared by their writes: a NaN value is not equal to itself.
    const std::string first = bramoli::EncodeRunRecord(read);
    bramoli::TTableRunRecord again;
    if (!bramoli::DecodeRunRecord(first, "fuzz.RUNS", again, error))
        __builtin_trap();
    if (bramoli::EncodeRunRecord(again) != first)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SideFile(bytes);
    ResultsCsv(bytes);
    RunRecord(bytes);
    return 0;
}
