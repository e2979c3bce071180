#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/DialogBase.h"

#include <QItemDelegate>
#include <QMap>

#include <memory>

class QModelIndex;
class QStandardItemModel;
class WeakFlag;

namespace vorq {

class BaseWidget;
class Label;
class TableView;

// Paints a cell in its item's own text and background colours, selected rows blue.
class VORQ_UI_EXPORT ItemDelegate : public QItemDelegate
{
public:
    using QItemDelegate::QItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The merchant's tip-off reports, one page of at most 100 read once; a row opens its
// result. One at a time.
class VORQ_UI_EXPORT TipOffManageDialog : public DialogBase
{
    Q_OBJECT
public:
    // The role of column 4 that holds the report's trace id.
    static constexpr int kTraceIdRole = Qt::UserRole + 100;

    // Shows the open one, or makes one owned by the chat head's window: asked from a
    // result dialog, the list belongs to that dialog's owner, as do the result dialogs
    // it opens, so that replacing the result dialog takes neither with it.
    static TipOffManageDialog* showDialog(QWidget* parent);
    static TipOffManageDialog* instance();
    static void closeDialog();

    explicit TipOffManageDialog(QWidget* parent);
    ~TipOffManageDialog() override;

    void cancelAction() override;

public slots:
    void slotRowClicked(const QModelIndex& index);

private:
    void initUi();
    void query();
    void showReports(int code, const QString& text);

    BaseWidget* m_countBar = nullptr;
    Label* m_countLabel = nullptr;
    Label* m_tipsLabel = nullptr;
    TableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    std::shared_ptr<WeakFlag> m_alive;
    QMap<QString, QString> m_businessNames;
};

} // namespace vorq
