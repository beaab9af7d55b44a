#include "numericedit.h"
#include "qtplatform.h"
#include "shellglobals.h"
#include "scriptedplatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bramoli;

TEST(ShowMsg, kindsAboveSevenBeepButShowNothing) {
    ScopedScriptedPlatform platform;
    EXPECT_EQ(ShowMsg("x", 8, true), 0);
    ASSERT_EQ(platform.Log.size(), 1);
    EXPECT_EQ(platform.Log[0].Kind, "beep");
    EXPECT_EQ(ShowMsg("y", 7, false), mrYes);
    EXPECT_EQ(platform.Log.size(), 2);
    EXPECT_EQ(platform.Log[1].Details, QStringList{"7"});
}

// The real message box of each kind: its icon, its buttons, and the answer of the button pressed.
TEST(QtMessageBox, eachKindShowsItsButtonsAndReturnsThePressedOne) {
    struct Case {
        int kind;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton press;
        int result;
    };
    const Case cases[] = {
        {0, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, mrOK},
        {1, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, mrOK},
        {2, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, mrCancel},
        {3, QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, mrNo},
        {4, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, mrOK},
        {5, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, mrYes},
        {6, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, mrNo},
        {7, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
         mrCancel},
    };
    QtPlatform real;
    for (const Case& c : cases) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            seen = true;
            EXPECT_EQ(box->icon(), c.icon) << c.kind;
            EXPECT_EQ(box->standardButtons(), c.buttons) << c.kind;
            EXPECT_EQ(box->text(), "text of the message");
            box->button(c.press)->click();
        });
        EXPECT_EQ(real.MessageBox("text of the message", c.kind), c.result) << c.kind;
        EXPECT_TRUE(seen);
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
