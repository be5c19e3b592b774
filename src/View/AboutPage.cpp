/*
 * Builds a static page of labels and two link-like buttons, then fills it each time it is shown.
 * The constructor creates and wires the widgets but leaves them without text; showEvent calls
 * Init, which sets the texts and decides from the settings which links are visible. The tap
 * handlers read the settings again rather than relying on what Init saw, and both open their link
 * through the replaceable OpenUrl.
 */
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

// A push button styled as text keeps keyboard focus and the clicked signal, which a plain label
// would not give. The underline on focus shows keyboard users where they are, since the border is
// gone.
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
    // Scales from the label's own font so the title follows the desktop's font size: 10 pt becomes
    // 18 pt.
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

    TxtMailFailed = new QLabel(this);
    TxtMailFailed->setObjectName(QStringLiteral("TxtMailFailed"));
    TxtMailFailed->setTextFormat(Qt::PlainText);
    TxtMailFailed->setWordWrap(true);
    TxtMailFailed->setMaximumWidth(560);
    // The address is there to be copied.
    TxtMailFailed->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // An explicit hide keeps the label hidden when the page itself is shown; it would otherwise
    // appear with its parent.
    TxtMailFailed->hide();
    // Both tap handlers call this without checking it, so a replacement must be callable: an empty
    // std::function throws when called.
    OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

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
    layout->addWidget(TxtMailFailed);
    layout->addStretch(1);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. They skip Init, so a mail failure message stays on screen then.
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
    // Without a review page there is nothing to link to; without a recipient
    // the mail would open with an empty "To".
    Praise->setVisible(!ReviewUrl().isEmpty());
    bugLink->setVisible(!Feedback::Recipient().isEmpty());
    TxtMailFailed->hide();
}

// An absent setting and one of blanks only both give an empty string, which is what Init tests to
// hide the link.
QString AboutPage::ReviewUrl()
{
    return AppConfig::ReadString(QStringLiteral("StoreReviewUrl")).value_or(QString()).trimmed();
}

void AboutPage::Praise_Tapped()
{
    // Strict mode makes malformed text an invalid URL instead of repairing it. Text without a
    // scheme, such as "store/review", parses but is relative, so it is dropped as well.
    const QUrl url(ReviewUrl(), QUrl::StrictMode);
    // A launch that fails is not reported.
    if (url.isValid() && !url.isRelative())
        OpenUrl(url);
}

void AboutPage::bugLink_Tapped()
{
    const QString recipient = Feedback::Recipient();
    if (recipient.isEmpty())
        return;
    const QUrl url = Feedback::MailUrl(PackageInfo::AppName());
    // An empty URL counts as a failure without calling OpenUrl, because the && stops there.
    const bool opened = !url.isEmpty() && OpenUrl(url);
    TxtMailFailed->setText(GetResString(QStringLiteral("AboutRes"), QStringLiteral("MailOpenFailed")).arg(recipient));
    // Runs after success too, so a message left by an earlier failed tap disappears once a mail
    // opens.
    TxtMailFailed->setVisible(!opened);
}
