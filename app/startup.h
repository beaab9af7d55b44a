// The program's start-up: run mode, the windows created once, the about box and the command line.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace bramoli {

class TDORVANELFORM;

/// Whether an executable of this path runs stand-alone: its file name, upper-cased, begins with
/// neither "BRAMOLI" nor "DORVANEL".
bool IsStandaloneExecutable(const QString& exePath);

/// The base of a stand-alone copy: its path without a trailing ".EXE" (any letter case).
QString StandaloneBase(const QString& exePath);

/// Runs one delivery (an event, or start-up itself); an exception from it is reported in a message box
/// instead of unwinding through the event loop. The delivery's result, false after an exception.
bool DeliverReporting(const std::function<bool()>& deliver);

/// Runs start-up for the executable path and its arguments: sets the run mode and ProgramDir, creates
/// the main window (which reads the defaults file), shows the about box modally and opens the file of the
/// command line. Returns null when the program has to end.
std::unique_ptr<TDORVANELFORM> StartUp(const QString& exePath, const QStringList& arguments);

} // namespace bramoli
