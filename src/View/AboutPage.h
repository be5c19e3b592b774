#pragma once

#include "Velkin/foundation/ResourceText.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The about page: the program's name and version, a short description, a link
// to the store's review page (shown only when the setting "StoreReviewUrl"
// holds one) and a link that starts a feedback mail (shown only when the
// setting "FeedbackMailAddress" names a recipient).
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    explicit AboutPage(QWidget *parent = nullptr);

    // Fills the texts; runs each time the page is shown.
    void Init();
    void Praise_Tapped();
    void bugLink_Tapped();

    // The review page of the setting, empty when there is none.
    static QString ReviewUrl();

    QLabel *TxtVersion = nullptr;
    QLabel *TxtVer = nullptr;
    QPushButton *Praise = nullptr;
    QPushButton *bugLink = nullptr;
    // Shown when no mail program took the feedback mail: says so and gives the address.
    QLabel *TxtMailFailed = nullptr;

    // Hands a link to the desktop; replaceable for tests.
    std::function<bool(const QUrl &)> OpenUrl;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_description = nullptr;
};
