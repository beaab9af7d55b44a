// libFuzzer: arbitrary bytes as a cluster job's manifest, as its bookkeeping file and as the answers
// of sbatch, squeue and sacct. What a reader of the job's files accepts is written, read again and
// written again: the two writes must be the same bytes and the second read must give the first.
#include "clusterjob.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Manifest(const std::string& bytes) {
    std::vector<bramoli::TClusterRun> read;
    std::string error;
    if (!bramoli::ParseClusterManifest(bytes, read, error))
        return;
    const std::string first = bramoli::FormatClusterManifest(read);
    std::vector<bramoli::TClusterRun> again;
    if (!bramoli::ParseClusterManifest(first, again, error) || again != read)
        __builtin_trap();
    if (bramoli::FormatClusterManifest(again) != first)
        __builtin_trap();
}

void JobFile(const std::string& bytes) {
    bramoli::TClusterJobInfo read;
    std::string error;
    if (!bramoli::ParseClusterJobInfo(bytes, read, error))
        return;
    const std::string first = bramoli::FormatClusterJobInfo(read);
    bramoli::TClusterJobInfo again;
    if (!bramoli::ParseClusterJobInfo(first, again, error))
        __builtin_trap();
    if (bramoli::FormatClusterJobInfo(again) != first)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Manifest(bytes);
    JobFile(bytes);
    // The schedulers' answers are only read: no crash, whatever they say.
    (void)bramoli::ParseSbatchJobId(bytes);
    (void)bramoli::ParseSqueueTasks(bytes);
    bramoli::TClusterJobInfo job;
    job.JobId = "7,8";
    job.ArrayTasks = 1001;
    (void)bramoli::ParseSacctTasks(bytes, job);
    (void)bramoli::ParseSlurmMaxArraySize(bytes);
    return 0;
}
