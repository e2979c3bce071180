#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QPoint>
#include <QString>

#include <memory>

class QQuickReplyPhrase;
class QTimer;
class WeakFlag;

namespace vorq {

class InfoTipWidget;
class QuickReplyDelegate;
class TreeNode;
class TreeWidget;

// The list of matching phrases of every type that the input box opens while the agent
// types: up to ten rows beside the input box, chosen by click, arrows and Enter, or by
// typing the row's digit; two dismissible tips.
class VORQ_UI_EXPORT QuickReplyPopup : public BaseWidget
{
    Q_OBJECT
public:
    QuickReplyPopup(const QPoint& anchor, const QString& sessionId, QWidget* parent = nullptr);
    ~QuickReplyPopup() override;

    void search(const QPoint& anchor, int inputHeight, bool autoMatching, const QString& key);
    // True when the key was used.
    bool handleKey(int key);

    // The height for n results and the tips shown, in design pixels.
    static int popupHeight(int results, int tipsShown);
    TreeWidget* tree() const { return m_tree; }
    InfoTipWidget* searchTip() const { return m_searchTip; }
    InfoTipWidget* cardTip() const { return m_cardTip; }
    // The process-wide state of the search tip: 0 still shown.
    static int searchTipState();

signals:
    void sigSelQuickReply(bool bAutoMatching, QString key, int qrType, uint64_t groupID, uint64_t phraseID,
                          QString content, QString url, QString path);
    void sigCloseSelf();

private:
    void startSearch(bool autoMatching, const QString& key);
    void applyAnswer(bool autoMatching, const QString& key, const QVector<QQuickReplyPhrase*>& phrases, int tipState,
                     bool cardTipDue);
    void showResults(const QVector<QQuickReplyPhrase*>& phrases);
    void choose(const QQuickReplyPhrase& phrase);
    void currentNodeChanged(TreeNode* node);
    void previewCurrent();
    void dismissSearchTip();
    void linkActivated(const QString& link);

    QPoint m_anchor;
    QString m_sessionId;
    int m_inputHeight = 0;
    bool m_searched = false;
    bool m_autoMatching = false;
    QString m_lastKey;
    QString m_resultKey;
    // Enter came while the rows shown were an earlier key's: the answer for the last key
    // chooses its first row.
    bool m_chooseOnAnswer = false;
    InfoTipWidget* m_cardTip = nullptr;
    InfoTipWidget* m_searchTip = nullptr;
    QTimer* m_previewTimer = nullptr;
    TreeWidget* m_tree = nullptr;
    QuickReplyDelegate* m_delegate = nullptr;
    std::shared_ptr<WeakFlag> m_alive;
};

} // namespace vorq
