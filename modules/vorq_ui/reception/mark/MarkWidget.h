#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/PopupWidget.h"

#include <QVector>

class QLabel;

namespace vorq {

class Label;
class PushButton;

// One row of the mark popups: a colour, its text and a tick. A card (ClickableCard) named
// by its text: a click, Space or Return flips the tick and reports the row's flag value.
class VORQ_UI_EXPORT MarkItemWidget : public ClickableCard, public IDpiAdapter
{
    Q_OBJECT
public:
    MarkItemWidget(const QString& text, int flag, bool checked, QWidget* parent = nullptr);

    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    int flag() const { return m_flag; }
    void setMarkText(const QString& text);
    PushButton* zavedButton() const { return m_zavedButton; }
    PushButton* checkButton() const { return m_checkButton; }
    void setHovered(bool hovered);
    void adjustForDpi() override;

signals:
    void sigSelectState(int iStateValue);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initUi();
    void flip();

    QString m_text;
    int m_flag;
    bool m_checked;
    PushButton* m_zavedButton = nullptr;
    Label* m_textLabel = nullptr;
    PushButton* m_checkButton = nullptr;
};

// A customer's marks: colours ticked as the agent likes, sent once, when the popup
// closes, and only when they changed. One popup at a time.
class VORQ_UI_EXPORT MarkWidget : public AutoHideWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // Opens at the pointer, or under `opener` (else the keyboard's control) when a key opened it.
    static void showMarkWidget(const QString& appId, const QString& pin, int flags, QWidget* opener = nullptr);
    static bool isShowing();
    // Closes without sending.
    static void closeMarkWidget();
    static MarkWidget* instance();

    explicit MarkWidget(QWidget* parent = nullptr);
    ~MarkWidget() override;

    void setMarkData(const QString& appId, const QString& pin, int flags, QWidget* opener = nullptr);
    void commitMarkState();
    void adjustForDpi() override;

public slots:
    void slotStateChange(int iStateValue);

protected:
    void closeSelf() override;
    void leaveEvent(QEvent* event) override;

private:
    void initUi();

    QString m_appId;
    QString m_pin;
    int m_flags = 0;
    QVector<MarkItemWidget*> m_colours;
    MarkItemWidget* m_clearItem = nullptr;
    MarkItemWidget* m_settingItem = nullptr;
    QLabel* m_tipLabel = nullptr;
    // Whether the window took translucency: only then is there a margin for its shadow.
    bool m_translucent = false;
};

// The filter of the starred-customer list: the ticked colours go to the waiter service
// and to the popup's one listener, connected after each showFilterWidget.
class VORQ_UI_EXPORT MarkFilterWidget : public PopupWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // The open filter, or a new one; earlier callers' connections to sigFilterState are
    // dropped, so the caller connecting now is the one told.
    static MarkFilterWidget* showFilterWidget(int flags);
    static void filterStarred(int flags);

    explicit MarkFilterWidget(QWidget* parent = nullptr);
    ~MarkFilterWidget() override;

    void setFilterState(int flags);
    int markState() const;
    void adjustForDpi() override {}

signals:
    void sigFilterState(int iMarkState);

public slots:
    void slotFinish();
    void slotMarkFilterConfirm();

private:
    void initUi();

    int m_flags = 0;
    QVector<MarkItemWidget*> m_colours;
};

} // namespace vorq
