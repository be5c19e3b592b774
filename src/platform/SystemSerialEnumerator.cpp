/*
 * Lists the serial devices present at the moment of the call. FindAll gathers candidates by node
 * name, adds the user's extra paths, drops what is no character device or a phantom port, then
 * fills in metadata and an identity before the name map sees the list. FindByComName filters the
 * result of a fresh FindAll. Nothing is cached between calls, so a device plugged in or removed
 * shows up on the next one.
 */
#include "platform/SystemSerialEnumerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>
#include <sys/stat.h>

namespace {

bool isCharDevice(const QString &path)
{
    // stat follows symlinks, so a link is judged by its target and a dangling one is rejected.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A legacy 8250 port the kernel lists although no UART answers there.
bool isPhantomUart(const QString &realPath)
{
    // Expects the resolved path, so a link to a ttyS port is tested under the port's real name:
    // /dev/ttyS4 leads to /sys/class/tty/ttyS4/type. If that file cannot be opened the port is
    // kept.
    if (!realPath.startsWith(QLatin1String("/dev/ttyS")))
        return false;
    QFile type(QStringLiteral("/sys/class/tty/") + QFileInfo(realPath).fileName() + QStringLiteral("/type"));
    if (!type.open(QIODevice::ReadOnly))
        return false;
    return type.readAll().trimmed() == "0";
}

// Sort key: built-in ports first by number, then the other kinds by name and number.
std::pair<QString, int> sortKey(const QString &node)
{
    // The number is compared as an integer, so ttyS2 (" ", 2) comes before ttyS10 (" ", 10). The
    // single space sorts before letters, which puts both ahead of rfcomm0 and ttyUSB0.
    static const QRegularExpression re(QStringLiteral("^(\\D*)(\\d*)$"));
    const auto m = re.match(node);
    if (!m.hasMatch())
        return {node, 0};
    QString prefix = m.captured(1);
    if (prefix == QLatin1String("ttyS"))
        prefix = QStringLiteral(" ");
    return {prefix, m.captured(2).toInt()};
}

} // namespace

SystemSerialEnumerator::SystemSerialEnumerator(std::shared_ptr<ComNameMap> names, QStringList extraPaths)
    : m_names(std::move(names)), m_extraPaths(std::move(extraPaths))
{
}

QString SystemSerialEnumerator::DeviceFolder()
{
    // Read anew on each call; a variable set to nothing counts as unset.
    const QString env = qEnvironmentVariable("MORVANE_DEVICE_DIR");
    return env.isEmpty() ? QStringLiteral("/dev") : env;
}

bool SystemSerialEnumerator::IsSerialNodeName(const QString &node)
{
    // tty<letters><number>: ttyS, ttyUSB, ttyACM, ttyAMA, ttyGS, a socat link such
    // as ttyV0, ... but not the virtual consoles tty<number>, tty or ttyprintk.
    static const QRegularExpression re(QStringLiteral("^(tty[A-Za-z]+|rfcomm)\\d+$"));
    return re.match(node).hasMatch();
}

QList<SerialDeviceInfo> SystemSerialEnumerator::FindAll()
{
    const QString folder = DeviceFolder();
    QList<SerialDeviceInfo> devices;
    // Without QDir::System the listing would leave out device nodes.
    const QStringList names = QDir(folder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &node : names) {
        if (!IsSerialNodeName(node))
            continue;
        SerialDeviceInfo d;
        d.Node = node;
        d.Path = folder + QLatin1Char('/') + node;
        devices.append(d);
    }
    std::sort(devices.begin(), devices.end(),
              [](const SerialDeviceInfo &a, const SerialDeviceInfo &b) { return sortKey(a.Node) < sortKey(b.Node); });
    // Added after the sort, so extra paths keep the user's order at the end. They skip the node
    // name test but not the device checks below.
    for (const QString &extra : m_extraPaths) {
        if (extra.isEmpty())
            continue;
        SerialDeviceInfo d;
        d.Node = QFileInfo(extra).fileName();
        d.Path = extra;
        devices.append(d);
    }

    // Where the nodes really are, to match metadata and by-id links.
    QHash<QString, QString> byIdOf;
    const QString byIdFolder = folder + QStringLiteral("/serial/by-id");
    const QStringList byIds = QDir(byIdFolder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &link : byIds) {
        const QString target = QFileInfo(byIdFolder + QLatin1Char('/') + link).canonicalFilePath();
        // Several links may lead to one device; the first in name order wins, which keeps the
        // identity the same from call to call.
        if (!target.isEmpty() && !byIdOf.contains(target))
            byIdOf.insert(target, link);
    }

    QList<QSerialPortInfo> infos;
    bool infosRead = false;
    QList<SerialDeviceInfo> present;
    for (SerialDeviceInfo &d : devices) {
        if (!isCharDevice(d.Path))
            continue;
        // Metadata, by-id links and the phantom test all go by the resolved path, while Path keeps
        // the one the device was found under.
        const QString real = QFileInfo(d.Path).canonicalFilePath();
        if (isPhantomUart(real))
            continue;
        // The port query is put off until a device resolves to somewhere under /dev/, and is made
        // at most once per call.
        if (!infosRead && real.startsWith(QLatin1String("/dev/"))) {
            infos = QSerialPortInfo::availablePorts();
            infosRead = true;
        }
        for (const QSerialPortInfo &info : std::as_const(infos)) {
            if (info.systemLocation() != real)
                continue;
            d.Description = info.description();
            d.Manufacturer = info.manufacturer();
            d.SerialNumber = info.serialNumber();
            if (info.hasVendorIdentifier())
                d.VendorId = info.vendorIdentifier();
            if (info.hasProductIdentifier())
                d.ProductId = info.productIdentifier();
            break;
        }
        // Identities go from most to least specific: the by-id link, then USB ids with a serial
        // number, then the bare node name, which may pass to another device after replugging.
        // Vendor 0x403, product 0x6001 and serial A1 give usb:0403:6001:A1. The serial is inserted
        // last, so a percent sign in it is not taken for a placeholder.
        if (const auto it = byIdOf.constFind(real); it != byIdOf.constEnd())
            d.Identity = QStringLiteral("by-id:") + it.value();
        else if (d.VendorId && d.ProductId && !d.SerialNumber.isEmpty())
            d.Identity = QStringLiteral("usb:%1:%2:%3")
                             .arg(*d.VendorId, 4, 16, QLatin1Char('0'))
                             .arg(*d.ProductId, 4, 16, QLatin1Char('0'))
                             .arg(d.SerialNumber);
        else
            d.Identity = QStringLiteral("node:") + d.Node;
        present.append(d);
    }
    // The map gets the filtered list, so phantom and missing devices take no part in the naming.
    if (m_names)
        m_names->Assign(present);
    return present;
}

QList<SerialDeviceInfo> SystemSerialEnumerator::FindByComName(const QString &comName)
{
    QList<SerialDeviceInfo> out;
    for (const SerialDeviceInfo &d : FindAll()) {
        // A device without a positive ComNumber has no name to match. More than one match is
        // possible, hence the list.
        if (d.ComNumber > 0 && d.ComName() == comName)
            out.append(d);
    }
    return out;
}
