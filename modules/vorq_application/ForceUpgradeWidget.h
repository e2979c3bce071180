#pragma once

#include "vorq_ui_base/BaseWidget.h"

#include <QString>

#include <memory>

namespace vorq {

// The login window's page for an upgrade the login service demands: it explains the
// demand, downloads the package with a progress bar and offers the website and a retry
// when the download fails. Only the download started last may report.
class ForceUpgradeWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit ForceUpgradeWidget(QWidget* parent = nullptr);
    ~ForceUpgradeWidget() override;

    // Keeps the demand and shows its upgrade page; a download still running is cancelled.
    void setUpgradeInfo(int updateCode, const QString& updateInfo, const QString& clientVersion,
                        const QString& setupURL, quint64 fileSize);

    // The error page with the website and a retry, also for a downloaded package that
    // fails its check; for an unsigned package, which no retry can help, the website only.
    void showErrorPage(bool unsignedPackage = false);
    // Says that the downloaded package is being checked, until its answer.
    void showChecking();

signals:
    // The package was downloaded to this file.
    void sigDownloadComplete(const QString& path);

public slots:
    void slotDownloadClicked();
    void slotWebsiteClicked();

private:
    void showPage(QWidget* page);
    void cancelRunningDownload();

    class Private;
    std::unique_ptr<Private> d;
};

} // namespace vorq
