#pragma once

#include "script-host/ChakraHost.h"
#include "script-host/ScriptSelection.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class EncodeType;
class UartPage;
class QWidget;

// The terminal page's script side: starts the host and hands it the page, keeps
// the check-script and receive-script lists (CmbJs, CmbReceiveJs) and their
// notes, and installs the page's two script hooks (check on send, receive
// instead of the view). A child of the page.
class UartScripts : public QObject
{
    Q_OBJECT
public:
    UartScripts(UartPage *page, EncodeType *encodeType);
    ~UartScripts() override;

    ChakraHost &Host() { return host; }

    // Rebuilds both lists, keeping the selections (the editors call it on close).
    void InitCheckScriptAsync();

    // The names at the lists' selections ("" when none), for the editors.
    QString SendJsSelection() const { return m_check.SelectedName(); }
    QString ReceiveJsSelection() const { return m_receive.SelectedName(); }

    QString jsCheckScript() const { return m_check.Script(); }
    QString jsReceiveScript() const { return m_receive.Script(); }

    // Shows a script editor in the main page's overlay frame (taking it over).
    // Set by the main page; without it the edit buttons do nothing.
    std::function<void(QWidget *editor)> ShowEditor;

private:
    void CmbJs_SelectionChanged();
    void CmbReceiveJs_SelectionChanged();
    void BtnEditJs_Click();
    void BtnEditReceiveJs_Click();
    void openEditor(QWidget *editor);
    void fillLists();
    QFuture<std::optional<QByteArray>> runCheckScript(const QByteArray &bytes);
    void runReceiveScript(const QString &text);
    void showMessage(const QString &uartResKey);

    UartPage *m_page;
    EncodeType *m_encodeType;
    ChakraHost host;
    ScriptSelection m_check;
    ScriptSelection m_receive;
};
