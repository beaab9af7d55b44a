// The diagram window: a deck's diagram picture in a scrollable window (kind 8000). Bitmaps are shown;
// Windows metafiles cannot be drawn here, so the window says so in place of the picture.
#pragma once

#include "documentwindow.h"
#include "printable.h"

#include <QByteArray>
#include <QImage>

class QLabel;
class QScrollArea;

namespace bramoli {

class TDiagramForm : public TDocumentWindow, public TPrintable {
    Q_OBJECT
public:
    /// An empty diagram window "Diagram". Becomes DiagramForm.
    explicit TDiagramForm(QWidget* parent = nullptr);

    /// Loads the picture: file name and caption := path. A ".WMF" file, or a bitmap that cannot be read,
    /// shows a message in the window instead of a picture (false); the file's bytes are kept for Save as.
    bool LoadPicture(const QString& path);
    /// For a picture that fits on the screen beside the window's client origin, sizes the client area to the
    /// picture plus 2 pixels, separately for the width and the height. Call once the window is placed.
    void FitToScreen();
    /// Writes the picture's file, as it was read, to path (Save as). Reports a failure (false).
    bool SavePicture(const QString& path);

    /// The picture shown; null when there is none.
    const QImage& Picture() const { return picture_; }
    /// The text shown instead of a picture; empty when a picture is shown.
    QString Message() const;

    /// Save as writes the picture (SavePicture); no edit command.
    TWindowCapabilities Capabilities() const override {
        TWindowCapabilities c;
        c.SaveAs = c.Print = true;
        return c;
    }
    bool SaveAs(const QString& name) override { return SavePicture(name); }

    /// kind := 8000.
    void FormActivate() override;
    /// Prints the picture at about its screen size (PrintUnit / the screen's pixels per inch).
    void PrintOn(TPrintJob& job) override;

    QScrollArea* ScrollBox;
    QLabel* Image;

private:
    QImage picture_;
    QByteArray bytes_;
};

} // namespace bramoli
