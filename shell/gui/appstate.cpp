/*
 * Keeps a file-scope pointer to the live TAppState so AppState() can reach it from anywhere; the
 * constructor registers the object and the destructor clears the pointer only if it still points
 * to that object. Reset puts every field back to its start value, and the printer is built lazily.
 */
#include "appstate.h"

#include "runprogram.h"

#include <QPrinter>

#include <cstdio>
#include <cstdlib>

namespace bramoli {

namespace {

TAppState* current = nullptr;

} // namespace

TAppState::TAppState() {
    current = this;
}

TAppState::~TAppState() {
    // A newer object may already have registered; clearing the pointer then would hide that
    // object's state.
    if (current == this)
        current = nullptr;
}

TAppState* TAppState::Current() {
    return current;
}

void TAppState::Reset() {
    ProgramDir.clear();
    StandaloneMode = false;
    AppClosing = false;
    for (QPointer<TDocumentWindow>* p : {&CurrentForm, &EditForm, &QUIVARForm, &TableForm})
        *p = nullptr;
    AssignedOutputFiles.clear();
    DeckSaved = false;
    InputError = 0;
    StopRequest() = false;
    TableRunning = false;
    Settings = TSettingsRecord{};
    PrintJob.End();
    PrintJob.Printing = false;
    PrintJob.PrintUnit = PrintJob.PrintLeft = PrintJob.PrintLineHeight = PrintJob.PrintY = 0;
    // With the printer dropped, the next Printer() call builds a fresh one, so earlier setup
    // changes are lost.
    printer_.reset();
    Compiling = nullptr;
    EditorsCreated = 0;
    SaveAsHandler = nullptr;
}

QPrinter& TAppState::Printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

TAppState& AppState() {
    if (!current) {
        // A program part reached the shared state before the application made it.
        std::fputs("BRAMOLI: the application state is used before it exists\n", stderr);
        std::abort();
    }
    return *current;
}

} // namespace bramoli
