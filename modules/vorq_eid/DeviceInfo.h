#pragma once

#include "vorq_core_export.h"

#include <string>
#include <vector>

struct NetworkAdapter
{
    std::string name;
    std::string description; // the driver, when the system names one
    int typeCode = 0;        // the device-identity service's adapter type numbers
    std::string typeName;
    std::string address;     // "00-1A-2B-3C-4D-5E"
};

// The machine identifiers of the device fingerprint, each from its own probe; a probe
// that fails leaves its value empty and never stops the others. The probes read the
// system's files under a root folder ("/" by default; a test gives a fixture tree);
// only on the real system does the disk probe ask lsblk for a serial the files lack.
class VORQ_CORE_EXPORT DeviceInfo
{
public:
    explicit DeviceInfo(std::string rootFolder = "/");

    void collect();

    std::string diskDriveSerial() const { return m_diskDriveSerial; }
    std::string BIOSSerial() const { return m_BIOSSerial; }
    std::string boardUUID() const { return m_boardUUID; }
    std::string CPUID() const { return m_CPUID; }
    // Derived from the system's machine id under the application's own key, so the
    // id itself never leaves the machine.
    std::string machineGUID() const { return m_machineGUID; }
    std::string systemVersion() const { return m_systemVersion; }
    std::string appVersion() const { return m_appVersion; }
    std::vector<NetworkAdapter> adapters() const { return m_adapters; }

    // Runs the program (no shell) for at most timeoutMs and takes the second line of
    // the first 1024 bytes it wrote, every white-space character removed: true when
    // there was such a line (the value may be empty). A run that does not end in time
    // is killed and fails.
    static bool runCommand(const std::string& program, const std::vector<std::string>& arguments,
                           std::vector<std::string>& out, int timeoutMs = 5000);
    // The second-line rule of runCommand over an output text.
    static bool secondLine(const std::string& output, std::string& value);
    // Leaf 1 of the processor identification, EDX then EAX, 16 upper-case digits.
    static std::string cpuidText(unsigned eax, unsigned edx);
    static std::string typeName(int typeCode);
    // Each byte as two upper-case digits, joined by "-".
    static std::string addressText(const std::vector<unsigned char>& bytes);

    // The probes, over the root folder.
    std::string queryDiskDriveSerial() const;
    std::string queryBIOSSerial() const;
    std::string queryBoardSerial() const;
    std::string queryCPUID() const;
    std::string queryMachineGUID() const;
    std::string queryOSVersion() const;
    std::vector<NetworkAdapter> queryAdapters() const;
    std::string queryAppVersion() const;

private:
    std::string path(const std::string& relative) const;

    std::string m_root;
    std::string m_diskDriveSerial;
    std::string m_BIOSSerial;
    std::string m_boardUUID;
    std::string m_CPUID;
    std::string m_machineGUID;
    std::string m_systemVersion;
    std::string m_appVersion;
    std::vector<NetworkAdapter> m_adapters;
};
