#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QVector>

#include <memory>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

struct SearchPopupCallbacks;

// One row of recent keywords: buttons as wide as their text and 14 more, 8 apart, the
// last one elided to the row when alone. Measured with the font in use.
class VORQ_UI_EXPORT SearchHorizontalBtnBar : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit SearchHorizontalBtnBar(SearchPopupCallbacks* callbacks, QWidget* parent = nullptr);

    // Places the keyword's button within the width; false when there is no room left.
    // A keyword the font gives no width is dropped (true, with an error line).
    bool addButton(const QString& text, int width);
    int buttonCount() const { return m_buttonCount; }
    void adjustForDpi() override {}

private slots:
    void slotBtnClicked();

private:
    int m_usedWidth = 0;
    int m_buttonCount = 0;
    SearchPopupCallbacks* m_callbacks;
    QHBoxLayout* m_layout;
};

// The popup's face while no keyword is typed: "Recent search", "Clear history" and the
// stored keywords flowing in rows 12 apart.
class VORQ_UI_EXPORT SearchHistoryWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit SearchHistoryWidget(SearchPopupCallbacks* callbacks, QWidget* parent = nullptr);

    void setRecords(const QVector<QString>& keywords);
    bool addRecord(const QString& keyword);
    int rowCount() const { return m_rowCount; }
    void adjustForDpi() override {}

signals:
    void sigClearHistory();

private:
    // The width the rows lay out against: the scroll content's (a fresh row is 100 wide
    // before its first layout pass).
    int rowWidth() const;
    SearchHorizontalBtnBar* appendRow();

    std::shared_ptr<WeakFlag> m_alive;
    SearchHorizontalBtnBar* m_currentRow = nullptr;
    SearchPopupCallbacks* m_callbacks;
    int m_rowCount = 0;
    QVBoxLayout* m_rowsLayout = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace vorq
