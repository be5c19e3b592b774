#pragma once

#include "Velkin/foundation/ResourceText.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The about page: the program's name and version, a short description, a link
// to the store's review page (shown only when the setting "StoreReviewUrl"
// holds one) and a link that starts a feedback mail.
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

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_description = nullptr;
};
