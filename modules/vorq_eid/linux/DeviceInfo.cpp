#include "vorq_eid/DeviceInfo.h"

#include "vorq_base/CipherUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

const qint64 kCommandOutputLimit = 1024;
// The application's key of its machine id: another application derives another id.
const char kMachineIdKey[] = "vorq-workbench-device";

// Linux hardware types (ARPHRD_*) that the adapter types name.
const int kHardwareEther = 1;
const int kHardwareSlip = 256;
const int kHardwarePpp = 512;
const int kHardwareLoopback = 772;
const int kHardwareFddi = 774;
const int kHardwareTokenRing = 800;

// The file's first line without its line end; "" when it cannot be read.
std::string firstLine(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readLine(4096).trimmed().toStdString();
}

int adapterType(int hardwareType, bool wireless)
{
    switch (hardwareType) {
    case kHardwareEther:
        return wireless ? 71 : 6;
    case kHardwareTokenRing:
        return 9;
    case kHardwareFddi:
        return 15;
    case kHardwarePpp:
        return 23;
    case kHardwareLoopback:
        return 24;
    case kHardwareSlip:
        return 28;
    default:
        return 1;
    }
}

// "aa:bb:cc" into its bytes; empty for anything else.
std::vector<unsigned char> addressBytes(const std::string& text)
{
    std::vector<unsigned char> bytes;
    const QStringList parts = QString::fromStdString(text).split(':');
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok || part.size() != 2)
            return std::vector<unsigned char>();
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return bytes;
}

} // namespace

DeviceInfo::DeviceInfo(std::string rootFolder)
    : m_root(std::move(rootFolder))
{
}

void DeviceInfo::collect()
{
    m_diskDriveSerial = queryDiskDriveSerial();
    m_BIOSSerial = queryBIOSSerial();
    m_boardUUID = queryBoardSerial();
    m_CPUID = queryCPUID();
    m_machineGUID = queryMachineGUID();
    m_systemVersion = queryOSVersion();
    m_adapters = queryAdapters();
    m_appVersion = queryAppVersion();
}

std::string DeviceInfo::path(const std::string& relative) const
{
    return QDir(QString::fromStdString(m_root)).filePath(QString::fromStdString(relative)).toStdString();
}

bool DeviceInfo::runCommand(const std::string& program, const std::vector<std::string>& arguments,
                            std::vector<std::string>& out, int timeoutMs)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QString::fromStdString(program), list, QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs))
        return false;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    const QByteArray output = process.read(kCommandOutputLimit);
    const int end = output.indexOf('\0');
    std::string value;
    if (!secondLine((end < 0 ? output : output.left(end)).toStdString(), value))
        return false;
    out.push_back(value);
    return true;
}

bool DeviceInfo::secondLine(const std::string& output, std::string& value)
{
    const std::size_t first = output.find('\n');
    if (output.empty() || first == std::string::npos)
        return false;
    const std::size_t next = output.find('\n', first + 1);
    std::string line = output.substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
    line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
               line.end());
    value = line;
    return true;
}

std::string DeviceInfo::cpuidText(unsigned eax, unsigned edx)
{
    char text[17] = {0};
    std::snprintf(text, sizeof(text), "%08X%08X", edx, eax);
    return text;
}

std::string DeviceInfo::typeName(int typeCode)
{
    switch (typeCode) {
    case 1:
        return "MIB_IF_TYPE_OTHER";
    case 6:
        return "MIB_IF_TYPE_ETHERNET";
    case 9:
        return "MIB_IF_TYPE_TOKENRING";
    case 15:
        return "MIB_IF_TYPE_FDDI";
    case 23:
        return "MIB_IF_TYPE_PPP";
    case 24:
        return "MIB_IF_TYPE_LOOPBACK";
    case 28:
        return "MIB_IF_TYPE_SLIP";
    case 71:
        return "IF_TYPE_IEEE80211";
    default:
        return std::string();
    }
}

std::string DeviceInfo::addressText(const std::vector<unsigned char>& bytes)
{
    std::string text;
    for (unsigned char byte : bytes) {
        char digits[3] = {0};
        std::snprintf(digits, sizeof(digits), "%02X", byte);
        if (!text.empty())
            text += '-';
        text += digits;
    }
    return text;
}

