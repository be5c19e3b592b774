#include "Velkin/foundation/TypeExtension.h"

#include <QFont>
#include <QFontMetricsF>

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// The digits, the blank and the two line-break characters.
bool isHexTextChar(char16_t c)
{
    return isHexDigit(c) || c == u' ' || c == u'\r' || c == u'\n';
}

// "XX " of every byte value, and one unit to spare, so that a byte costs one
// look-up and one eight-byte copy.
struct HexTriples
{
    char16_t units[256][4];
    constexpr HexTriples() : units()
    {
        for (int b = 0; b < 256; ++b) {
            units[b][0] = char16_t(kHexDigits[b >> 4]);
            units[b][1] = char16_t(kHexDigits[b & 0x0F]);
            units[b][2] = u' ';
        }
    }
};
constexpr HexTriples kHexTriples;

void appendHex(QString &out, const char *data, qsizetype n)
{
    const qsizetype at = out.size();
    // Each copy writes four units, the last of them overwritten by the next
    // byte's: one unit of room more than the text needs.
    out.resize(at + n * 3 + 1);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data()) + at;
    for (qsizetype i = 0; i < n; ++i, dst += 3)
        std::memcpy(dst, kHexTriples.units[static_cast<unsigned char>(data[i])], sizeof kHexTriples.units[0]);
    out.resize(at + n * 3);
}

QString hexOf(const char *data, qsizetype n)
{
    QString out;
    out.reserve(n * 3 + 1);
    appendHex(out, data, n);
    return out;
}

// Lead bytes of the double-byte pages: one rule for GBK and Big5, where every
// byte above 0x80 starts a pair; in Shift_JIS only 0x81-0x9F and 0xE0-0xFC do,
// because 0xA1-0xDF are the single-byte half-width katakana.
bool isLeadByte(Encoding::Kind kind, uint8_t b)
{
    if (kind == Encoding::Kind::ShiftJIS)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b > 0x80;
}

// Walking the pairs forward from the start, the position after any byte that
// cannot lead a pair is always a character boundary (the byte stood alone or
// ended a pair). So only the run of lead-capable bytes at the end matters: they
// pair up from that boundary, and an odd run ends in a lead byte that waits for
// its second half. Same answer as the forward walk, without visiting the rest.
qsizetype completeDoubleByte(const uint8_t *data, Encoding::Kind kind, qsizetype n)
{
    qsizetype run = 0;
    while (run < n && isLeadByte(kind, data[n - 1 - run]))
        ++run;
    return (run & 1) ? n - 1 : n;
}

qsizetype completeUtf16(const uint8_t *data, qsizetype n)
{
    qsizetype len = n - (n & 1);
    // A high surrogate at the end waits for its low half, so that a pair split
    // between two reads arrives whole.
    if (len >= 2) {
        const uint16_t unit = uint16_t(data[len - 2] | (data[len - 1] << 8));
        if (unit >= 0xD800 && unit <= 0xDBFF)
            len -= 2;
    }
    return len;
}

qsizetype completeUtf8(const uint8_t *data, qsizetype n)
{
    if (data[n - 1] < 0x80)
        return n;
    // Walk back over continuation bytes (10xxxxxx) to the byte that starts them.
    qsizetype s = n - 1;
    int count = 1;
    while ((data[s] & 0xC0) == 0x80) {
        if (count == 7 || s == 0)
            return n; // no sequence is that long, or no start byte in the data
        --s;
        ++count;
    }
    // Only a lead byte (11xxxxxx) announces a sequence: a run of stray
    // continuation bytes behind an ASCII character is decoded at once instead of
    // holding that character back for the next read.
    const uint8_t start = data[s];
    if (start < 0xC0)
        return n;
    int announced = 0;
    for (int k = 1; k <= 6; ++k) {
        if (((start << k) & 0xC0) == 0x80) {
            announced = k + 1;
            break;
        }
    }
    return announced > count ? s : n;
}

// Whether a well-formed decimal that from_chars found out of range is too small
// (it reads as zero) rather than too large.
bool isUnderflow(const char *first, const char *last)
{
    const std::string_view text(first, size_t(last - first));
    const size_t e = text.find_first_of("eE");
    if (e != std::string_view::npos)
        return e + 1 < text.size() && text[e + 1] == '-';
    for (const char c : text.substr(0, text.find('.')))
        if (c >= '1' && c <= '9')
            return false;
    return true;
}

QString trimmedStd(QStringView str, std::string &out)
{
    const QString t = str.trimmed().toString();
    out = t.toStdString();
    return t;
}

// Puts the trimmed text in `text` and returns where its number starts: past a
// leading '+' (which from_chars does not take), unless a '-' follows it.
const char *numberStart(QStringView str, std::string &text)
{
    trimmedStd(str, text);
    const char *first = text.data();
    const char *last = first + text.size();
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    return first;
}

} // namespace

QByteArray TypeExtension::ToBytes(QStringView str, bool hexStringFlag, const Encoding &encoding)
{
    if (str.isEmpty())
        return QByteArray();
    if (hexStringFlag)
        return HexStringToBytes(str).value_or(QByteArray());
    return encoding.GetBytes(str);
}

