// The listing of a run: the numbered deck lines with their errors and warnings right below them,
// the constants with their values, the equations with their last values, the files read and written,
// and a summary with every error and its line.
#pragma once

#include "runreport.h"

#include <string>

namespace zephor {

class ListingWriter {
public:
    /// The listing's text, lines ending with CR LF.
    static std::string Build(const RunReport& report);
};

} // namespace zephor
