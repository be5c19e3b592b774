#pragma once

#include <QString>
#include <QUrl>

// Feedback and error-report mails, handed to the desktop's mail program as a
// mailto: link. The recipient is the setting "FeedbackMailAddress".
//
// Subject and body are percent-encoded once here, so an "&", "#" or "%41" in an
// error text stays text and cannot end the body or add fields to the link.
class Feedback
{
public:
    // A mail with the given subject and a body that describes the device.
    // False when the link could not be made or no mail program took it.
    static bool MailAsync(const QString &subject);
    // A report titled with the application's name whose body carries the name
    // and version, the device, the error (one stack frame per line) and room
    // for a note.
    static bool MailErrorAsync(const QString &error);

    // The links the two mails open; empty when the device line cannot be made.
    static QUrl MailUrl(const QString &subject);
    static QUrl MailErrorUrl(const QString &error);

    // The parts, for callers that supply their own device line.
    static QString MailBody(const QString &deviceLine);
    static QString MailErrorBody(const QString &appName, const QString &version,
                                 const QString &deviceLine, const QString &error);
    static QUrl ComposeMail(const QString &recipient, const QString &subject, const QString &body);

    static QString Recipient();

private:
    Feedback() = default;
};
