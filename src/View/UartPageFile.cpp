// Received data on disk: streaming to a file while the box is checked, and
// saving the view's text once.
#include "View/UartPage.h"

#include "View/UartCheckBox.h"
#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/foundation/PickerFolder.h"
#include "Velkin/foundation/SafeFileWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QStandardPaths>

// Moves received text to disk in two ways. Streaming opens the target, then sets a flag that the
// receive handler tests before queuing text in m_saveFile, while a timer flushes that queue until
// the box is cleared or a flush fails. The one-time save asks the view for its text and writes it
// when the answer arrives. Both get their path from the same picker, where an empty path means
// cancelled.
QString UartPage::SaveFileStart(const QString &name)
{
    // A documents folder that does not exist would be offered as the file name.
    return QDir(PickerFolder::Start(QStandardPaths::DocumentsLocation)).filePath(name);
}

QString UartPage::pickSaveFile(const QString &name)
{
    const QString start = SaveFileStart(name);
    if (PickSaveFile)
        return PickSaveFile(start);
    QString selected;
    QString path = QFileDialog::getSaveFileName(this, QString(), start, QStringLiteral("Text (*.txt);;cvs (*.csv)"),
                                                &selected);
    // Only a name without a suffix gets one, from the chosen filter: "New File" becomes "New
    // File.csv" under the csv filter, otherwise "New File.txt", while "log.dat" stays as typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += selected.contains(QLatin1String("csv")) ? QStringLiteral(".csv") : QStringLiteral(".txt");
    return path;
}

void UartPage::ChkReadToFile_Click()
{
    if (!ChkReadToFile->IsOn()) {
        stopReadToFile();
        return;
    }
    const QString path =
        pickSaveFile(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QStringLiteral(".txt"));
    if (path.isEmpty()) {
        // The click has already checked the box, so a cancelled pick has to uncheck it again.
        ChkReadToFile->SetIsChecked(false);
        return;
    }
    if (!StartReadToFile(path))
        ChkReadToFile->SetIsChecked(false);
}

bool UartPage::StartReadToFile(const QString &path)
{
    if (!m_saveFile.Start(path)) {
        showMessage(QStringLiteral("WriteFileError"));
        return false;
    }
    ChkReadToFile->SetIsChecked(true);
    // Raised only after Start succeeded, since the read thread begins queuing text as soon as it
    // sees the flag.
    _saveReadToFileFlag = true;
    m_shownSaveLine = QDir::toNativeSeparators(path);
    TxtSaveFilePath->setText(m_shownSaveLine);
    SaveFileTimer.start();
    return true;
}

void UartPage::SaveFileTimer_TickAsync()
{
    if (m_saveFile.Flush())
        return;
    // The text stays queued in memory; streaming ends so the user knows.
    _saveReadToFileFlag = false;
    SaveFileTimer.stop();
    ChkReadToFile->SetIsChecked(false);
    TxtSaveFilePath->clear();
    m_shownSaveLine.clear();
    showMessage(QStringLiteral("WriteFileError"));
    m_saveFile.Stop();
}

void UartPage::stopReadToFile()
{
    // Cleared before Stop, so that later reads no longer queue text for a stream that is ending.
    _saveReadToFileFlag = false;
    SaveFileTimer.stop();
    const bool ok = m_saveFile.Stop();
    TxtSaveFilePath->clear();
    m_shownSaveLine.clear();
    if (!ok)
        showMessage(QStringLiteral("WriteFileError"));
}

void UartPage::refreshSaveLine()
{
    const QString path = m_saveFile.Path();
    if (path.isEmpty())
        return;
    const QString line = QDir::toNativeSeparators(path) + QStringLiteral("   ")
                         + QString::number(m_saveFile.GetFileLength()) + QStringLiteral(" Bytes");
    // m_shownSaveLine mirrors the label, so an unchanged byte count causes no repaint; code that
    // sets or clears the label must update both.
    if (line != m_shownSaveLine) {
        m_shownSaveLine = line;
        TxtSaveFilePath->setText(line);
    }
}

void UartPage::LbtnSaveToFile_Click()
{
    bool hasText;
    {
        // The lock ends with this block and is not held while the file dialog is open.
        QMutexLocker lock(&m_receive.Lock());
        hasText = m_receive.ViewHasTextLocked();
    }
    if (!hasText) {
        showMessage(QStringLiteral("ReceiveNoData"));
        return;
    }
    const QString path = pickSaveFile(QStringLiteral("New File"));
    if (path.isEmpty())
        return;
    ReadEditBox->GetTextAsync().then(this, [this, path](const QString &text) {
        if (!SafeFileWriter::Write(path, text.toUtf8()))
            showMessage(QStringLiteral("WriteFileError"));
    });
}
