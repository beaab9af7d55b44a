// A document window that can print itself on the running print job. The print dialog finds printable
// windows with dynamic_cast.
#pragma once

namespace bramoli {

class TPrintJob;

class TPrintable {
public:
    virtual ~TPrintable() = default;

    /// Prints the window's content at the job's current line, advancing it with NewLine.
    virtual void PrintOn(TPrintJob& job) = 0;

    /// The height the window needs on one page, for windows that are never split over pages (plots);
    /// 0 for windows that flow from page to page.
    virtual int PrintHeight(const TPrintJob& job) const { return 0; }
};

} // namespace bramoli
