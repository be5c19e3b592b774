#pragma once

#include <QObject>
#include <QString>

class UartPage;
class COMPortInfo;

// The terminal page's bindings: view-model and link notifications push into the
// widgets; the two-way elements write back on their own change (TxbCustom on
// focus-out). Subscriptions use this object as context, so once it is gone a
// late notification is ignored.
class UartPageBindings : public QObject
{
    Q_OBJECT
public:
    explicit UartPageBindings(UartPage *page);

    // The first push, in a fixed order; later calls do nothing.
    void Initialize();
    // Pushes every one-way element again.
    void Update();
    void StopTracking();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void vmChanged(const QString &name);
    void portChanged(const QString &name);
    void pushComEntry(int row, COMPortInfo *info);
    void pushDeviceList();
    void wireWriteBacks();

    UartPage *m_page;
    bool m_initialized = false;
    bool m_pushing = false; // a push is writing widgets: no write-back
};
