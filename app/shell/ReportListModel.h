#pragma once

#include "check/ReportList.h"

#include <QAbstractListModel>

namespace mapvet {

/**
 * Shows a ReportList to a view, one row per report line. It follows the list through its
 * observer, so rows arrive once per update (one per scanned row of the map), not per line.
 * Line bytes are shown decoded by the encoding of the definitions' names; the list and the
 * logs keep them unchanged.
 */
class ReportListModel final : public QAbstractListModel, private ReportList::Observer
{
    Q_OBJECT

public:
    explicit ReportListModel(ReportList &list, QObject *parent = nullptr);
    ~ReportListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    /** The text of one row, as the view shows it. */
    QString lineText(int row) const;

private:
    void listCleared() override;
    void linesAppended(std::ptrdiff_t first, std::ptrdiff_t count) override;

    ReportList &m_list;
    // The rows announced to views so far; the list may already hold more while an update is open.
    int m_rows = 0;
};

} // namespace mapvet
