#pragma once

#include <QWidget>

class QPushButton;

// The content of the panel's export and import dialog: a save and a restore
// button. The panel does the work on Click ("Save" or "Restore").
class SaveExCommandControl : public QWidget
{
    Q_OBJECT
public:
    explicit SaveExCommandControl(QWidget *parent = nullptr);

    QPushButton *BtnSave = nullptr;
    QPushButton *BtnRestore = nullptr;

signals:
    void Click(const QString &sender);

private:
    void BtnSave_Click() { emit Click(QStringLiteral("Save")); }
    void BtnRestore_Click() { emit Click(QStringLiteral("Restore")); }
};
