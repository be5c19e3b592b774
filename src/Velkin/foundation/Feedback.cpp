/*
 * Builds percent-encoded mailto: links and opens them through QDesktopServices. Both mails follow
 * one path: device line, body text, ComposeMail, then launch. A missing device line becomes an
 * empty URL, which launch turns into false without opening anything.
 */
#include "Velkin/foundation/Feedback.h"

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/DeviceInfo.h"
#include "Velkin/foundation/PackageInfo.h"

#include <QDesktopServices>

namespace {

const QString crlf = QStringLiteral("\r\n");

std::optional<QString> deviceLine()
{
    return DeviceInfo::DeviceLine(DeviceInfo::DeviceFamilyName(), DeviceInfo::DeviceFamilyVersion());
}

bool launch(const QUrl &url)
{
    if (url.isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace

QString Feedback::Recipient()
{
    // A missing setting gives an empty recipient, and the link then begins "mailto:?subject=" with
    // no address.
    return AppConfig::ReadString(QStringLiteral("FeedbackMailAddress")).value_or(QString()).trimmed();
}

QString Feedback::MailBody(const QString &line)
{
    return line + crlf + crlf + crlf;
}

QString Feedback::MailErrorBody(const QString &appName, const QString &version, const QString &line,
                                const QString &error)
{
    // Name "App", version "1.2.3" and line "PC" give "AppV : 1.2.3    PC" and a line break.
    const QString head = appName + QStringLiteral("V : ") + version + QStringLiteral("    ") + line + crlf;
    QString details = error;
    // Each " at " begins a new line: "Boom at f() at g()" becomes three lines, the last two
    // starting with "at ".
    details.replace(QStringLiteral(" at "), crlf + QStringLiteral("at "));
    return head + details + crlf + crlf + QStringLiteral("Note:") + crlf.repeated(6);
}

QUrl Feedback::ComposeMail(const QString &recipient, const QString &subject, const QString &body)
{
    QByteArray text = QByteArrayLiteral("mailto:");
    // "@" is exempt from encoding, so an address keeps its usual form.
    text += QUrl::toPercentEncoding(recipient, "@");
    text += "?subject=" + QUrl::toPercentEncoding(subject);
    text += "&body=" + QUrl::toPercentEncoding(body);
    // The parts are encoded already, so the text is parsed as encoded; a "%26" must not turn into
    // "%2526".
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

QUrl Feedback::MailUrl(const QString &subject)
{
    const auto line = deviceLine();
    if (!line)
        return QUrl();
    return ComposeMail(Recipient(), subject, MailBody(*line));
}

QUrl Feedback::MailErrorUrl(const QString &error)
{
    const auto line = deviceLine();
    if (!line)
        return QUrl();
    const QString name = PackageInfo::AppName();
    return ComposeMail(Recipient(), name, MailErrorBody(name, PackageInfo::AppVersion(), *line, error));
}

bool Feedback::MailAsync(const QString &subject)
{
    return launch(MailUrl(subject));
}

bool Feedback::MailErrorAsync(const QString &error)
{
    return launch(MailErrorUrl(error));
}
