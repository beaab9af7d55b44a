/*
 * Keeps the platform layer in two pointers, an installed one and a default one. The beep, message
 * boxes and detached program starts all go through whichever of the two is in use.
 */
#include "platform.h"

#include "qtconv.h"
#include "tools.h"

#include <QProcess>

#include <QtGlobal>

namespace bramoli {

namespace {

Platform* installed = nullptr;
Platform* fallback = nullptr;

} // namespace

Platform& ThePlatform() {
    // An installed layer, such as a test's, takes priority over the default one.
    if (installed)
        return *installed;
    if (!fallback)
        qFatal("No platform layer: the program installs one at its start (SetDefaultPlatform)");
    return *fallback;
}

void SetPlatform(Platform* platform) {
    installed = platform;
}

void SetDefaultPlatform(Platform* platform) {
    fallback = platform;
}

void Beep() {
    ThePlatform().Beep();
}

int ShowMsg(const QString& text, MsgKind kind, bool beep) {
    if (beep)
        Beep();
    // The beep above still sounds for a kind that does not exist; only the box is skipped.
    if (!FindMsgKind(kind))
        return mrNone;
    return ThePlatform().MessageBox(text, kind);
}

bool Platform::StartDetached(const QString& program, const QStringList& arguments, const QString& workingDir,
                             int& errorCode) {
    std::string path;
    errorCode = CheckProgramStart(ToStd(program), ToStd(workingDir), path);
    if (errorCode != 0)
        return false;
    if (!QProcess::startDetached(FromStd(path), arguments, workingDir)) {
        errorCode = 8; // ENOEXEC: the system could not run it
        return false;
    }
    return true;
}

} // namespace bramoli