std::optional<QByteArray> TypeExtension::HexStringToBytes(QStringView str)
{
    if (str.isEmpty())
        return std::nullopt;
    QString digits;
    digits.reserve(str.size());
    for (const QChar c : str)
        if (c != u'\r' && c != u'\n' && c != u' ')
            digits.append(c);
    const QByteArray utf8 = digits.toUtf8();
    const qsizetype n = utf8.size() - (utf8.size() & 1);
    QByteArray out(n / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; i += 2) {
        const unsigned hi = HexToDecimal(uint8_t(utf8[i]));
        const unsigned lo = HexToDecimal(uint8_t(utf8[i + 1]));
        out[i / 2] = char(uint8_t(hi * 16 + lo));
    }
    return out;
}

uint8_t TypeExtension::HexToDecimal(uint8_t ch)
{
    if (ch >= '0' && ch <= '9')
        return uint8_t(ch - '0');
    if (ch >= 'A' && ch <= 'F')
        return uint8_t(ch - 'A' + 10);
    if (ch >= 'a' && ch <= 'f')
        return uint8_t(ch - 'a' + 10);
    return 0xFF;
}

QString TypeExtension::ToHexString(const QByteArray &data, qsizetype nb)
{
    return ToHexString(data.constData(), std::min(nb, data.size()));
}

QString TypeExtension::ToHexString(const char *data, qsizetype nb)
{
    if (nb < 1 || !data)
        return QString();
    return hexOf(data, nb);
}

void TypeExtension::AppendHexString(QString &out, const char *data, qsizetype nb)
{
    if (nb < 1 || !data)
        return;
    appendHex(out, data, nb);
}

QString TypeExtension::ToHexString(QStringView str, const Encoding &encoding)
{
    if (str.isEmpty())
        return QString();
    const QByteArray bytes = encoding.GetBytes(str);
    return hexOf(bytes.constData(), bytes.size());
}

QString TypeExtension::HexStringToString(QStringView str, const Encoding &encoding)
{
    const std::optional<QByteArray> bytes = HexStringToBytes(str);
    if (!bytes)
        return QString();
    return encoding.GetString(*bytes);
}

qsizetype TypeExtension::CompleteLength(const uint8_t *data, const Encoding &encoding,
                                        qsizetype dataLength)
{
    if (dataLength <= 0 || !data)
        return 0;
    switch (encoding.GetKind()) {
    case Encoding::Kind::ASCII:
        return dataLength;
    case Encoding::Kind::GB2312:
    case Encoding::Kind::BIG5:
    case Encoding::Kind::ShiftJIS:
        return completeDoubleByte(data, encoding.GetKind(), dataLength);
    case Encoding::Kind::Unicode:
        return completeUtf16(data, dataLength);
    case Encoding::Kind::UTF8:
        return completeUtf8(data, dataLength);
    case Encoding::Kind::None:
        break;
    }
    return 0;
}

QString TypeExtension::ToString(const char *data, const Encoding &encoding, qsizetype dataLength,
                                BytesBuffer &remainingBytes)
{
    QString out;
    AppendString(out, data, encoding, dataLength, remainingBytes);
    return out;
}

void TypeExtension::AppendString(QString &out, const char *data, const Encoding &encoding, qsizetype dataLength,
                                 BytesBuffer &remainingBytes)
{
    if (!data || dataLength <= 0 || !encoding.IsValid())
        return;
    const auto *bytes = reinterpret_cast<const uint8_t *>(data);
    const qsizetype length = CompleteLength(bytes, encoding, dataLength);
    for (qsizetype i = length; i < dataLength; ++i)
        remainingBytes.Append(bytes[i]);
    encoding.AppendString(out, data, length);
}

QString TypeExtension::DetectionCRLF(const QString &str)
{
    if (str.contains(u'\r') && !str.contains(QLatin1String("\r\n"))) {
        QString copy = str;
        copy.replace(u'\r', QLatin1String("\r\n"));
        return copy;
    }
    return str;
}

bool TypeExtension::IsLegalHex(QStringView str)
{
    for (const QChar c : str)
        if (!isHexTextChar(c.unicode()))
            return false;
    return true;
}

bool TypeExtension::IsNumber(QStringView str)
{
    // "$" also matches before one final line feed.
    if (str.endsWith(u'\n'))
        str.chop(1);
    if (str.isEmpty())
        return false;
    for (const QChar c : str)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int32_t TypeExtension::ToInt(QStringView str)
{
    std::string text;
    const char *first = numberStart(str, text);
    const char *last = text.data() + text.size();
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range)
        throw std::out_of_range("value out of range: " + text);
    if (ec != std::errc() || end != last || first == last)
        throw std::invalid_argument("not a number: " + text);
    return value;
}

double TypeExtension::ToDouble(QStringView str)
{
    std::string text;
    const char *first = numberStart(str, text);
    const char *last = text.data() + text.size();
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range && end == last) {
        if (isUnderflow(first, last))
            return 0.0;
        throw std::out_of_range("value out of range: " + text);
    }
    if (ec != std::errc() || end != last || first == last)
        throw std::invalid_argument("not a number: " + text);
    return value;
}

QRectF TypeExtension::GetTextExtent(const QString &str, double fontSize,
                                    const QString &fontFamily, double width, double height)
{
    QFont font;
    if (!fontFamily.isEmpty())
        font.setFamily(fontFamily);
    if (fontSize > 0)
        font.setPixelSize(std::max(1, int(std::lround(float(fontSize)))));
    const QFontMetricsF metrics(font);
    return metrics.boundingRect(QRectF(0, 0, width, height), Qt::TextWordWrap, str);
}
