#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <optional>

#include "Velkin/foundation/BytesBuffer.h"
#include "Velkin/foundation/Encoding.h"

// Conversions shared by the terminal, the scripts, the command lists and the chart:
// text to bytes, bytes to hexadecimal text, decoding of received bytes that keeps
// an incomplete last character, line-break normalisation and input checks.
// Every function is thread-safe.
class TypeExtension
{
public:
    // Empty bytes for an empty text; HexStringToBytes(str) (an empty array when it
    // gives nothing) when hexStringFlag is set; otherwise str in encoding.
    static QByteArray ToBytes(QStringView str, bool hexStringFlag, const Encoding &encoding);

    // Blanks, carriage returns and line feeds are removed, then each pair of digits
    // gives one byte; an odd last digit is ignored. Nothing (nullopt) for an empty
    // text. Characters that are no hexadecimal digit are not refused: they count as
    // 255 in digit x 16 + digit (check with IsLegalHex first).
    static std::optional<QByteArray> HexStringToBytes(QStringView str);
    // 0-15 for "0"-"9", "A"-"F", "a"-"f"; 255 for any other byte.
    static uint8_t HexToDecimal(uint8_t ch);

    // The first nb bytes (at most all of data) as "XX " each, upper case.
    static QString ToHexString(const QByteArray &data, qsizetype nb);
    static QString ToHexString(const char *data, qsizetype nb);
    // The same text appended to out, in out's own memory when it has room.
    static void AppendHexString(QString &out, const char *data, qsizetype nb);
    // str in encoding as "XX " each.
    static QString ToHexString(QStringView str, const Encoding &encoding);
    // The bytes of hexadecimal text decoded with encoding; "" when there are none.
    static QString HexStringToString(QStringView str, const Encoding &encoding);

    // The text of data[0, dataLength), less an incomplete last character, whose
    // bytes are appended to remainingBytes. The caller puts the carry of the last
    // call in front of data and empties remainingBytes before the call; prefer
    // ByteStreamDecoder, which does both. An invalid encoding decodes to "".
    static QString ToString(const char *data, const Encoding &encoding, qsizetype dataLength,
                            BytesBuffer &remainingBytes);
    static QString ToString(const QByteArray &data, const Encoding &encoding,
                            BytesBuffer &remainingBytes)
    {
        return ToString(data.constData(), encoding, data.size(), remainingBytes);
    }
    // The same text appended to out, in out's own memory when it has room.
    static void AppendString(QString &out, const char *data, const Encoding &encoding, qsizetype dataLength,
                             BytesBuffer &remainingBytes);
    // How many of the first dataLength bytes ToString decodes; the rest is carried.
    static qsizetype CompleteLength(const uint8_t *data, const Encoding &encoding,
                                    qsizetype dataLength);

    // Bare carriage returns become "\r\n" when the text has no "\r\n" at all.
    static QString DetectionCRLF(const QString &str);

    // True for ""; otherwise whether every character is a hexadecimal digit, a
    // blank, a carriage return or a line feed.
    static bool IsLegalHex(QStringView str);
    // False for ""; otherwise whether str is ASCII digits, optionally followed by
    // one line feed.
    static bool IsNumber(QStringView str);

    // Numbers in the C locale whatever the user's locale: "1.5" is one and a half.
    // Blanks around the number are allowed. Malformed text throws
    // std::invalid_argument, a value out of range std::out_of_range.
    static int32_t ToInt(QStringView str);
    static double ToDouble(QStringView str);

    // The bounds of str laid out in a font of fontSize pixels (the default family
    // when fontFamily is empty), wrapped inside width x height. Needs a
    // QGuiApplication.
    static QRectF GetTextExtent(const QString &str, double fontSize, const QString &fontFamily,
                                double width, double height);
    static QRectF GetTextExtent(const QString &str, double fontSize, const QString &fontFamily)
    {
        return GetTextExtent(str, fontSize, fontFamily, 1000, 100);
    }
    static QRectF GetTextExtent(const QString &str, double fontSize)
    {
        return GetTextExtent(str, fontSize, QString(), 1000, 100);
    }
    static QRectF GetTextMiddleExtent(const QString &str, double fontSize,
                                      const QString &fontFamily, double width, double height)
    {
        return GetTextExtent(str, fontSize, fontFamily, width, height);
    }

private:
    TypeExtension() = default;
};
