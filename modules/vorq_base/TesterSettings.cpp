#include "vorq_base/TesterSettings.h"

#include "vorq_base/FileUtils.h"

#include <QSettings>

std::string TesterSettings::filePath(const std::string& applicationFolder)
{
    if (applicationFolder.empty())
        return std::string();
    return FileUtils::appendComponent(FileUtils::appendComponent(applicationFolder, "config"), "vorq_tester.ini");
}

std::string TesterSettings::testUrl(const std::string& key, const std::string& builtIn)
{
    const std::string path = filePath(FileUtils::applicationDirPath());
    if (path.empty() || !FileUtils::fileExists(path))
        return builtIn;
    QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    const std::string value =
        settings.value(QStringLiteral("TestUrlCfg/") + QString::fromStdString(key)).toString().toStdString();
    return value.empty() ? builtIn : value;
}
