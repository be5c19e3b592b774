#include "View/HelpPage.h"

#include "View/PageScroll.h"

#include "Velkin/foundation/ResourceText.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

const QString ReadError = QStringLiteral("help file read err");

} // namespace

HelpPage::HelpPage(QWidget *parent) : QWidget(parent)
{
    auto *scroll = BuildPageScroll(this);

    rootGrid = new QWidget(scroll);
    rootGrid->setObjectName(QStringLiteral("rootGrid"));
    auto *layout = new QVBoxLayout(rootGrid);
    layout->setContentsMargins(24, 16, 24, 24);
    HelpText = new QLabel(rootGrid);
    HelpText->setObjectName(QStringLiteral("HelpText"));
    HelpText->setTextFormat(Qt::PlainText);
    HelpText->setWordWrap(true);
    HelpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    HelpText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    HelpText->setMaximumWidth(820);
    // In a row of its own: the height for the text is then asked at the
    // label's real (capped) width, not the page's, so no line is cut off.
    auto *column = new QHBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(HelpText, 1);
    column->addStretch(0);
    layout->addLayout(column);
    layout->addStretch(1);
    scroll->setWidget(rootGrid);
}

void HelpPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        HelpText->setText(GetHelpTxt());
}

QString HelpPage::HelpFileName(const QString &languageTag)
{
    const QString tag = languageTag.toLower();
    if (tag == QLatin1String("zh-hans"))
        return QStringLiteral("zh-Hans.txt");
    if (tag == QLatin1String("zh-hant"))
        return QStringLiteral("Zh-Hant.txt");
    if (tag == QLatin1String("ja"))
        return QStringLiteral("ja.txt");
    return QStringLiteral("en-US.txt");
}

QString HelpPage::GetHelpTxt() const
{
    const QDir folder(m_helpFolder);
    if (m_helpFolder.isEmpty() || !folder.exists())
        return ReadError;
    // Each translation names its own language here; a missing text comes back
    // as the key, which picks the English file.
    QFile file(folder.filePath(HelpFileName(GetResString(QStringLiteral("WinOSLanguage")))));
    if (!file.open(QIODevice::ReadOnly))
        return ReadError;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ReadError;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return ReadError;
    // Files may use either line ending; the view wants one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}
