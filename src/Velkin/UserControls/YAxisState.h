#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// A caption and two exclusive buttons choosing a chart's Y origin: 0 in the middle,
// 1 at the bottom. Only the user's clicks raise SelectionChanged.
class YAxisState : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int YAxisType READ YAxisType WRITE SetYAxisType)
    Q_PROPERTY(QString Header READ Header WRITE SetHeader)
public:
    explicit YAxisState(QWidget *parent = nullptr);

    int YAxisType() const { return m_yAxisType; }
    // Stores the mode and shows it; raises nothing.
    void SetYAxisType(int mode);
    QString Header() const { return m_header; }
    void SetHeader(const QString &header);

    QPushButton *Btn0() const { return m_btn0; }
    QPushButton *Btn1() const { return m_btn1; }

signals:
    void SelectionChanged(YAxisState *sender);

private:
    // Modes other than 0 and 1 leave the buttons as they are.
    void SetAxisType();
    void Btn0_Click();
    void Btn1_Click();

    int m_yAxisType = 0;
    QString m_header;
    QLabel *m_headerLabel = nullptr;
    QPushButton *m_btn0 = nullptr;
    QPushButton *m_btn1 = nullptr;
};
