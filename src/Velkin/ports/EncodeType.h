#pragma once

#include "Velkin/foundation/Encoding.h"

#include <QAtomicInt>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The text-encoding choice shared by the whole application. It only selects: the
// current encoding is published as one of the names of EncodesList ("ASCII",
// "GB2312", "UNICODE", "UTF-8", "BIG5", "shift_jis"), which TypeExtension takes.
// encoding() and EncodingIndex() are safe from any thread (the read thread reads
// them); every consumer keeps its own decoder and carry and resets it on
// EncodeChanged.
class EncodeType : public QObject
{
    Q_OBJECT
public:
    explicit EncodeType(QObject *parent = nullptr);

    // The offered names; the index is the stored choice.
    const QStringList EncodesList;

    // Reads "VelkinDeviceEncodes": the stored integer, 3 (UTF-8) when missing.
    std::optional<int> Encodes() const;
    // Stores the value (nothing when absent), re-selects the encoding and raises
    // EncodeChanged, also when the value did not change.
    void SetEncodes(std::optional<int> value);

    // The name of the current encoding (one of EncodesList).
    QString encoding() const;
    // Its index in EncodesList (0..5).
    int EncodingIndex() const { return m_current.loadAcquire(); }
    // The current encoding itself, without going through its name (the read
    // thread asks for every read).
    Encoding Current() const;

    // Index to encoding name: 1 GB2312, 2 UNICODE, 3 UTF-8, 4 BIG5, 5 shift_jis,
    // anything else ASCII. When the chosen code page cannot be made, raises
    // EncodeError, stores 0 and gives ASCII.
    QString GetEncodeType(std::optional<int> i);

    void OnEncodeError();

signals:
    void EncodeChanged();
    void EncodeError();

private:
    int select(std::optional<int> i);

    QAtomicInt m_current{0};
};
