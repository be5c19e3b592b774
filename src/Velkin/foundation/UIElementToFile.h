#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Saves a snapshot of a widget as an image file that the user picks.
class UIElementToFile
{
public:
    // Asks where to save: parent, suggested file name, the name filters in the
    // order offered. Gives the chosen path, or an empty one when cancelled.
    using SaveFilePicker =
        std::function<QString(QWidget *parent, const QString &suggestedName, const QStringList &filters)>;

    // Offers jpg, png and bmp, starting in the pictures folder with fileName
    // suggested; renders grid at its own size and writes it in the format of the
    // chosen file's extension (".bmp", ".png", any other JPEG; case ignored), with
    // no alpha channel and the screen's logical DPI recorded. True when written,
    // false when the user cancelled. A failed write throws AppException with the
    // key "ImageSaveFailed" and leaves no partial file behind. UI thread only.
    static bool ToImageAsync(QWidget *grid, const QString &fileName);

    // Replaces the save dialog (tests); an empty picker restores the real one.
    static void SetSaveFilePicker(SaveFilePicker picker);

    // The image format name written for a file path: "bmp", "png" or "jpeg".
    static QByteArray FormatForFile(const QString &path);

private:
    UIElementToFile() = default;
};
