// The kinds of the common message box and the one table of what each shows: its dialog type, its
// buttons and the answer that commits to nothing. Every platform layer (the Qt one, the start check,
// bramoli-batch's console, the scripted one of the tests) reads the table instead of knowing the kinds.
#pragma once

#include <array>

namespace bramoli {

/// The buttons a message box returns (the numbers callers have always compared with).
enum MsgResult { mrNone = 0, mrOK = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

/// The eight message box kinds; the numbers are the ones stored and used since the first version.
/// Two pairs look alike (Error and ErrorOk, WarningYesNo and QuestionYesNo); both of each pair stay,
/// as the numbers do.
enum class MsgKind : int {
    Error = 0,           ///< error: OK
    Information = 1,     ///< information: OK
    WarningOkCancel = 2, ///< warning: OK, Cancel
    ErrorYesNo = 3,      ///< error: Yes, No
    ErrorOk = 4,         ///< error: OK (shows as Error)
    WarningYesNo = 5,    ///< warning: Yes, No
    QuestionYesNo = 6,   ///< warning: Yes, No (shows as WarningYesNo); the form runtime's questions
    YesNoCancel = 7,     ///< warning: Yes, No, Cancel
};

enum class MsgDialogType { Error, Information, Warning };

/// The buttons of a box, as a set.
enum MsgButton : unsigned { mbOK = 1u, mbCancel = 2u, mbYes = 4u, mbNo = 8u };

struct MsgKindRow {
    MsgKind Kind;
    MsgDialogType Type;
    unsigned Buttons; ///< MsgButton values or'ed
};

inline constexpr std::array<MsgKindRow, 8> MsgKinds{{
    {MsgKind::Error, MsgDialogType::Error, mbOK},
    {MsgKind::Information, MsgDialogType::Information, mbOK},
    {MsgKind::WarningOkCancel, MsgDialogType::Warning, mbOK | mbCancel},
    {MsgKind::ErrorYesNo, MsgDialogType::Error, mbYes | mbNo},
    {MsgKind::ErrorOk, MsgDialogType::Error, mbOK},
    {MsgKind::WarningYesNo, MsgDialogType::Warning, mbYes | mbNo},
    {MsgKind::QuestionYesNo, MsgDialogType::Warning, mbYes | mbNo},
    {MsgKind::YesNoCancel, MsgDialogType::Warning, mbYes | mbNo | mbCancel},
}};

/// The row of a kind; null for a number that is no kind (such a box shows nothing).
constexpr const MsgKindRow* FindMsgKind(MsgKind kind) {
    for (const MsgKindRow& row : MsgKinds)
        if (row.Kind == kind)
            return &row;
    return nullptr;
}

/// The answer that commits to nothing, as Escape gives it: Cancel where the box offers it, else No,
/// else OK. mrNone for a number that is no kind.
constexpr MsgResult SafeAnswer(MsgKind kind) {
    const MsgKindRow* row = FindMsgKind(kind);
    if (!row)
        return mrNone;
    return (row->Buttons & mbCancel) ? mrCancel : (row->Buttons & mbNo) ? mrNo : mrOK;
}

/// The box's first button: Yes where it offers it, else OK. mrNone for a number that is no kind.
constexpr MsgResult FirstButton(MsgKind kind) {
    const MsgKindRow* row = FindMsgKind(kind);
    if (!row)
        return mrNone;
    return (row->Buttons & mbYes) ? mrYes : mrOK;
}

} // namespace bramoli
