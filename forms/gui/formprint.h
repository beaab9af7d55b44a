// Printing a form on the print job: labels, framed values, captions, the squares and circles of block
// items and pictures, in creation order, hidden groups skipped.
#pragma once

#include "formdocument.h"
#include "formlayout.h"

namespace bramoli {

class TPrintJob;

/// Prints the form at the job's current line (Print); screenDpi scales the layout's pixels.
void PrintForm(TPrintJob& job, const TFormDocument& doc, const TFormLayout& layout, int screenDpi);

} // namespace bramoli
