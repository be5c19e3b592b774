#pragma once

#include "UserControls/CmdListLine.h"
#include "UserControls/CustomCommand.h"
#include "UserControls/Show.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The command-list editor inside the multi-command panel: lists the ".ini" files
// of the "CustomCmd" folder, creates and deletes them, appends "SendCmd",
// "Delay" and "BaudRate" lines through three small forms, and edits a whole
// file as text, saved only when every line passes the check. GUI thread; the
// files are small, so every operation has finished when it returns.
class CustomCmd : public QWidget
{
    Q_OBJECT
public:
    explicit CustomCmd(QWidget *parent = nullptr);

    // (Re)reads the list files and restores the stored selection.
    void InitAsync();
    // The lines of the selected list file; nothing when no list is selected.
    std::optional<QStringList> GetCmdListAsync() const;
    // 0 every line valid, 1 a line malformed ("ExCmdBadCommand" is the caller's),
    // 2 a value out of range (its message, naming the line, has been shown).
    int IsCommandTrue(const QStringList &lines);
    // True, after showing "ExCmdCreateList", when no list is selected.
    bool IsAddCmd();

    const QStringList &ListBaudRate() const;
    const QList<CustomCommand> &listCmd() const { return m_listCmd; }
    // The title object of the selected list (named so that QWidget::show stays reachable).
    Show *ShowTitle() { return &m_show; }
    QString Folder() const { return folder; }
    std::optional<QString> File() const { return file; }

    // Elements.
    QListWidget *LvwCmd = nullptr;
    QLineEdit *TxtName = nullptr;
    QPushButton *BtnAdd = nullptr;
    QLineEdit *TxtSendCmd = nullptr;
    QPushButton *BtnSendCmd = nullptr;
    QLineEdit *TxtDelay = nullptr;
    QPushButton *BtnDelay = nullptr;
    QComboBox *CmbBaudRate = nullptr;
    QPushButton *BtnChangeBaudTate = nullptr;
    QPushButton *BtnDel = nullptr;
    QPlainTextEdit *TxtShow = nullptr;
    QPushButton *BtnTxtShowSave = nullptr;

    // Handlers (public so the owner and tests can drive them as a click would).
    void LvwCmd_SelectionChanged();
    void BtnAdd_Click() { AddCmdNameAsync(); }
    void TxtName_TextChanged();
    void BtnSendCmd_Click() { AddCmdSendAsync(); }
    void TxtSendCmd_KeyDown();
    void TxtSendCmd_TextChanged();
    void BtnDelay_Click() { AddCmdDelayAsync(); }
    void BtnChangeBaudTate_Click();
    void BtnDel_Click();
    void TxtShow_TextChanged();
    void BtnTxtShowSave_Click();

    bool AddCmdNameAsync();
    bool AddCmdSendAsync();
    bool AddCmdDelayAsync();

private:
    void buildControl();
    // The selected list's file; the text box takes typing only while there is one.
    void setFile(std::optional<QString> path);
    void ShowCmdAsync();
    bool appendLine(const QString &line);
    void showMessage(const QString &key);
    // Names the deciding line of a failed check (number and text) with its message.
    void reportLine(const CmdListLine::Check &c, const QStringList &lines);
    void select(int index);

    QString folder;
    std::optional<QString> file;
    QList<CustomCommand> m_listCmd;
    Show m_show;
    bool m_loadingText = false;
};
