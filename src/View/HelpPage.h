#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The help page: the usage text of the program in the interface language,
// read again each time the page is shown, so a language chosen meanwhile shows
// there at once.
class HelpPage : public QWidget
{
    Q_OBJECT
public:
    explicit HelpPage(QWidget *parent = nullptr);

    // The help text for the current interface language, or "help file read err"
    // when the folder or file is missing or the file is not UTF-8 text.
    QString GetHelpTxt() const;
    // The file of a language tag ("WinOSLanguage" of the texts); any tag that is
    // not one of the four gives the English file.
    static QString HelpFileName(const QString &languageTag);

    // Where the help files are; the compiled-in ":/help" unless changed.
    QString HelpFolder() const { return m_helpFolder; }
    void SetHelpFolder(const QString &folder) { m_helpFolder = folder; }

    QWidget *rootGrid = nullptr;
    QLabel *HelpText = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_helpFolder = QStringLiteral(":/help");
};
