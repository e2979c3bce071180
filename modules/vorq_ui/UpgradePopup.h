#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DialogBase.h"

#include "vorq_core/NoticeTypes.h"

#include <QPointer>

#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class WeakFlag;

namespace vorq {

// The upgrade prompt's page area: one page at a time (checking, check result, version
// information, new-version notice, downloading, download error, download complete,
// installing, waiting for the folder's other workbenches, why an upgrade is not
// installed), talking to the core's upgrade service. Only the download started last may
// report.
class VORQ_UI_EXPORT UpgradeWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit UpgradeWidget(QWidget* parent = nullptr);
    ~UpgradeWidget() override;

    void showCheckWidget();
    void showUpdate(int code, const QString& version, const QString& notes, const QString& url, quint64 size);
    void showNewPopWidget(const QString& version, const QString& notes, int unused);
    void showDownloadComplete(const QString& version, const QString& path, quint64 size);
    void showInstalling();
    void showWaiting(int others, int secondsLeft);
    // Why the upgrade is not installed, with the button that closes the prompt; the
    // programs that still ran for ProgramRunning.
    void showRefusal(UpgradeRefusal why, const QString& programs = QString());

    // What the agent is told of a refusal, and the prompt's title for it when no offer
    // named the version (the start after an installer that failed or was ended).
    static QString refusalText(UpgradeRefusal why, const QString& programs = QString());
    static QString refusalTitle(UpgradeRefusal why);
    // The release notes as the label shows them: escaped, line breaks kept.
    static QString notesText(const QString& notes);
    // Puts the notes label in a frameless area that scrolls them when they are longer
    // than the page leaves room for, in its place in the parent's layout.
    static QScrollArea* scrollNotes(QLabel* notes, QWidget* parent);

signals:
    void sigSetHeight(int height);
    void sigCheckResult(bool hasNewVersion, const QString& version);
    void sigDownloadComplete(const QString& path);
    void sigClose();
    void sigInstall(const QString& path);

public slots:
    void slotDownloadClicked();
    void slotCancelClicked();
    void slotWebsiteClicked();
    void slotInstallClicked();
    void slotNoitfyParvuUpgrade();

private:
    BaseWidget* newPage(int spacing, const QMargins& margins);
    QLabel* addLabel(BaseWidget* page, const QString& text);
    class PushButton* addButton(const QString& text, const QString& name, BaseWidget* page);
    QLabel* notesLabel(BaseWidget* page, const QString& notes);
    void createCheckResult(int code);
    void createInfoWidget(const QString& notes, bool notice);
    void createErrorWidget();
    void switchPage(BaseWidget* page);
    void cancelRunningDownload();

    std::shared_ptr<WeakFlag> m_weakFlag;
    QStackedWidget* m_pageStack = nullptr;
    QPointer<QProgressBar> m_progressBar;
    QPointer<BaseWidget> m_currentPage;
    int m_checkCode = 0;
    QString m_version;
    QString m_notes;
    QString m_downloadUrl;
    QString m_packagePath;
    quint64 m_packageSize = 0;
    std::string m_downloadId;
};

// The upgrade prompt window; at most one is open.
class VORQ_UI_EXPORT UpgradePopup : public DialogFrame
{
    Q_OBJECT
public:
    // A new prompt placed over the parent's screen, not yet shown; null when one is open
    // (that one comes to the front).
    static UpgradePopup* createDialog(QWidget* parent);
    static void closeDialog();
    static UpgradePopup* openDialog() { return m_dialog; }

    ~UpgradePopup() override;

    void showCheck();
    void showUpgradeInfo(int code, const QString& notes, const QString& version, const QString& url, quint64 size);
    void showNewPop(const QString& version, const QString& notes, int unused);
    void showDownloadComplete(const QString& version, const QString& path, quint64 size);
    // The version offered that this installation cannot install, and why.
    void showManualUpgrade(const QString& version, UpgradeRefusal why);
    void showWaiting(int others, int secondsLeft);
    void showRefusal(UpgradeRefusal why, const QString& programs = QString());
    // The prompt that is open, else a new one over the parent.
    static UpgradePopup* current(QWidget* parent);

    UpgradeWidget* upgradeWidget() const { return m_upgradeWidget; }

public slots:
    void slotCloseClicked();
    void slotAddBottomHeight(int height);
    void slotCheckResult(bool hasNewVersion, const QString& version);
    void slotDownloadComplete(const QString& path);
    void slotInstall(const QString& path);

protected:
    // Escape closes the prompt, whatever it shows.
    void keyPressEvent(QKeyEvent* event) override;

private:
    UpgradePopup();
    void movePos(QWidget* parent);

    QLabel* m_latestVersionLabel = nullptr;
    QLabel* m_versionTextLabel = nullptr;
    UpgradeWidget* m_upgradeWidget = nullptr;
    static UpgradePopup* m_dialog;
};

} // namespace vorq
