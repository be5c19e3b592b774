#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "View/ChartPageStream.h"

class EncodeType;
class GraphEx;
class ReadBytesEventArgs;
class SerialPort;

// The chart tab: listens to the link on its own, decodes the received bytes with
// the shared encoding, and every 100 ms turns "name=value" items into points of
// the chart's lines. Its new-window button opens one further chart window that
// plots the same link data with a page of its own.
class ChartPage : public QWidget
{
    Q_OBJECT
public:
    // serialPort and encodeType must outlive the page; either may be null (no data).
    ChartPage(SerialPort *serialPort, EncodeType *encodeType, QWidget *parent = nullptr);
    ~ChartPage() override;

    GraphEx *Graph = nullptr;

    // Characters parsed in one pass of the event loop: a tick that finds more
    // waiting goes on in the next passes and redraws once, at its end.
    static constexpr qsizetype SliceChars = 64 * 1024;

    // Parses one text buffer into points and returns the unparsed rest.
    QString StrDecodingAsync(const QString &text);
    void DecodingTimer_Tick();
    bool IsDecodingTimerRunning() const { return DecodingTimer.isActive(); }
    // On the link's read thread.
    void SerialPort_ReadBytes(const ReadBytesEventArgs &e);
    void EncodeType_EncodeChanged();
    void Graph_NewViewClick();

    // The further chart window opened from this page, if open.
    QWidget *AidedWindow() const { return m_aidedWindow; }
    // The text waiting for the next tick (tests).
    QString PendingText() const;

signals:
    void AidedWindowClosed();

private:
    // The decoding timer runs while the chart has lines (a text to parse can come).
    void followLines();
    void fillCaptions();
    void addPoint(QStringView name, double value);
    void parseSlice();

    SerialPort *m_serialPort;
    EncodeType *encodeType;
    std::shared_ptr<ChartPageStream> m_stream;
    QTimer DecodingTimer;
    bool IsRunning = false;
    // The text the running tick took and how far it got.
    QString m_tickText;
    qsizetype m_tickPos = 0;
    bool m_tickAnyValue = false;
    QTimer m_sliceTimer;
    QMetaObject::Connection m_readConnection;
    QPointer<QWidget> m_aidedWindow;
};
