/*
 * Draws the display texts of a list model as a scroll area of equal-height rows and turns mouse,
 * keyboard and context-menu input into a row selection held in a QItemSelectionModel. The vertical
 * scroll bar counts rows, so its value is the top row, and paintEvent lays out only the rows from
 * there to one past the visible count, each cut to its visible part by visibleLinePart. The
 * horizontal range grows as rows come into view and are measured, and starts over when the model
 * resets. Most members read m_selection, which setModel creates, so the model is set before the
 * view is used; rows picked by double-click or "Show on map" become pixelRequested signals.
 */
#include "shell/ReportListView.h"

#include "services/Counts.h"
#include "services/Dialogs.h"

#include "check/ReportCatalog.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <utility>
#include <vector>

namespace mapvet {

namespace {

// Pixels between the viewport's left edge and a line's first character when not scrolled; the
// horizontal range adds it on both sides.
constexpr int TextMargin = 2;
/** Characters measured at once when a line is cut to what shows of it. */
constexpr qsizetype MeasuredPiece = 64;

} // namespace

// Pieces of up to MeasuredPiece characters are measured one after another until their summed width
// reaches right; every piece that ends at or before left moves the start past it. Example: left
// 500, right 800, each piece 300 px wide: after the first piece x is 300, so start is 64 and
// part.x 300; after the second x is 600; after the third x is 900, which ends the loop; the text
// is characters 64 to 191, drawn from 300 px.
VisibleLinePart visibleLinePart(
    const QString &line, const QFontMetrics &metrics, int left, int right)
{
    VisibleLinePart part;
    qsizetype start = 0;
    qsizetype end = 0;
    int x = 0;
    while (end < line.size() && x < right) {
        qsizetype length = std::min(MeasuredPiece, line.size() - end);
        // A piece that would end on a high surrogate takes one more character so the pair is
        // measured together; at the line's end there is none to take.
        if (line.at(end + length - 1).isHighSurrogate() && end + length < line.size())
            ++length;
        x += metrics.horizontalAdvance(line.mid(end, length));
        end += length;
        // The whole piece lies left of what shows, so drawing starts after it, at its end.
        if (x <= left) {
            start = end;
            part.x = x;
        }
    }
    part.text = line.mid(start, end - start);
    return part;
}

ReportListView::ReportListView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    createContextMenu();
}

void ReportListView::createContextMenu()
{
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("ReportListMenu"));
    m_showOnMap = m_contextMenu->addAction(tr("Show on map"));
    m_showOnMap->setObjectName(QStringLiteral("ShowOnMap"));
    // "Show on map" acts on m_menuRow, which contextMenuEvent sets before each popup.
    connect(m_showOnMap, &QAction::triggered, this, &ReportListView::showMenuRowOnMap);
    QAction *summary = m_contextMenu->addAction(tr("Summary…"));
    summary->setObjectName(QStringLiteral("Summary"));
    connect(summary, &QAction::triggered, this, &ReportListView::summaryRequested);
    m_contextMenu->addSeparator();
    // The keys work in the list itself (keyPressEvent); the menu shows them beside the commands.
    m_copy = m_contextMenu->addAction(tr("Copy"));
    m_copy->setObjectName(QStringLiteral("Copy"));
    m_copy->setShortcut(QKeySequence::Copy);
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    connect(m_copy, &QAction::triggered, this, &ReportListView::copySelection);
    m_selectAll = m_contextMenu->addAction(tr("Select all"));
    m_selectAll->setObjectName(QStringLiteral("SelectAll"));
    m_selectAll->setShortcut(QKeySequence::SelectAll);
    m_selectAll->setShortcutContext(Qt::WidgetShortcut);
    connect(m_selectAll, &QAction::triggered, this, &ReportListView::selectAll);
}

// The anchor goes to the first row so a later Shift pick extends from there; on an empty list
// nothing changes.
void ReportListView::selectAll()
{
    if (rowCount() == 0)
        return;
    m_anchor = 0;
    selectRange(0, rowCount() - 1);
}

// A QItemSelectionModel serves one model, so a new one is made for each model; modelReset then
// brings the scroll ranges and row state to the new model.
void ReportListView::setModel(QAbstractListModel *model)
{
    m_model = model;
    delete m_selection;
    m_selection = new QItemSelectionModel(model, this);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ReportListView::rowsChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &ReportListView::modelReset);
    // Highlights are drawn by paintEvent, so any selection change repaints the viewport.
    connect(m_selection, &QItemSelectionModel::selectionChanged, viewport(),
        qOverload<>(&QWidget::update));
    modelReset();
}

int ReportListView::rowCount() const
{
    // A model that has gone counts as empty.
    return m_model ? m_model->rowCount() : 0;
}

int ReportListView::rowHeight() const
{
    // One pixel of spacing: a font 15 px high gives rows of 16 px.
    return fontMetrics().height() + 1;
}

int ReportListView::topRow() const
{
    return verticalScrollBar()->value();
}

int ReportListView::visibleRows() const
{
    // At least one, so keys and page steps still move in a viewport lower than a row; 100 px at 16
    // px a row gives 6.
    return std::max(1, viewport()->height() / rowHeight());
}

