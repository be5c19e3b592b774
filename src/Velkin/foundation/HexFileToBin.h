#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

// Reads an Intel HEX text into the bytes its data records carry. Record addresses are
// not used: the data bytes are joined in file order, up to the end-of-file record.
class HexFileToBin
{
public:
    struct Result
    {
        enum class Status {
            Ok,
            // The text is not an acceptable HEX file (odd record length, bad checksum,
            // no end-of-file record): no data.
            NotAcceptable,
            // The file could not be read or a record contradicts itself.
            Error,
        };
        Status status = Status::NotAcceptable;
        QByteArray buffer;
        // The user text of a failure; empty on success.
        QString message;

        bool Ok() const { return status == Status::Ok; }
    };

    // Reads the file on a pool thread.
    static QFuture<Result> HexFileToBinBuff(const QString &file);
    // The same reading over text already in memory.
    static Result Read(const QByteArray &text);

    // Largest file read: bigger ones are refused before they are loaded.
    static constexpr qint64 MaxFileSize = 256 * 1024 * 1024;

    // Digit pairs to bytes; false on a character that is not a hexadecimal digit.
    static bool StringToByte(QByteArrayView str, QByteArray *out);
    // 0 to 15, or -1 for a character that is not a hexadecimal digit.
    static int HexToDecimal(char ch);

private:
    HexFileToBin() = default;
};
