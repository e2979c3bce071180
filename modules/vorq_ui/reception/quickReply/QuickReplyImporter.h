#pragma once

#include "vorq_base/CsvData.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <memory>

class QLabel;
class QProgressBar;
class QTableView;
class WeakFlag;

namespace vorq {

class LineEdit;

// The preview of an import: rows in reading order, each row's group index in groupID,
// its own index in phraseID and its check or import status in importCheck.
class VORQ_UI_EXPORT QRTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The index of the name, listed on first sight.
    int addGroup(const QString& name);
    // The group's row count afterwards.
    int appendRow(int group, QQuickReplyPhrase row);
    // Marks the row and the first earlier row of its group with the same content (team
    // rows: and quick code) as duplicates; false when there is none.
    bool markDuplicate(const QQuickReplyPhrase& row, bool byCode);
    void clear();
    // Rows added between the two reach the views once, at the end, and not one by one
    // (a file of 20,000 rows spent most of its read telling the table of each).
    void beginBulk();
    void endBulk();
    void setStatus(int row, int status);
    int firstFailedRow() const;

    const QStringList& groupNames() const { return m_groupNames; }
    QVector<int> groupRows(int group) const { return m_groupRows.value(group); }
    const QVector<QQuickReplyPhrase>& rows() const { return m_rows; }

private:
    QStringList m_groupNames;
    QMap<int, QVector<int>> m_groupRows;
    // The index of each name in m_groupNames, looked up for every row read.
    QHash<QString, int> m_groupIndex;
    QVector<QQuickReplyPhrase> m_rows;
    bool m_bulk = false;
};

// Fills the personal or team phrases from a CSV file: every row is checked into the
// preview, and only a file without faults is sent, group by group in batches of 20.
class VORQ_UI_EXPORT QuickReplyImporter : public DialogBase, public csv::AbstractProcessor
{
    Q_OBJECT
public:
    // Null while another importer is open (that one is raised). Window-modal, deleted on close.
    static QuickReplyImporter* showImporter(int qrType, bool overwrite, QWidget* parent);
    static QString errorText(int code);
    // Links are kept only on the marketplace's own hosts (the domains or hosts below them).
    static bool isImageHost(const QString& link);

    QuickReplyImporter(int qrType, bool overwrite, QWidget* parent);
    ~QuickReplyImporter() override;

    // Reads and checks the file, then imports it when no row failed.
    void readFile(const QString& path);
    QRTableModel* model() const { return m_model; }
    QString statusText() const;

    void confirmAction() override;
    void cancelAction() override;
    bool processRow(int rowNumber, const QStringList& cells) override;

private:
    void initUi();
    void chooseFile();
    void reportRefused(int rowNumber, const QString& message);
    void setStatusText(const QString& text);
    void startImport();
    void sendBatch();
    void batchAnswered(int group, const QVector<int>& batch, int code, const QString& message);
    // One run at a time: another file is chosen only once the run has ended.
    void setImporting(bool importing);

    std::shared_ptr<WeakFlag> m_alive;
    int m_qrType;
    bool m_overwrite;
    LineEdit* m_path = nullptr;
    QPushButton* m_select = nullptr;
    bool m_importing = false;
    QProgressBar* m_progress = nullptr;
    QTableView* m_table = nullptr;
    QRTableModel* m_model = nullptr;
    QLabel* m_status = nullptr;
    int m_errorCount = 0;
    int m_groupIndex = 0;
    int m_position = 0;
    int m_importedCount = 0;
};

} // namespace vorq
