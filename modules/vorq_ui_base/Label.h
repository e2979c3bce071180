#pragma once

#include "BaseWidget.h"
#include "vorq_ui_base_export.h"

#include <QLabel>

namespace vorq {

// The label of the workbench: a type and two flags as properties for the style sheets,
// double clicks, copying and images. Plain text unless the caller sets Qt::RichText for
// markup of the program's own.
class VORQ_UI_BASE_EXPORT Label : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString labelType READ GetLabelType)
    Q_PROPERTY(bool hovered READ GetHovered WRITE SetHovered)
    Q_PROPERTY(bool doubleDigits READ GetDoubleDigits WRITE SetDoubleDigits)
public:
    enum LabelType
    {
        UnKnownType = 0,
        UnderLineType = 1,
        TitleType = 2,
        SubTitleType = 3
    };
    Q_ENUM(LabelType)

    explicit Label(QWidget* parent = nullptr);

    // The setters do not re-polish: a change shows at the next polish (UiUtils::updateStyle).
    void SetLabelType(LabelType type);
    // The key name, for example "TitleType".
    QString GetLabelType() const;
    void SetHovered(bool hovered);
    bool GetHovered() const { return m_hovered; }
    void SetDoubleDigits(bool doubleDigits);
    bool GetDoubleDigits() const { return m_doubleDigits; }

    // The text selectable by the mouse, without a context menu.
    void setEnableCopy();
    // The image file scaled to exactly the label's size; an empty pixmap when it does not read.
    void showIcon(const QString& path);

signals:
    void SigMouseDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Tab into a label of links the keyboard reaches is on its first (Shift+Tab its last);
    // Return there opens the link, and goes no further (to a dialog's default button).
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    LabelType m_labelType = UnKnownType;
    bool m_hovered = false;
    bool m_doubleDigits = false;
};

// The caption of a required field: "*" and the text, at the right edge.
class VORQ_UI_BASE_EXPORT RedStarLabel : public BaseWidget
{
    Q_OBJECT
public:
    explicit RedStarLabel(const QString& text, QWidget* parent = nullptr);

    void setFontSize(int size);

private:
    Label* m_starLabel;
    Label* m_textLabel;
};

} // namespace vorq