std::string DeviceInfo::queryDiskDriveSerial() const
{
    // The first disk by name that is no loop, RAM, compressed-RAM, mapped, optical or
    // software-RAID device.
    const QDir block(QString::fromStdString(path("sys/block")));
    for (const QString& name : block.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.startsWith("loop") || name.startsWith("ram") || name.startsWith("zram") || name.startsWith("dm-")
            || name.startsWith("sr") || name.startsWith("md"))
            continue;
        const std::string serial = firstLine(block.filePath(name + "/device/serial").toStdString());
        if (!serial.empty() || m_root != "/")
            return serial;
        // Disks whose serial sysfs does not show: the device database's, through lsblk.
        std::vector<std::string> out;
        if (!runCommand("lsblk", {"--nodeps", "--output", "SERIAL", "/dev/" + name.toStdString()}, out))
            return std::string();
        return out.front();
    }
    return std::string();
}

std::string DeviceInfo::queryBIOSSerial() const
{
    return firstLine(path("sys/class/dmi/id/product_serial"));
}

std::string DeviceInfo::queryBoardSerial() const
{
    return firstLine(path("sys/class/dmi/id/board_serial"));
}

std::string DeviceInfo::queryCPUID() const
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_count(1, 0, &eax, &ebx, &ecx, &edx) == 0)
        return std::string();
    return cpuidText(eax, edx);
#else
    return std::string();
#endif
}

std::string DeviceInfo::queryMachineGUID() const
{
    std::string id = firstLine(path("etc/machine-id"));
    if (id.size() != 32)
        return std::string();
    std::string digest;
    CipherUtils::HMACSHA256Encrypt(id, digest, kMachineIdKey);
    if (digest.size() < 32)
        return std::string();
    return digest.substr(0, 8) + "-" + digest.substr(8, 4) + "-" + digest.substr(12, 4) + "-" + digest.substr(16, 4)
           + "-" + digest.substr(20, 12);
}

std::string DeviceInfo::queryOSVersion() const
{
    struct utsname name;
    if (::uname(&name) != 0)
        return std::string();
    return std::string(name.sysname) + " " + name.release;
}

std::vector<NetworkAdapter> DeviceInfo::queryAdapters() const
{
    struct Found
    {
        int index;
        NetworkAdapter adapter;
    };
    std::vector<Found> found;
    const QDir net(QString::fromStdString(path("sys/class/net")));
    for (const QString& entry : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const std::string folder = net.filePath(entry).toStdString();
        const std::vector<unsigned char> bytes = addressBytes(firstLine(folder + "/address"));
        if (bytes.empty())
            continue;
        bool typeKnown = false;
        const int hardwareType = QString::fromStdString(firstLine(folder + "/type")).toInt(&typeKnown);
        const bool wireless = QDir(QString::fromStdString(folder + "/wireless")).exists()
                              || QFile::exists(QString::fromStdString(folder + "/phy80211"));
        NetworkAdapter adapter;
        adapter.name = entry.toStdString();
        const QString driver = QFileInfo(QString::fromStdString(folder + "/device/driver")).symLinkTarget();
        adapter.description = driver.isEmpty() ? std::string() : QFileInfo(driver).fileName().toStdString();
        adapter.typeCode = adapterType(typeKnown ? hardwareType : -1, wireless);
        adapter.typeName = typeName(adapter.typeCode);
        adapter.address = addressText(bytes);
        bool indexKnown = false;
        const int index = QString::fromStdString(firstLine(folder + "/ifindex")).toInt(&indexKnown);
        found.push_back({indexKnown ? index : INT_MAX, adapter});
    }
    // The order the system numbers them in.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.index < b.index; });
    std::vector<NetworkAdapter> adapters;
    for (const Found& item : found)
        adapters.push_back(item.adapter);
    return adapters;
}

std::string DeviceInfo::queryAppVersion() const
{
    if (!QCoreApplication::instance())
        return std::string();
    return QCoreApplication::applicationVersion().toStdString();
}
