/*
 * Records the read, error and configuration events of a SerialPort so that a test can wait for
 * them and compare them later. Handlers append under one mutex, and the accessors return copies
 * taken under it, so a test can go through a result while more events arrive.
 */
#pragma once

#include "Velkin/ports/SerialPort.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QTest>

// Collects the link's events from whatever thread raises them (ReadBytes comes
// from the read thread, so QSignalSpy's unlocked list will not do).
class LinkRecorder
{
public:
    explicit LinkRecorder(SerialPort &port)
    {
        // A direct connection appends on the raising thread. The default type would queue events
        // from another thread until the event loop of m_context's thread ran.
        QObject::connect(&port, &SerialPort::ReadBytes, &m_context, [this](const ReadBytesEventArgs &e) {
            QMutexLocker l(&m_lock);
            m_reads.append(e);
        }, Qt::DirectConnection);
        QObject::connect(&port, &SerialPort::Error, &m_context, [this](const ErrorEventArgs &e) {
            QMutexLocker l(&m_lock);
            m_errors.append(e);
        }, Qt::DirectConnection);
        QObject::connect(&port, &SerialPort::ConfigChanged, &m_context, [this](const ConfigChangedEventArge &e) {
            QMutexLocker l(&m_lock);
            m_configs.append(e.Name);
        }, Qt::DirectConnection);
    }

    QList<ReadBytesEventArgs> reads() const { QMutexLocker l(&m_lock); return m_reads; }
    QList<ErrorEventArgs> errors() const { QMutexLocker l(&m_lock); return m_errors; }
    QStringList configs() const { QMutexLocker l(&m_lock); return m_configs; }
    void clear()
    {
        QMutexLocker l(&m_lock);
        m_reads.clear();
        m_errors.clear();
        m_configs.clear();
    }

    // Joins the reads in arrival order, so a test need not care how the stream was split.
    QByteArray received() const
    {
        QMutexLocker l(&m_lock);
        QByteArray all;
        for (const auto &r : m_reads)
            all += r.Bytes;
        return all;
    }

    // Polls every 5 ms with the event loop running. The count is taken afresh at the end, so bytes
    // that arrive right at the deadline still count.
    bool waitForBytes(qsizetype n, int timeoutMs = 5000) const
    {
        QElapsedTimer t;
        t.start();
        while (received().size() < n && t.elapsed() < timeoutMs)
            QTest::qWait(5);
        return received().size() >= n;
    }

    bool waitForErrors(qsizetype n, int timeoutMs = 5000) const
    {
        QElapsedTimer t;
        t.start();
        while (errors().size() < n && t.elapsed() < timeoutMs)
            QTest::qWait(5);
        return errors().size() >= n;
    }

private:
    mutable QMutex m_lock;
    QList<ReadBytesEventArgs> m_reads;
    QList<ErrorEventArgs> m_errors;
    QStringList m_configs;
    QObject m_context; // last: destroyed first, which disconnects the handlers
};
