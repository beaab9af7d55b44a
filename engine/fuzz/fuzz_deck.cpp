// A deck of any bytes goes through the whole engine except the file system: reader, compiler, a run
// of at most 50 steps with every DATA call bound to a small table, the column format of every
// value, and the listing.
#include "compiler.h"
#include "datatable.h"
#include "deckreader.h"
#include "listingwriter.h"
#include "simulator.h"
#include "textutil.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

class FormattingSink : public zephor::StepSink {
public:
    explicit FormattingSink(std::size_t slots) : slots_(slots) {}
    bool Row(const double* values) override {
        char buffer[48];
        for (std::size_t i = 0; i < slots_; ++i)
            length_ += zephor::FormatColumnReal(values[i], buffer);
        return true;
    }

private:
    std::size_t slots_;
    std::size_t length_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zephor;
    const DeckText text(std::string(reinterpret_cast<const char*>(data), size));
    Diagnostics diag;
    const DeckModel model = DeckReader(text, diag).Read();
    Program program = Compiler(model, diag).Compile();

    int columns = 1;
    for (const auto& l : program.lookups.Items())
        columns = l.column > columns ? l.column : columns;
    std::string table;
    for (int row = 0; row < 3; ++row) {
        for (int c = 1; c <= columns; ++c)
            table += std::to_string(row * 10 + (c > 1 ? c : 0)) + " ";
        table += "\n";
    }
    DataTable values;
    std::string error;
    if (!values.Parse(table, columns, &error))
        __builtin_trap();
    for (auto& l : program.lookups.Items())
        l.table = &values;

    RunReport report;
    report.deckPath = "FUZZ.DCK";
    report.deck = &text;
    report.diagnostics = &diag;
    report.program = &program;
    if (!diag.HasErrors()) {
        FormattingSink sink(program.symbols.size());
        Simulator::Outcome outcome = Simulator::Run(program, sink, 50);
        report.simulated = true;
        report.stepsDone = outcome.stepsDone;
        report.lastValues = std::move(outcome.lastValues);
    }
    const std::string listing = ListingWriter::Build(report);
    if (listing.empty())
        __builtin_trap();
    return 0;
}
