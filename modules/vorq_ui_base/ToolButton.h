#pragma once

#include "ClickableCard.h"
#include "vorq_ui_base_export.h"

#include <QFont>

namespace vorq {

class Label;

// An icon followed by a text that hands its hover and press state to the style sheet
// ("state" of both labels); a card (ClickableCard) named by its text: clicked on the
// release, Space or Return.
class VORQ_UI_BASE_EXPORT ToolButton : public ClickableCard
{
    Q_OBJECT
public:
    explicit ToolButton(QWidget* parent = nullptr);

    void init();
    void setText(const QString& text);
    void setTextObjectName(const QString& name);
    void setBtnFont(const QFont& font);
    // Both as given, not scaled.
    void setIconSize(const QSize& size);
    void setTextSize(const QSize& size);

protected:
    bool event(QEvent* event) override;

private:
    // Re-polishes the labels only when the state changes.
    void setState(const QString& state);

    Label* m_icon = nullptr;
    Label* m_spacer = nullptr;
    Label* m_text = nullptr;
    QFont m_font;
    QString m_state = "normal";
};

} // namespace vorq
