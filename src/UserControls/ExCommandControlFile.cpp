// Export and import of the whole panel: the rows with their notes and every
// command list, in one file.
#include "UserControls/ExCommandControl.h"

#include "UserControls/CmdFileIo.h"
#include "UserControls/CmdListLine.h"
#include "UserControls/CustomCmd.h"
#include "UserControls/ExCommandFile.h"
#include "UserControls/ExCommands.h"
#include "UserControls/SaveExCommandControl.h"
#include "Velkin/UserControls/Dialog.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/PackageInfo.h"
#include "Velkin/foundation/PickerFolder.h"
#include "Velkin/foundation/ResourceText.h"
#include "script-host/SafeFileName.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

// A list's text lands in the middle of the panel file, where a leading byte order mark would
// become a stray character. U+FEFF takes one QChar, so dropping one character removes it.
QString stripBom(const QString &text)
{
    return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
}

} // namespace

// Builds a new dialog on each click and remembers it in m_saveDialog, a QPointer that turns null
// once the dialog is deleted. exportPanel and importPanel use it as the parent of their pickers
// and hide it on success.
void ExCommandControl::BtnSaveExCommand_Click()
{
    auto *dialog = new Dialog(this);
    dialog->setObjectName(QStringLiteral("SaveExCommandDialog"));
    dialog->SetPrimaryButtonText(GetResString("UartRes", "ExCommandCacel"));
    auto *content = new SaveExCommandControl;
    dialog->SetContent(content);
    connect(content, &SaveExCommandControl::Click, this, &ExCommandControl::SaveExCommand_Click);
    m_saveDialog = dialog;
    dialog->ShowAsync(this);
}

// The content control reports the choice as a string; anything but these two exact, case-sensitive
// words does nothing.
void ExCommandControl::SaveExCommand_Click(const QString &sender)
{
    if (sender == QLatin1String("Save"))
        exportPanel();
    else if (sender == QLatin1String("Restore"))
        importPanel();
}

QString ExCommandControl::ExportPickerPath()
{
    return QDir(PickerFolder::Start(QStandardPaths::DocumentsLocation))
        .filePath(PackageInfo::AppName() + QStringLiteral(".ini"));
}

QString ExCommandControl::ImportPickerFolder()
{
    return PickerFolder::Start(QStandardPaths::PicturesLocation);
}

// Hides the dialog only when ExportTo returns true, so after a cancelled picker or a failed write
// it stays open for another try.
void ExCommandControl::exportPanel()
{
    QWidget *parent = m_saveDialog ? static_cast<QWidget *>(m_saveDialog.data()) : this;
    const QString suggested = ExportPickerPath();
    const QString path = PickExportFile
                             ? PickExportFile()
                             : QFileDialog::getSaveFileName(parent, QString(), suggested, QStringLiteral("Setting (*.ini)"));
    if (path.isEmpty())
        return;
    // m_saveDialog is tested again because the file picker runs its own event loop, during which
    // the dialog may have been deleted.
    if (ExportTo(path) && m_saveDialog)
        m_saveDialog->Hide();
}

void ExCommandControl::importPanel()
{
    QWidget *parent = m_saveDialog ? static_cast<QWidget *>(m_saveDialog.data()) : this;
    const QString path = PickImportFile
                             ? PickImportFile()
                             : QFileDialog::getOpenFileName(
                                   parent, QString(), ImportPickerFolder(),
                                   QStringLiteral("*.ini"));
    if (path.isEmpty())
        return;
    if (ImportFrom(path) && m_saveDialog)
        m_saveDialog->Hide();
}

// Collects the lists first and writes the file in one go. A skipped list does not fail the export:
// it is named in a message after the write and the result is still true. Only a failed write gives
// false.
bool ExCommandControl::ExportTo(const QString &path)
{
    QList<ExCommandFile::ListFile> lists;
    QStringList unreadable;
    QStringList unnamed;
    // The name filter below is case-sensitive, in line with ListBlocks, which recognises the start
    // of a block only by a lower-case ".ini".
    const QString folder = CmdFileIo::CommandFolder();
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::CaseSensitive, QDir::Name)) {
        // The import takes no other names back (it would stop there); an
        // unreadable list written empty would replace the list on import.
        const auto file = SafeFileName::PathIn(folder, name);
        if (!file) {
            unnamed.append(name);
            continue;
        }
        const std::optional<QString> text = CmdFileIo::ReadText(*file);
        if (!text) {
            unreadable.append(name);
            continue;
        }
        lists.append({name, stripBom(*text)});
    }
    if (!CmdFileIo::WriteText(path, ExCommandFile::BuildText(m_listExCommand, lists))) {
        showMessage(QStringLiteral("WriteFileError"));
        return false;
    }
    if (!unreadable.isEmpty())
        showMessage(QStringLiteral("ReadFileError"), unreadable.join(QStringLiteral(", ")));
    if (!unnamed.isEmpty())
        showMessage(QStringLiteral("IllegalCharacters"), unnamed.join(QStringLiteral(", ")));
    return true;
}

// Applies the rows first, then the lists, with no undo: what was applied before a failure stays.
// The header is compared before anything changes, so a file of another kind leaves the panel as it
// was.
bool ExCommandControl::ImportFrom(const QString &path)
{
    const std::optional<QString> text = CmdFileIo::ReadText(path);
    if (!text) {
        showMessage(QStringLiteral("ParameterError"));
        return false;
    }
    const QStringList lines = CmdListLine::SplitLines(*text);
    if (lines.isEmpty())
        return false;
    if (lines.first() != ExCommandFile::Header) {
        showMessage(QStringLiteral("ParameterError"));
        return false;
    }
    // Declared outside the block so that the batch ends, on success and failure alike, before a
    // message is shown or a list is written.
    bool rowsRead = false;
    {
        // An import changes up to 2,400 keys: the file is written once.
        const AppConfig::Batch batch;
        rowsRead = ExCommandFile::ImportRows(lines, m_listExCommand);
    }
    // Returning here keeps the list files untouched when a row is malformed, although the rows
    // ahead of it have already changed.
    if (!rowsRead) {
        showMessage(QStringLiteral("ParameterError"));
        return false;
    }
    const QString folder = CmdFileIo::CommandFolder();
    for (const ExCommandFile::ListFile &list : ExCommandFile::ListBlocks(lines)) {
        // A list name is only ever a name inside the list folder.
        const auto target = SafeFileName::PathIn(folder, list.fileName);
        // Lists from earlier blocks may already be on disk at this point, so customCmd is
        // initialised again on the failure exits as well.
        if (!target) {
            showMessage(QStringLiteral("ParameterError"), list.fileName);
            customCmd->InitAsync();
            return false;
        }
        if (!CmdFileIo::WriteText(*target, list.text)) {
            showMessage(QStringLiteral("WriteFileError"), list.fileName);
            customCmd->InitAsync();
            return false;
        }
    }
    customCmd->InitAsync();
    return true;
}
