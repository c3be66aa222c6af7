/*
 * Presents a ReportList to Qt views as a flat list model. The model registers itself as the list's
 * observer and counts rows itself, changing the count only inside begin/end reset or insert calls.
 * Each row's text is fetched from the list on demand. The destructor unregisters before the model
 * goes.
 */
#include "shell/ReportListModel.h"

namespace mapvet {

ReportListModel::ReportListModel(ReportList &list, QObject *parent)
    : QAbstractListModel(parent)
    , m_list(list)
    , m_rows(static_cast<int>(list.lineCount()))
{
    m_list.setObserver(this);
}

ReportListModel::~ReportListModel()
{
    m_list.setObserver(nullptr);
}

int ReportListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : m_rows;
}

QVariant ReportListModel::data(const QModelIndex &index, int role) const
{
    // Rows beyond the model's own count are refused, even if the list already holds more lines.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows)
        return {};
    return lineText(index.row());
}

QString ReportListModel::lineText(int row) const
{
    return QString::fromStdString(m_list.textEncoding().displayText(m_list.line(row)));
}

void ReportListModel::listCleared()
{
    beginResetModel();
    m_rows = 0;
    endResetModel();
}

void ReportListModel::linesAppended(std::ptrdiff_t first, std::ptrdiff_t count)
{
    if (count <= 0)
        return;
    // Example: first 10 and count 3 insert rows from the current count to 12, and m_rows becomes
    // 13.
    const int last = static_cast<int>(first + count - 1);
    beginInsertRows(QModelIndex(), m_rows, last);
    m_rows = last + 1;
    endInsertRows();
}

} // namespace mapvet
