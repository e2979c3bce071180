/*
 * Joins a folder and a name, then compares the cleaned forms as text to check that the result lies
 * below the folder.
 */
#include "vorq_cloud/inner/TransferNames.h"

#include "vorq_base/FileUtils.h"

#include <QDir>

namespace cloud {

std::string pathInside(const std::string& folder, const std::string& name)
{
    if (folder.empty() || !FileUtils::isPathComponent(name))
        return std::string();
    const std::string path = FileUtils::appendComponent(folder, name);
    const QString cleanFolder = QDir::cleanPath(QString::fromStdString(folder));
    const QString cleanPath = QDir::cleanPath(QString::fromStdString(path));
    // The closing slash keeps "/a/bc" from passing as inside "/a/b"; a root folder already ends
    // with one.
    const QString prefix = cleanFolder.endsWith(QLatin1Char('/')) ? cleanFolder : cleanFolder + QLatin1Char('/');
    if (!cleanPath.startsWith(prefix) || cleanPath.size() == prefix.size())
        return std::string();
    return path;
}

} // namespace cloud
