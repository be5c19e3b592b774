#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// A small view for error details under a header, offered for pages that want
// to show a report in place.
class ErrorFeedback : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorFeedback(QWidget *parent = nullptr);

    QString Header() const;
    void SetHeader(const QString &header);

    QLabel *TxtHeader = nullptr;
    QPlainTextEdit *TxtErrorInfo = nullptr;
};
