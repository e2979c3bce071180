// The device identifiers: the command-output rule, the processor signature and
// adapter texts, and the probes over a fixture tree of the system's files.
#include "vorq_core/CoreTestSupport.h"
#include "vorq_eid/DeviceInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

struct OutputCase
{
    const char* output;
    bool found;
    const char* value;
};

void write(const std::string& path, const std::string& text)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
}

} // namespace

TEST(DeviceInfoTest, TheSecondLineWithoutWhiteSpace)
{
    const OutputCase cases[] = {
        {"SerialNumber  \r\n  AB 12\tCD  \r\n\r\n", true, "AB12CD"},
        {"SerialNumber", false, ""},
        {"SerialNumber\r\n   \r\n", true, ""},
        {"", false, ""},
        {"a\nb\nc\n", true, "b"},
    };
    for (const OutputCase& c : cases) {
        std::string value = "unchanged";
        EXPECT_EQ(DeviceInfo::secondLine(c.output, value), c.found) << c.output;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.output;
        }
    }
}

TEST(DeviceInfoTest, CommandsRunWithoutAShellAndWithinTheirTime)
{
    std::vector<std::string> out;
    EXPECT_TRUE(DeviceInfo::runCommand("printf", {"Title\\n X; Y \\n"}, out));
    EXPECT_EQ(out, std::vector<std::string>({"X;Y"})) << "the argument reaches the program as it is";
    EXPECT_FALSE(DeviceInfo::runCommand("vorq-no-such-program", {}, out));
    EXPECT_FALSE(DeviceInfo::runCommand("sleep", {"30"}, out, 200)) << "given up and killed";
    EXPECT_EQ(out.size(), 1u);
}

TEST(DeviceInfoTest, SignatureAndAdapterTexts)
{
    EXPECT_EQ(DeviceInfo::cpuidText(0x0000ABCD, 0xABCD1234), "ABCD12340000ABCD");
    EXPECT_EQ(DeviceInfo::addressText({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(DeviceInfo::typeName(71), "IF_TYPE_IEEE80211");
    EXPECT_EQ(DeviceInfo::typeName(24), "MIB_IF_TYPE_LOOPBACK");
    EXPECT_EQ(DeviceInfo::typeName(131), "");
    EXPECT_EQ(DeviceInfo().queryCPUID().size(), 16u);
}

TEST(DeviceInfoTest, ProbesReadTheSystemFiles)
{
    coretest::TempFolder root;
    const std::string net = root.path("sys/class/net");
    const struct
    {
        const char* name;
        const char* address;
        const char* type;
        const char* index;
    } adapters[] = {{"eth0", "00:1a:2b:3c:4d:5e", "1", "2"},
                    {"wlan0", "aa:bb:cc:dd:ee:ff", "1", "3"},
                    {"lo", "00:00:00:00:00:00", "772", "1"},
                    {"ppp0", "01:02:03:04:05:06", "512", "4"}};
    for (const auto& a : adapters) {
        const std::string at = net + "/" + a.name;
        write(at + "/address", std::string(a.address) + "\n");
        write(at + "/type", std::string(a.type) + "\n");
        write(at + "/ifindex", std::string(a.index) + "\n");
    }
    QDir().mkpath(QString::fromStdString(net + "/wlan0/wireless"));
    write(net + "/tun0/address", "\n"); // no hardware address: not an adapter
    write(root.path("sys/class/dmi/id/product_serial"), "  PF2K7QX1 \n");
    write(root.path("sys/block/loop0/device/serial"), "LOOP\n");
    write(root.path("sys/block/nvme0n1/device/serial"), "S3Z9NB0K42R7T1M \n");
    write(root.path("sys/block/sda/device/serial"), "SECOND\n");
    write(root.path("etc/machine-id"), "3d1219c7c4c5404aaa1f6d2a48adfda4\n");

    DeviceInfo device(root.path());
    std::vector<std::string> seen;
    for (const NetworkAdapter& adapter : device.queryAdapters())
        seen.push_back(adapter.name + " " + std::to_string(adapter.typeCode) + " " + adapter.typeName + " " +
                       adapter.address);
    EXPECT_EQ(seen, std::vector<std::string>({"lo 24 MIB_IF_TYPE_LOOPBACK 00-00-00-00-00-00",
                                              "eth0 6 MIB_IF_TYPE_ETHERNET 00-1A-2B-3C-4D-5E",
                                              "wlan0 71 IF_TYPE_IEEE80211 AA-BB-CC-DD-EE-FF",
                                              "ppp0 23 MIB_IF_TYPE_PPP 01-02-03-04-05-06"}));
    EXPECT_EQ(device.queryBIOSSerial(), "PF2K7QX1");
    EXPECT_EQ(device.queryDiskDriveSerial(), "S3Z9NB0K42R7T1M");
    EXPECT_EQ(device.queryBoardSerial(), "") << "unreadable or missing";

    // The machine id itself never leaves the machine; the derived id is stable.
    const std::string guid = device.queryMachineGUID();
    ASSERT_EQ(guid.size(), 36u);
    EXPECT_EQ(guid, device.queryMachineGUID());
    EXPECT_EQ(guid[8], '-');
    EXPECT_EQ(guid[23], '-');
    EXPECT_EQ(guid.find("3d1219c7"), std::string::npos);
    write(root.path("etc/machine-id"), "0000000000000000000000000000000a\n");
    EXPECT_NE(device.queryMachineGUID(), guid);
    write(root.path("etc/machine-id"), "short\n");
    EXPECT_EQ(device.queryMachineGUID(), "");
}
