/*
 * Decodes colon-led records of hexadecimal digits and joins their data bytes. HexFileToBinBuff
 * queues readFile on the thread pool, which loads the file and passes it to Read; Read converts
 * each record with StringToByte. It stops at the first failure, and the result then carries a
 * status and message but no bytes, even if earlier records were good.
 */
#include "Velkin/foundation/HexFileToBin.h"

#include <QFile>
#include <QPromise>
#include <QThreadPool>
#include <memory>

#include "Velkin/foundation/ResourceText.h"

namespace {

using Status = HexFileToBin::Result::Status;

HexFileToBin::Result fail(Status status, const QString &text)
{
    HexFileToBin::Result r;
    r.status = status;
    r.message = text;
    return r;
}

// The texts name the record (counted from 1) so the user can find it in the file.
HexFileToBin::Result fail(Status status, const QString &key, qsizetype record)
{
    return fail(status, GetResString(QString(), key).arg(record));
}

HexFileToBin::Result readFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(Status::Error, GetResString(QStringLiteral("HexFileReadError")));
    if (f.size() > HexFileToBin::MaxFileSize)
        return fail(Status::Error, GetResString(QStringLiteral("HexFileTooLarge")));
    const QByteArray text = f.readAll();
    // readAll returns what it got before a failure, so the error state tells a cut-off read from a
    // full one.
    if (f.error() != QFileDevice::NoError)
        return fail(Status::Error, GetResString(QStringLiteral("HexFileReadError")));
    return HexFileToBin::Read(text);
}

} // namespace

int HexFileToBin::HexToDecimal(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// A last unpaired digit is ignored, so Read rejects odd lengths beforehand. After false, out holds
// only partly converted bytes.
bool HexFileToBin::StringToByte(QByteArrayView str, QByteArray *out)
{
    const qsizetype n = str.size() / 2;
    out->resize(n);
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = HexToDecimal(str[2 * i]);
        const int lo = HexToDecimal(str[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        (*out)[i] = char(hi * 16 + lo);
    }
    return true;
}

HexFileToBin::Result HexFileToBin::Read(const QByteArray &text)
{
    QByteArray stream;
    QByteArray bytes;
    qsizetype pos = 0;
    for (qsizetype record = 1;; ++record) {
        // A text without any colon is read as one record made of all of it.
        const qsizetype c = text.indexOf(':', pos);
        // The record runs up to the next colon; pos then rests on that colon, so the next pass
        // starts there. Text before the first colon is skipped.
        const qsizetype e = c < 0 ? -1 : text.indexOf(':', c + 1);
        const qsizetype from = c < 0 ? pos : c + 1;
        QByteArrayView body = e < 0 ? QByteArrayView(text).sliced(from)
                                    : QByteArrayView(text).sliced(from, e - from);
        if (e >= 0)
            pos = e;
        // The record ends at its line break, whichever convention the file uses.
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (body[i] == '\r' || body[i] == '\n') {
                body.truncate(i);
                break;
            }
        }
        if (body.size() % 2 != 0)
            return fail(Status::NotAcceptable, QStringLiteral("HexOddLength"), record);
        if (!StringToByte(body, &bytes))
            return fail(Status::Error, QStringLiteral("HexBadDigit"), record);
        // Must come before the checksum test, which reads the last byte.
        if (bytes.isEmpty())
            return fail(Status::Error, QStringLiteral("HexRecordTooShort"), record);
        quint8 sum = 0;
        for (qsizetype i = 0; i + 1 < bytes.size(); ++i)
            sum = quint8(sum + quint8(bytes[i]));
        // All bytes together must total 0 modulo 256: 03 00 30 00 02 33 7A sum to E2, so the last
        // byte must be 1E.
        if (quint8(-sum) != quint8(bytes.back()))
            return fail(Status::NotAcceptable, QStringLiteral("HexBadChecksum"), record);
        if (bytes.size() < 4)
            return fail(Status::Error, QStringLiteral("HexRecordTooShort"), record);
        const int type = quint8(bytes[3]);
        if (type == 0) {
            // Count, two address bytes, type, data, checksum: the count must fit.
            const qsizetype n = quint8(bytes[0]);
            // With count 3 in 8 bytes, 4 + 3 > 7 is false and the record passes; count 4 gives 8 >
            // 7 and fails.
            if (4 + n > bytes.size() - 1)
                return fail(Status::Error, QStringLiteral("HexCountPastEnd"), record);
            stream.append(bytes.constData() + 4, n);
        } else if (type == 1) {
            // Only here is the data handed over; whatever follows the end record isn't read.
            Result r;
            r.status = Status::Ok;
            r.buffer = stream;
            return r;
        }
        // Records of other types are checked and then passed over. With no further colon, the end
        // record is missing.
        if (e < 0)
            return fail(Status::NotAcceptable, QStringLiteral("HexNoEndRecord"), record);
    }
}

QFuture<HexFileToBin::Result> HexFileToBin::HexFileToBinBuff(const QString &file)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, file] {
        promise->addResult(readFile(file));
        promise->finish();
    });
    return future;
}
