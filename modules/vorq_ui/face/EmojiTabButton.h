#pragma once

#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

namespace vorq {

class ElidedLabelEx;

// One group tab of the picker's tab bar, a card of the library in the bar's card group:
// a left press, Space or Return selects it; a right press, the Menu key or Shift+F10 opens
// the group menu when the tab has one (custom groups).
class VORQ_UI_EXPORT EmojiTabButton : public ClickableCard, public IDpiAdapter
{
    Q_OBJECT
public:
    EmojiTabButton(const QString& text, bool hasMenu, QWidget* parent = nullptr);

    void setChecked(bool checked);
    void setIndex(int index);
    int index() const { return m_index; }
    void setText(const QString& text);
    QString text() const;
    void adjustForDpi() override;

signals:
    void sigChangeClicked(int index);
    void sigMenuClicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_index = -1;
    ElidedLabelEx* m_label = nullptr;
    bool m_hasMenu = false;
};

} // namespace vorq
