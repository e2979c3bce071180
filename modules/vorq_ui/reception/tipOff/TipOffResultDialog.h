#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/DialogBase.h"

#include <QMap>

#include <memory>

class QHBoxLayout;
class WeakFlag;

namespace vorq {

class Label;
class PushButton;

// The outcome of one tip-off report: its state, trace id, customer, type, result and
// time; "resubmit" files a refused report again. One at a time.
class VORQ_UI_EXPORT TipOffResultDialog : public DialogBase
{
    Q_OBJECT
public:
    // Replaces the open one. The parent should be the chat head's window: the record
    // list opens result dialogs of its own, which must outlive this one.
    static TipOffResultDialog* showDialog(QWidget* parent, const QString& traceId, bool showListButtons);
    static TipOffResultDialog* instance();
    static void closeDialog();
    // Business code → name, shared with the record list; an unknown code has none.
    static QMap<QString, QString> businessNames();

    TipOffResultDialog(QWidget* parent, const QString& traceId, bool showListButtons);
    ~TipOffResultDialog() override;

    void cancelAction() override;

signals:
    void SigTipOffManageFromResult();

public slots:
    void slotTipOffManagerClicked();
    void slotFinishBtnClicked();
    void slotForceTipOffBtnClicked();

private:
    void initUi();
    void queryDetail(const QString& traceId);
    void showDetail(const QString& text);
    void showResultState(const QString& kind, const QString& title);

    std::shared_ptr<WeakFlag> m_alive;
    QMap<QString, QString> m_businessNames;
    bool m_showListButtons;
    Label* m_successIcon = nullptr;
    Label* m_verifyIcon = nullptr;
    Label* m_refuseIcon = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_traceValue = nullptr;
    Label* m_customerValue = nullptr;
    Label* m_typeValue = nullptr;
    Label* m_resultValue = nullptr;
    Label* m_timeValue = nullptr;
    PushButton* m_finishButton = nullptr;
    PushButton* m_forceButton = nullptr;
    QString m_customer;
    QString m_businessCode;
    QString m_traceId;
    bool m_submitting = false;
};

} // namespace vorq
