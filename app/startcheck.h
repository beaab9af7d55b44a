// A check of how the program started, for tests and scripts on machines without a display. The
// environment variable BRAMOLI_CHECK selects it:
//   BRAMOLI_CHECK=start      after start-up, print the run mode, the folders and the open documents; end.
//   BRAMOLI_CHECK=calculate  the same after Calculate ran on the current document.
// While checking, the about box closes by itself, every message box is printed ("message: TEXT") and
// answered with its safe button (OK, No or Cancel), and every other dialog (the project index of a
// stand-alone copy too) is printed ("dialog: TITLE") and cancelled. The report
// goes to standard output, one "key: value" a line.
#pragma once

#include <memory>

namespace bramoli {

class Platform;
class TDORVANELFORM;

enum class TStartCheck { None, Start, Calculate };

/// The check BRAMOLI_CHECK asks for (None when unset or unknown).
TStartCheck StartCheckFromEnvironment();

/// The platform layer of a check run: it prints and declines instead of asking. Install it with
/// SetPlatform before start-up.
std::unique_ptr<Platform> MakeCheckPlatform();

/// From now on, closes the about box as soon as it is shown, and prints ("dialog: TITLE") and cancels
/// every other modal dialog, so that nothing waits for a person.
void CancelDialogsWhenShown();

/// Runs the check on the started main window and prints the report; the program's exit code.
int RunStartCheck(TDORVANELFORM& window, TStartCheck check);

} // namespace bramoli
