#include "Velkin/foundation/UIElementToFile.h"

#include "Velkin/foundation/PickerFolder.h"
#include "Velkin/foundation/SafeFileWriter.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QStandardPaths>
#include <QWidget>

#include <cmath>

#include "Velkin/foundation/AppException.h"

namespace {

QString pickWithDialog(QWidget *parent, const QString &suggestedName, const QStringList &filters)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDirectory(PickerFolder::Start(QStandardPaths::PicturesLocation));
    // A name typed without an extension gets the one of the chosen filter.
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    // Keeps the suffix in step with the filter: in "png (*.png)" the "*." is at 5, so mid(7) gives
    // "png)" and chopping one character leaves "png".
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        const qsizetype dot = filter.indexOf(QLatin1String("*."));
        if (dot >= 0)
            dialog.setDefaultSuffix(filter.mid(dot + 2).chopped(1));
    });
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

UIElementToFile::SaveFilePicker &picker()
{
    // Empty until a picker is set, and an empty function tests false, which selects the dialog.
    static UIElementToFile::SaveFilePicker p;
    return p;
}

// The message is the resource key the caller shows; the detail goes to the log.
[[noreturn]] void fail(const QString &path, const QString &detail)
{
    qWarning("image not saved: %s: %s", qPrintable(path), qPrintable(detail));
    throw AppException(QStringLiteral("ImageSaveFailed"));
}

} // namespace

void UIElementToFile::SetSaveFilePicker(SaveFilePicker p)
{
    picker() = std::move(p);
}

QByteArray UIElementToFile::FormatForFile(const QString &path)
{
    // Only the part after the last dot counts: "a.png.jpg" is written as JPEG.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        return "bmp";
    if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return "png";
    return "jpeg";
}

bool UIElementToFile::ToImageAsync(QWidget *grid, const QString &fileName)
{
    const QStringList filters{QStringLiteral("jpg (*.jpg)"), QStringLiteral("png (*.png)"),
                              QStringLiteral("bmp (*.bmp)")};
    const QString path = picker() ? picker()(grid, fileName, filters)
                                  : pickWithDialog(grid, fileName, filters);
    if (path.isEmpty())
        return false;
    if (!grid)
        fail(path, QStringLiteral("nothing to render"));

    QImage image = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        fail(path, QStringLiteral("the view could not be rendered"));
    // Record the logical DPI, not the device pixels per inch of a scaled screen.
    const double dotsPerMeter = grid->logicalDpiX() / 0.0254;
    image.setDotsPerMeterX(int(std::lround(dotsPerMeter)));
    image.setDotsPerMeterY(int(std::lround(grid->logicalDpiY() / 0.0254)));
    image.setDevicePixelRatio(1.0);

    // Encoded in memory first: the file is replaced only by a complete image.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, FormatForFile(path));
    if (!writer.write(image))
        fail(path, writer.errorString());
    const SafeFileWriter::Result written = SafeFileWriter::Write(path, encoded.data());
    if (!written)
        fail(path, written.error);
    return true;
}
