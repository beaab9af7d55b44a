// The DATA calls of a program bound to their input-file tables.
#pragma once

#include "datatable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zephor {

/// The DATA calls of a program, bound to their tables; each keeps its own search position and notes
/// whether it was asked for an argument outside its table.
class DataLookups {
public:
    struct Lookup {
        long long unit = 0;
        int column = 0;
        int line = 0;                     // deck line of the DATA call
        const DataTable* table = nullptr; // bound before the run
        std::size_t cursor = 0;
        bool before = false;
        bool after = false;
    };

    std::vector<Lookup>& Items() { return items_; }
    const std::vector<Lookup>& Items() const { return items_; }

    double At(std::uint32_t index, double x) {
        Lookup& l = items_[index];
        return l.table->Interpolate(l.column, x, l.cursor, l.before, l.after);
    }

private:
    std::vector<Lookup> items_;
};

} // namespace zephor
