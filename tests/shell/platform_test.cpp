#include "numericedit.h"
#include "qtplatform.h"
#include "scriptedplatform.h"
#include "shellglobals.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bramoli;

TEST(ShowMsg, kindsAboveSevenBeepButShowNothing) {
    ScopedScriptedPlatform platform;
    EXPECT_EQ(ShowMsg("x", static_cast<MsgKind>(8), true), 0);
    ASSERT_EQ(platform.Log.size(), 1);
    EXPECT_EQ(platform.Log[0].Kind, "beep");
    EXPECT_EQ(ShowMsg("y", MsgKind::YesNoCancel, false), mrYes);
    EXPECT_EQ(platform.Log.size(), 2);
    EXPECT_EQ(platform.Log[1].Details, QStringList{"7"});
}

// The real message box of each kind: its icon, its buttons, the answer of the button pressed and the
// answer of Escape (the one every unattended platform gives).
TEST(QtMessageBox, eachKindShowsItsButtonsAndReturnsThePressedOne) {
    struct Case {
        MsgKind kind;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton press;
        int result;
        int escape;
    };
    const auto Ok = QMessageBox::Ok, Cancel = QMessageBox::Cancel, Yes = QMessageBox::Yes,
               No = QMessageBox::No;
    const Case cases[] = {
        {MsgKind::Error, QMessageBox::Critical, Ok, Ok, mrOK, mrOK},
        {MsgKind::Information, QMessageBox::Information, Ok, Ok, mrOK, mrOK},
        {MsgKind::WarningOkCancel, QMessageBox::Warning, Ok | Cancel, Cancel, mrCancel, mrCancel},
        {MsgKind::ErrorYesNo, QMessageBox::Critical, Yes | No, No, mrNo, mrNo},
        {MsgKind::ErrorOk, QMessageBox::Critical, Ok, Ok, mrOK, mrOK},
        {MsgKind::WarningYesNo, QMessageBox::Warning, Yes | No, Yes, mrYes, mrNo},
        {MsgKind::QuestionYesNo, QMessageBox::Warning, Yes | No, No, mrNo, mrNo},
        {MsgKind::YesNoCancel, QMessageBox::Warning, Yes | No | Cancel, Cancel, mrCancel, mrCancel},
    };
    ASSERT_EQ(std::size(cases), MsgKinds.size());
    QtPlatform real;
    for (const Case& c : cases) {
        const int number = static_cast<int>(c.kind);
        for (const bool escape : {false, true}) {
            bool seen = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_TRUE(box);
                seen = true;
                EXPECT_EQ(box->icon(), c.icon) << number;
                EXPECT_EQ(box->standardButtons(), c.buttons) << number;
                EXPECT_EQ(box->text(), "text of the message");
                // A screen reader reads the text, not only the title and the buttons.
                QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
                EXPECT_EQ(read->text(QAccessible::Description), "text of the message") << number;
                EXPECT_EQ(read->text(QAccessible::Name), box->windowTitle()) << number;
                if (escape)
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->button(c.press)->click();
            });
            EXPECT_EQ(real.MessageBox("text of the message", c.kind), escape ? c.escape : c.result) << number;
            EXPECT_TRUE(seen);
        }
        EXPECT_EQ(SafeAnswer(c.kind), c.escape) << number;
    }
}

TEST(QtNameFilters, windowsFiltersBecomeQtFilters) {
    EXPECT_EQ(QtNameFilters("KALMOS files|*.DCK|Both|*.QVD;*.QVX"),
              (QStringList{"KALMOS files (*.DCK)", "Both (*.QVD *.QVX)"}));
    EXPECT_EQ(QtNameFilters(""), QStringList{"All files (*)"});
}

TEST(ReadNumericEdit, acceptsInRangeAndRejectsWithBeepFocusAndSelection) {
    ScopedScriptedPlatform platform;
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* edit = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(other->hasFocus());
    bool ok = false;
    edit->setText("23.99");
    EXPECT_EQ(ReadNumericEdit(edit, 0, 24, 65, ok), 23.99L);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(platform.Log.isEmpty());
    for (const char* bad : {"24", "", "1,5"}) {
        edit->setText(bad);
        edit->deselect();
        EXPECT_EQ(ReadNumericEdit(edit, 0, 24, 65, ok), 0) << bad;
        EXPECT_FALSE(ok);
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
    EXPECT_EQ(platform.Of("beep").size(), 3);
    EXPECT_TRUE(platform.Messages().isEmpty());
    QApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(IsControlDown());
}

TEST(ParentOfProgramDir, isTheInstallationFolder) {
    const QString saved = AppState().ProgramDir;
    AppState().ProgramDir = "/opt/bramoli/EXE";
    EXPECT_EQ(ParentOfProgramDir(), "/opt/bramoli");
    AppState().ProgramDir = saved;
}

// Help opens the manuals only when the desktop names a PDF viewer; the dependencies install the look-up
// tool and a viewer, so on a machine they set up the manuals open.
TEST(QtDesktopHandlers, theDependenciesGiveTheManualsAViewer) {
    QtPlatform platform;
    EXPECT_TRUE(platform.HasHandler(QStringLiteral("application/pdf")))
        << "no PDF viewer: run scripts/install-deps.sh";
    EXPECT_FALSE(platform.HasHandler(QStringLiteral("application/x-bramoli-no-such-type")));
}

// The real file dialog: an open dialog takes existing files only, unless it is asked to take new names
// too; then it takes a name that does not exist yet, and an existing one without asking about replacing.
TEST(QtFileDialog, openDialogTakesANewNameOnlyWhenAskedTo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath("old.dat");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1\n");
    }
    struct Case {
        const char* Name;
        bool NewFileAllowed;
        QString Typed;
        bool Accepted;
    };
    const Case cases[] = {
        {"new name, open dialog", false, dir.filePath("new.dat"), false},
        {"new name, new names allowed", true, dir.filePath("new.dat"), true},
        {"existing name, new names allowed", true, existing, true},
        {"existing name, open dialog", false, existing, true},
    };
    QtPlatform real;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bool refused = false;
        QStringList boxes; // the message boxes the dialog showed on the way
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit) {
                ADD_FAILURE() << "no file name field";
                dialog->reject();
                return;
            }
            edit->setText(c.Typed);
            // A refusal or a question about replacing the file comes as a box of its own inside
            // accept(): it is noted and answered as soon as it is up.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    boxes << box->text();
                    box->done(box->buttons().isEmpty() ? 0 : box->standardButton(box->buttons().first()));
                }
            });
            watch.start(0);
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            watch.stop();
            if (dialog->isVisible()) {
                refused = true;
                dialog->reject();
            }
        });
        FileDialogRequest request;
        request.Title = QStringLiteral("Select a file or type in a new file name");
        request.Filter = QStringLiteral("Data Files|*.dat|All Files|*.*");
        request.InitialDir = dir.path();
        request.NewFileAllowed = c.NewFileAllowed;
        const auto chosen = real.OpenFileDialog(request);
        EXPECT_EQ(chosen.has_value(), c.Accepted);
        EXPECT_EQ(refused, !c.Accepted);
        if (chosen) {
            EXPECT_EQ(chosen->FileName, c.Typed);
        }
        // A refused name is said to be missing; an accepted one comes with no question.
        EXPECT_EQ(boxes.size(), c.Accepted ? 0 : 1) << boxes.join("; ").toStdString();
    }
}
