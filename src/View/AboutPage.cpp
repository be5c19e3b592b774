#include "View/AboutPage.h"

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/Feedback.h"
#include "Velkin/foundation/PackageInfo.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPushButton *linkButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: palette(link); border: none; padding: 2px 0; text-align: left; }"
        "QPushButton:hover, QPushButton:focus { text-decoration: underline; }"));
    return button;
}

} // namespace

AboutPage::AboutPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(6);

    TxtVersion = new QLabel(this);
    TxtVersion->setObjectName(QStringLiteral("TxtVersion"));
    TxtVersion->setTextFormat(Qt::PlainText);
    QFont title = TxtVersion->font();
    title.setPointSizeF(title.pointSizeF() * 1.8);
    title.setBold(true);
    TxtVersion->setFont(title);

    TxtVer = new QLabel(this);
    TxtVer->setObjectName(QStringLiteral("TxtVer"));
    TxtVer->setTextFormat(Qt::PlainText);
    TxtVer->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_description = new QLabel(this);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    m_description->setMaximumWidth(560);

    Praise = linkButton(QStringLiteral("Praise"), this);
    bugLink = linkButton(QStringLiteral("bugLink"), this);
    connect(Praise, &QPushButton::clicked, this, &AboutPage::Praise_Tapped);
    connect(bugLink, &QPushButton::clicked, this, &AboutPage::bugLink_Tapped);

    layout->addWidget(TxtVersion);
    layout->addWidget(TxtVer);
    layout->addSpacing(8);
    layout->addWidget(m_description);
    layout->addSpacing(12);
    layout->addWidget(Praise, 0, Qt::AlignLeft);
    layout->addWidget(bugLink, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

void AboutPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        Init();
}

void AboutPage::Init()
{
    TxtVersion->setText(PackageInfo::AppName());
    TxtVer->setText(QStringLiteral("V : ") + PackageInfo::AppVersion());
    m_description->setText(GetResString(QStringLiteral("AboutRes"), QStringLiteral("Description")));
    Praise->setText(GetResString(QStringLiteral("AboutRes"), QStringLiteral("Praise")));
    bugLink->setText(GetResString(QStringLiteral("AboutRes"), QStringLiteral("bugLink")));
    // Without a review page there is nothing to link to.
    Praise->setVisible(!ReviewUrl().isEmpty());
}

QString AboutPage::ReviewUrl()
{
    return AppConfig::ReadString(QStringLiteral("StoreReviewUrl")).value_or(QString()).trimmed();
}

void AboutPage::Praise_Tapped()
{
    const QUrl url(ReviewUrl(), QUrl::StrictMode);
    // A launch that fails is not reported.
    if (url.isValid() && !url.isRelative())
        QDesktopServices::openUrl(url);
}

void AboutPage::bugLink_Tapped()
{
    Feedback::MailAsync(PackageInfo::AppName());
}