void ReportListView::scrollToBottom()
{
    // The maximum is rowCount less visibleRows, so the last row ends at the bottom.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QString ReportListView::selectedText() const
{
    // Ranges come in the order they were selected (Ctrl toggles add them anywhere), so they are
    // sorted by top: ranges 10..12 and 2..3 give rows 2, 3, 10, 11, 12.
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange &range : m_selection->selection())
        ranges.emplace_back(range.top(), range.bottom());
    std::sort(ranges.begin(), ranges.end());
    QStringList lines;
    for (const auto &[top, bottom] : ranges) {
        for (int row = top; row <= bottom; ++row)
            lines << lineText(row);
    }
    return lines.join(QLatin1Char('\n'));
}

void ReportListView::copySelection()
{
    const int count = selectedRowCount();
    if (count == 0)
        return;
    // The count is checked before selectedText, so an over-large selection never builds its text.
    if (count > MaxCopiedLines) {
        Dialogs::current().showMessage(this,
            tr("Too many lines selected to copy (%1); at most %2 can be copied. "
               "Save the logs instead.")
                .arg(countText(count), countText(MaxCopiedLines)));
        return;
    }
    QApplication::clipboard()->setText(selectedText());
}

std::optional<QPoint> ReportListView::pixelOfRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    // The shown text, in UTF-8, is what reportLinePixel reads; a line without a pixel gives
    // nothing.
    const std::optional<ReportPixel> pixel = reportLinePixel(lineText(row).toUtf8().toStdString());
    return pixel ? std::optional<QPoint>(QPoint(pixel->x, pixel->y)) : std::nullopt;
}

QString ReportListView::lineText(int row) const
{
    return m_model->data(m_model->index(row)).toString();
}

void ReportListView::requestPixelOfRow(int row)
{
    // Rows without a pixel, and -1 from a click below the last row, emit nothing.
    if (const std::optional<QPoint> pixel = pixelOfRow(row))
        emit pixelRequested(*pixel);
}

void ReportListView::showMenuRowOnMap()
{
    requestPixelOfRow(m_menuRow);
}

void ReportListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        requestPixelOfRow(rowAt(event->position().toPoint().y()));
}

void ReportListView::contextMenuEvent(QContextMenuEvent *event)
{
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    // Like the mouse events, a context menu event comes in viewport coordinates.
    m_menuRow = byMouse ? rowAt(event->pos().y()) : m_current;
    // A right-click on an unselected row selects it alone; on a selected row the selection stays,
    // so Copy takes all of it.
    if (byMouse && m_menuRow >= 0 && !isSelected(m_menuRow))
        pickRow(m_menuRow, Qt::NoModifier);
    m_showOnMap->setEnabled(pixelOfRow(m_menuRow).has_value());
    m_copy->setEnabled(m_selection->hasSelection());
    m_selectAll->setEnabled(rowCount() > 0);
    // popup returns at once; m_menuRow keeps the row until an action fires.
    m_contextMenu->popup(event->globalPos());
}

void ReportListView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const int height = rowHeight();
    const int first = topRow();
    // One row past what fully fits is drawn, so a partly visible bottom row shows: top 10 with 6
    // rows fitting draws 10 to 16. With no rows last is -1 and nothing is drawn.
    const int last = std::min(rowCount() - 1, first + visibleRows());
    const int scrolled = horizontalScrollBar()->value();
    const int width = viewport()->width();
    for (int row = first; row <= last; ++row) {
        const QRect rowRect(0, (row - first) * height, width, height);
        const bool selected = isSelected(row);
        if (selected)
            painter.fillRect(rowRect, palette().brush(QPalette::Highlight));
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Only what shows is laid out: shaping a whole long line on every repaint stalls the
        // window.
        const VisibleLinePart part = visibleLinePart(
            lineText(row), fontMetrics(), scrolled - TextMargin, scrolled + width);
        // The part starts part.x into the line, so the text rect moves by that on top of margin
        // and scroll: scrolled 500 and part.x 300 put it at 2 - 500 + 300 = -198.
        painter.drawText(rowRect.adjusted(TextMargin - scrolled + part.x, 0, 0, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part.text);
        if (row == m_current && hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = rowRect;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
}

void ReportListView::resizeEvent(QResizeEvent *event)
{
    // The base class updates the viewport's size first; the ranges depend on it.
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void ReportListView::scrollContentsBy(int, int dy)
{
    // Only vertical scrolling brings new rows into view that need measuring.
    if (dy != 0)
        widenToVisibleRows();
    // Rows are drawn from the scroll bar values, so the whole viewport is repainted.
    viewport()->update();
}

void ReportListView::mousePressEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton && row >= 0)
        pickRow(row, event->modifiers());
}

void ReportListView::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint().y());
    // A drag extends from the anchor and replaces the selection; before any pick there is no
    // anchor and dragging selects nothing.
    if ((event->buttons() & Qt::LeftButton) && row >= 0 && m_anchor >= 0) {
        m_current = row;
        selectRange(m_anchor, row);
    }
}

