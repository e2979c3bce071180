#pragma once

#include "BaseWidget.h"
#include "ClickableCard.h"
#include "DpiAdapterManager.h"
#include "vorq_ui_base_export.h"

#include <QList>

class QHBoxLayout;
class QLabel;
class QLayout;
class QScrollArea;
class QVBoxLayout;

namespace vorq {

// One text row of a list popup: a card (ClickableCard) named by its text, chosen by a
// click, Space or Return.
class VORQ_UI_BASE_EXPORT ListComboItem : public ClickableCard, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ListComboItem(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    // Sets the "hovered" property the style sheets select on.
    void setHovered(bool hovered);
    void adjustForDpi() override;

signals:
    void sigClicked(const QString& user);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* m_label;
    QHBoxLayout* m_layout;
};

// The drop-down list of a combo box: text rows (or caller-made widgets) in a scroll area,
// at most five rows high, telling the row clicked. Its rows (and caller-made rows that are
// cards) are one stop the arrows walk; it opens with the keyboard on its current row.
class VORQ_UI_BASE_EXPORT ListPopupWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ListPopupWidget(QWidget* parent = nullptr);

    void init();
    // An empty text adds nothing.
    void addItem(const QString& text);
    // Replaces the text rows.
    void addItems(const QStringList& texts);
    // Below the list; each counts as one row. Null adds nothing.
    void addWidget(QWidget* widget);
    void addItemLayout(QLayout* layout);
    // Replaces the contents with the widgets, each itemHeight device pixels high.
    void addComboWidgets(const QList<QWidget*>& widgets, int itemHeight);
    int getCurCount() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    // Empty out of range.
    QString getIndexText(int index) const;
    // The row the keyboard is on when the popup opens (the text rows' index, else the
    // caller-made rows'); out of range, the first.
    void setCurrentRow(int index);
    // The first row of exactly this text, or -1.
    int getTextIndex(const QString& text) const;
    // Design pixels; applied at the next DPI adjustment.
    void setWidgetWidth(int width) { m_width = width; }
    // Shortens the popup so that it ends at the bottom of the screen.
    void updatePosition();
    void adjustForDpi() override;

signals:
    void sigRemoveUsername(const QString& user);
    void sigClickUsername(const QString& user);
    // The row clicked by its place in the list, so rows of equal texts stay apart.
    void sigClickRow(int index, const QString& text);
    void sigSetState();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void updateHeight();
    void initForDpi();

    QList<ListComboItem*> m_items;
    int m_extraRows = 0;
    int m_width = 322;
    int m_currentHeight = 0;
    // Caller-made rows of addComboWidgets and their height in device pixels.
    int m_comboCount = 0;
    int m_comboItemHeight = 0;
    QVBoxLayout* m_mainLayout = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    BaseWidget* m_contents = nullptr;
    QVBoxLayout* m_contentsLayout = nullptr;
    CardGroup* m_rows = nullptr;
};

} // namespace vorq
