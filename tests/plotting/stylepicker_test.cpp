// The style pickers: the arrows and keys step and wrap, and the previews show the choice.
#include "stylepicker.h"

#include "plotpainter.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace bramoli;

namespace {

QImage Grab(TStylePicker& picker) {
    return picker.Preview()->grab().toImage();
}

} // namespace

TEST(StylePicker, ArrowsAndKeysStepAndWrap) {
    struct Case {
        TStylePicker::Kind Kind;
        int Last;
    };
    for (const Case c : {Case{TStylePicker::Kind::Line, 3}, Case{TStylePicker::Kind::Symbol, 15},
                         Case{TStylePicker::Kind::Color, 15}}) {
        TStylePicker picker(c.Kind);
        picker.resize(80, 22);
        picker.show();
        QSignalSpy changed(&picker, &TStylePicker::IndexChanged);
        QTest::mouseClick(picker.UpButton(), Qt::LeftButton);
        EXPECT_EQ(picker.Index(), c.Last) << "up from 0 wraps to the last choice";
        QTest::mouseClick(picker.DownButton(), Qt::LeftButton);
        EXPECT_EQ(picker.Index(), 0) << "down from the last wraps to 0";
        QTest::keyClick(picker.Preview(), Qt::Key_Down);
        EXPECT_EQ(picker.Index(), 1);
        QTest::keyClick(picker.Preview(), Qt::Key_Up);
        EXPECT_EQ(picker.Index(), 0);
        EXPECT_EQ(changed.count(), 4);
        picker.SetIndex(c.Last + 2);
        EXPECT_EQ(picker.Index(), 1);
    }
}

TEST(StylePicker, PreviewsShowTheChoice) {
    TStylePicker color(TStylePicker::Kind::Color);
    color.resize(60, 21);
    color.SetIndex(2);
    QImage img = Grab(color);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black)) << "frame";
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), PlotColor(2));

    TStylePicker line(TStylePicker::Kind::Line);
    line.resize(60, 21);
    line.SetIndex(1);
    img = Grab(line);
    const int mid = img.height() / 2;
    EXPECT_EQ(img.pixelColor(img.width() / 2, mid), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(3, mid), QColor(Qt::white)) << "the line starts 5 pixels inside";
    EXPECT_EQ(img.pixelColor(img.width() / 2, mid - 3), QColor(Qt::white));

    TStylePicker symbol(TStylePicker::Kind::Symbol);
    symbol.resize(60, 21);
    symbol.SetIndex(8); // filled circle
    img = Grab(symbol);
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(Qt::black));
    symbol.SetIndex(1); // open circle
    img = Grab(symbol);
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(img.width() / 2 + 3, img.height() / 2), QColor(Qt::black));
}