void ReportListView::keyPressEvent(QKeyEvent *event)
{
    // The menu actions' shortcuts only label the commands, so the keys are handled here.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    const int target = keyTargetRow(event->key());
    // Other keys, and any key on an empty list, go to the scroll area.
    if (target < 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Only Shift is passed on, so Ctrl with a movement key selects the target alone rather than
    // toggling it.
    pickRow(target, event->modifiers() & Qt::ShiftModifier);
    // Scrolls just enough to show the target: top 10 with 6 visible rows and target 16 sets the
    // top to 11.
    if (target < topRow())
        verticalScrollBar()->setValue(target);
    else if (target >= topRow() + visibleRows())
        verticalScrollBar()->setValue(target - visibleRows() + 1);
}

// Inserted rows change the vertical range and may come into view, where they are measured.
void ReportListView::rowsChanged()
{
    updateScrollRanges();
    viewport()->update();
}

// Rows, picks and measured widths of the old contents no longer apply, so all start over.
void ReportListView::modelReset()
{
    m_current = -1;
    m_anchor = -1;
    m_widestLine = 0;
    m_measuredRows = {};
    horizontalScrollBar()->setValue(0);
    rowsChanged();
}

void ReportListView::updateScrollRanges()
{
    QScrollBar *vertical = verticalScrollBar();
    // The range counts top rows: 100 rows with 6 visible give 0 to 94; fewer rows than fit give 0.
    vertical->setRange(0, std::max(0, rowCount() - visibleRows()));
    vertical->setPageStep(visibleRows());
    vertical->setSingleStep(1);
    widenToVisibleRows();
}

// Lines are measured as they come into view: measuring every line of a long list would cost
// as much as formatting all of it. A line stays as it is once added, so the rows measured last
// (a growing list asks after every scanned row of the map) are not measured again.
void ReportListView::widenToVisibleRows()
{
    const int first = topRow();
    const int last = std::min(rowCount() - 1, first + visibleRows());
    for (int row = first; row <= last; ++row) {
        // Only rows outside the measured range are measured: with 0..16 measured, scrolling to
        // 5..21 measures 17..21.
        if (!m_measuredRows.contains(row))
            m_widestLine = std::max(m_widestLine, fontMetrics().horizontalAdvance(lineText(row)));
    }
    // A jump to rows that do not touch replaces the range while m_widestLine keeps the old widths,
    // so coming back measures those rows again without lowering it.
    m_measuredRows = m_measuredRows.joinedWith(first, last);
    QScrollBar *horizontal = horizontalScrollBar();
    // Lets the widest line with its margins end at the right edge: widest 1000, viewport 600 gives
    // 404.
    horizontal->setRange(0, std::max(0, m_widestLine + 2 * TextMargin - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(fontMetrics().averageCharWidth());
}

int ReportListView::rowAt(int y) const
{
    // y 40 with 16 px rows at top 10 gives row 12; negative y is refused because the division
    // rounds toward zero.
    const int row = topRow() + y / rowHeight();
    return y >= 0 && row < rowCount() ? row : -1;
}

int ReportListView::selectedRowCount() const
{
    int count = 0;
    for (const QItemSelectionRange &range : m_selection->selection())
        count += range.height();
    return count;
}

void ReportListView::pickRow(int row, Qt::KeyboardModifiers modifiers)
{
    m_current = row;
    // Shift extends from the anchor without moving it; without an anchor Shift falls through to an
    // ordinary pick.
    if ((modifiers & Qt::ShiftModifier) && m_anchor >= 0) {
        selectRange(m_anchor, row);
        return;
    }
    m_anchor = row;
    // Ctrl toggles one row and moves the anchor to it; a plain pick selects that row alone.
    const auto command = (modifiers & Qt::ControlModifier) ? QItemSelectionModel::Toggle
                                                           : QItemSelectionModel::ClearAndSelect;
    m_selection->select(m_model->index(row), command);
}

void ReportListView::selectRange(int from, int to)
{
    // Picks and drags upward give from after to.
    const auto [top, bottom] = std::minmax(from, to);
    m_selection->select(QItemSelection(m_model->index(top), m_model->index(bottom)),
        QItemSelectionModel::ClearAndSelect);
}

bool ReportListView::isSelected(int row) const
{
    return m_selection->isSelected(m_model->index(row));
}

int ReportListView::keyTargetRow(int key) const
{
    const int last = rowCount() - 1;
    if (last < 0)
        return -1;
    // With no current row, Up, PageUp and Down all land on row 0. Example: 100 rows, current 98, 6
    // visible rows: PageDown gives min(104, 99), row 99.
    const int current = std::max(m_current, 0);
    switch (key) {
    case Qt::Key_Up:
        return std::max(current - 1, 0);
    case Qt::Key_Down:
        return m_current < 0 ? 0 : std::min(current + 1, last);
    case Qt::Key_PageUp:
        return std::max(current - visibleRows(), 0);
    case Qt::Key_PageDown:
        return std::min(current + visibleRows(), last);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return last;
    default:
        return -1;
    }
}

} // namespace mapvet
