#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QQuickReplyObserver;
class QQuickReplyPhrase;
class QTeamInfo;
class WaiterTypeObserver;
class WeakFlag;

namespace vorq {

class HorizontalNavBar;
class PushButton;
class QuickReplyDelegate;
class SearchFrame;
class TreeNode;
class TreeWidget;

// The quick-reply side panel of the reception screen: the agent's phrases by group for
// one type at a time (1 personal, 2 team, 3 quick card), searched, refreshed and
// exported here; a chosen phrase goes to the container by signal.
class VORQ_UI_EXPORT QuickReplyPanel : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // Asks for the target of a save; empty when cancelled. Tests put their own.
    using SaveChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& proposed,
                                              const QString& filter)>;

    explicit QuickReplyPanel(QWidget* parent = nullptr);
    ~QuickReplyPanel() override;

    void adjustForDpi() override;
    static void setSaveChooser(SaveChooser chooser);

    int currentType() const { return m_qrType; }
    TreeWidget* tree() const { return m_tree; }
    QuickReplyDelegate* delegate() const { return m_delegate; }
    HorizontalNavBar* tabBar() const { return m_tabBar; }

signals:
    void sigQuickReplyFold();
    void sigSelectedQuickReply(int qrType, uint64_t groupID, uint64_t phraseID, QString content, QString url,
                               QString path);

public slots:
    void slotQuickReplyTypeSwitch(int btnID);
    void slotDoSerach(const QString& serchKey);
    void slotHideQuick();
    void slotQuickReplyClick(int qrType, uint64_t groupID, uint64_t phraseID, QString content, QString url,
                             QString path);
    void slotExpandAll();
    void slotCollapseAll();
    void slotRefreshQR();
    void slotAddQuick();
    void slotImportMenu();
    void slotImport(bool bOverwrite);
    void slotExport();
    void slotWriteTemplate();
    void slotExpandedNode(vorq::TreeNode* node);
    void cacheExpands(int qrType);
    void showExpandAll(bool bVisable);
    QString saveFilePath();

protected:
    void changeEvent(QEvent* event) override;

private:
    void init();
    void initUi();
    void initForDpi();
    void initConnectSignals();
    void adjustForLanguage();
    void addCardButton();
    void fitCardTab();
    void loadQuickReplies(int qrType);
    // Asks for the phrases of the shown type that match m_searchKey.
    void runSearch();
    // Takes the records over: they are copied into the nodes and freed.
    void fillTree(int qrType, bool isSearch, const QVector<QTeamInfo*>& groups,
                  const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases, bool cardReminder);
    void queryTeamAuth();
    void applyEditRights(bool editable);
    QStringList* expandsOf(int qrType);
    void performance(const char* event);

    int m_qrType = 1;
    int m_teamAuth = 0;
    bool m_browseMode = true;
    // Counts the searches asked, so that only the latest one's answer fills the tree.
    unsigned m_searchSerial = 0;
    // The key the box last reported: kept over a change of tab and searched again on a reload.
    QString m_searchKey;
    unsigned long long m_lastPersonalGroup = 0;
    unsigned long long m_lastTeamGroup = 0;
    QStringList m_expands[3];
    QQuickReplyObserver* m_observer = nullptr;
    WaiterTypeObserver* m_typeObserver = nullptr;
    std::shared_ptr<WeakFlag> m_alive;

    QHBoxLayout* m_topRow = nullptr;
    QHBoxLayout* m_bottomRow = nullptr;
    SearchFrame* m_search = nullptr;
    PushButton* m_expandAll = nullptr;
    PushButton* m_foldAll = nullptr;
    PushButton* m_hide = nullptr;
    HorizontalNavBar* m_tabBar = nullptr;
    PushButton* m_personTab = nullptr;
    PushButton* m_teamTab = nullptr;
    PushButton* m_cardTab = nullptr;
    QLabel* m_noResult = nullptr;
    TreeWidget* m_tree = nullptr;
    QuickReplyDelegate* m_delegate = nullptr;
    PushButton* m_refresh = nullptr;
    PushButton* m_add = nullptr;
    PushButton* m_import = nullptr;
    PushButton* m_export = nullptr;
    PushButton* m_template = nullptr;
};

} // namespace vorq
