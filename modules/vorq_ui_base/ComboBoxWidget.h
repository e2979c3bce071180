#pragma once

#include "BaseWidget.h"
#include "DpiAdapterManager.h"
#include "vorq_ui_base_export.h"

#include <QCheckBox>

class QHBoxLayout;
class QLayout;

namespace vorq {

class Label;
class ListPopupWidget;
class PushButton;

// A check box that carries a caller's number, sizes its indicator by a style sheet and
// reports double clicks.
class VORQ_UI_BASE_EXPORT CheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
    CheckBox(const QString& text, QWidget* parent = nullptr);

    int userNumber() const { return m_userNumber; }
    void userNumber(int number) { m_userNumber = number; }
    // Device pixels; replaces the check box's own style sheet.
    void changeStyleSize(int width, int height);

signals:
    void sigMouseDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_userNumber = 0;
};

// The library's drop-down selector: the current text and an arrow ("Expand"); a release
// on it opens the list popup just under it, as wide as it, and choosing a row shows its
// text and reports its index. The popup holds the items. The keyboard reaches it through
// the arrow (its focus proxy), whose Space opens the list with the keyboard on the current
// row; the arrows walk the rows and Space or Return chooses one.
class VORQ_UI_BASE_EXPORT ComboBoxWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ComboBoxWidget(QWidget* parent = nullptr);

    // Builds the selector; the constructor has, so a second call only applies the sizes
    // again.
    void init();
    void addItem(const QString& text);
    // Deletes every text row; the current index stays.
    void clearItems();
    int currentIndex() const { return m_currentIndex; }
    // What the selector chooses, as a reader hears it before the current text.
    void setFieldName(const QString& name);
    // Stored as given; shows the row's text (empty without a row) and reports nothing.
    void setCurrentIndex(int index);
    QString getCurText() const;
    // Leaves the index.
    void setCurText(const QString& text);
    void setCurTextFont(int size);
    // Enables the selector and shows its arrow, or neither.
    void setSelectable(bool selectable);
    void hidePopupWidget();
    void popAddWidget(QWidget* widget);
    // With a layout the popup opens also without text rows; null takes that back.
    void popAddLayout(QLayout* layout);
    void adjustForDpi() override;

signals:
    void currentIndexChanged(int index);

protected slots:
    void slotListItemClicked(int index, const QString& strItemName);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void initForDpi();
    void showPopup();
    // The arrow says the selector's accessible name and its text.
    void nameArrow();

    QHBoxLayout* m_layout = nullptr;
    Label* m_label = nullptr;
    PushButton* m_expandButton = nullptr;
    ListPopupWidget* m_popup = nullptr;
    int m_currentIndex = -1;
    bool m_hasPopupLayout = false;
};

} // namespace vorq
