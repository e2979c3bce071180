#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QList>
#include <QStringList>

#include <memory>

class WeakFlag;

namespace vorq {

class BaseWidget;
class DataLabel;

// Puts today's reception figures in the agent's order by dragging them (or by Ctrl and the
// arrows on the figure the keyboard is on); Save stores the
// order with the waiter service (the top bar shows the first four, the data panel the next
// twelve).
class VORQ_UI_EXPORT DataSortDialog : public DialogBase, public IDpiAdapter
{
    Q_OBJECT
public:
    static constexpr int kLabelCount = 16;
    static constexpr int kPerRow = 4;
    static constexpr const char* kMimeType = "application/x-tallodatakey";

    explicit DataSortDialog(QWidget* parent = nullptr);
    ~DataSortDialog() override;

    void confirmAction() override;
    void adjustForDpi() override;

    // The drop rule: the item at `from` goes just before the one that was at `onto`.
    // False, and the list unchanged, for an index out of range or a drop onto itself.
    template <typename T>
    static bool moveOnto(QList<T>& items, int from, int onto)
    {
        if (from < 0 || onto < 0 || from >= items.size() || onto >= items.size() || from == onto)
            return false;
        const T target = items.at(onto);
        const T moved = items.takeAt(from);
        items.insert(items.indexOf(target), moved);
        return true;
    }

    // The labels in their shown (and saved) order.
    const QList<DataLabel*>& dataLabels() const { return m_labels; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void loadData();
    void placeLabels();
    void startDrag(DataLabel* label);
    // Ctrl and an arrow on a figure: it takes the place so many figures (or rows) on.
    void moveByKeys(DataLabel* label, int places, bool rows);
    DataLabel* labelAt(const QPoint& position) const;
    int indexOfKey(const QString& key) const;

    std::shared_ptr<WeakFlag> m_life;
    QList<DataLabel*> m_labels;
    BaseWidget* m_centre = nullptr;
};

} // namespace vorq
