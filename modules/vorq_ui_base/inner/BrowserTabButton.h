#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/TabData.h"

#include <QFrame>
#include <QPointer>

namespace vorq {

class BrowserTabBar;
class Label;
class LoadingLabelEx;
class PushButton;

// One tab of the browser tab strip: its title, a loading indicator and a close button,
// styled by the "state" property ("checked", "hover" or "normal"). A card (ClickableCard) of
// the strip's group: the pointer's press, Space or Return shows its page, the right button or
// the Menu key opens its menu (whose first entry closes it).
class BrowserTabButton : public ClickableCard, public IDpiAdapter
{
    Q_OBJECT
public:
    BrowserTabButton(TabDataPtr data, const QString& iconPath, bool loading, BrowserTabBar* strip,
                     QWidget* parent);

    TabDataPtr tabData() const { return m_data; }
    QString iconUrl() const { return m_iconUrl; }
    void setIconUrl(const QString& url) { m_iconUrl = url; }
    QString iconPath() const { return m_iconPath; }
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    void setDragging(bool dragging) { m_dragging = dragging; }
    bool isDragging() const { return m_dragging; }
    // The title again, after the record changed.
    void showTitle();
    void applyCloseVisibility();
    void loadStart();
    void loadFinished();
    // Where the pointer was at the last left press.
    QPoint pressGlobalPos() const { return m_pressGlobalPos; }

signals:
    void SigChangeClicked(TabDataPtr data);
    void SigCloseClicked(TabDataPtr data);
    void SigMenuClicked(TabDataPtr data);
    void SigButtonPressed();

public slots:
    void SlotCloseClicked();

protected:
    // The close button's tooltip and an untitled tab's name follow the language.
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void adjustForDpi() override;

private:
    void setState(const char* state);

    bool m_checked = false;
    bool m_dragging = false;
    bool m_loading;
    bool m_hover = false;
    LoadingLabelEx* m_loadingLabel;
    Label* m_text;
    PushButton* m_close;
    QPointer<BrowserTabBar> m_strip;
    TabDataPtr m_data;
    QString m_iconUrl;
    QString m_iconPath;
    QPoint m_pressGlobalPos;
    // The untitled tab's name as shown; empty for a tab with a title of its own.
    QString m_placeholder;
};

// An invisible popup that holds the mouse while a tab is dragged: every move after the
// first real one is a drag step, and its hiding (a left release) ends the drag.
class BrowserTabMoveProxy : public QFrame
{
    Q_OBJECT
public:
    BrowserTabMoveProxy();

    // Above the window of the strip, from the press at the global position.
    void start(QWidget* strip, const QPoint& pressPos);
    // Where the pointer was at the last move.
    QPoint lastGlobalPos() const { return m_lastPos; }

signals:
    void SigButtonMove();
    void SigButtonRelease();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool m_moved = false;
    QPoint m_pressPos;
    QPoint m_lastPos;
};

} // namespace vorq
