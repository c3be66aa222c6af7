/*
 * Offers a fixed list of twenty named colours, each shown with a swatch, as a list widget whose
 * selection is kept to one entry. The row order equals the table order, so the current row picks
 * the table entry. selectedColour turns that entry into a packed integer and selectedName returns
 * the row's shown text.
 */
#include "shell/ColorListBox.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace mapvet {

namespace {

struct ColourEntry
{
    const char *name;
    int red;
    int green;
    int blue;
};

constexpr std::array<ColourEntry, 20> ColourEntries { {
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Black"), 0, 0, 0 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Maroon"), 128, 0, 0 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Green"), 0, 128, 0 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Olive"), 128, 128, 0 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Navy"), 0, 0, 128 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Purple"), 128, 0, 128 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Teal"), 0, 128, 128 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Gray"), 128, 128, 128 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Silver"), 192, 192, 192 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Red"), 255, 0, 0 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Lime"), 0, 255, 0 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Yellow"), 255, 255, 0 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Blue"), 0, 0, 255 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Fuchsia"), 255, 0, 255 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Aqua"), 0, 255, 255 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "White"), 255, 255, 255 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Money Green"), 192, 220, 192 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Sky Blue"), 166, 202, 240 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Cream"), 255, 251, 240 },
    { QT_TRANSLATE_NOOP("mapvet::ColorListBox", "Medium Gray"), 160, 160, 164 },
} };

// Four pixels smaller than a row, which leaves a margin around each swatch.
constexpr int SwatchSize = ColorListBox::EntryHeight - 4;

// A square filled with the colour and given a one-pixel black edge, so that light colours such as
// White or Cream stand out against the list.
QIcon swatch(const QColor &colour)
{
    QPixmap pixmap(SwatchSize, SwatchSize);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, SwatchSize - 1, SwatchSize - 1);
    return QIcon(pixmap);
}

} // namespace

ColorListBox::ColorListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setIconSize(QSize(SwatchSize, SwatchSize));
    // Rows are added in table order, which lets selectedColour read the entry at the current row;
    // the shown name is translated, but the value always comes from the table.
    for (const ColourEntry &entry : ColourEntries) {
        auto *item = new QListWidgetItem(
            swatch(QColor(entry.red, entry.green, entry.blue)), tr(entry.name), this);
        // Only the height matters: a fixed row height, with uniform item sizes set above.
        item->setSizeHint(QSize(0, EntryHeight));
    }
    // Starts with a current row, since with none currentRow() is -1 and the at() in selectedColour
    // would throw std::out_of_range.
    setCurrentRow(0);
}

std::int32_t ColorListBox::selectedColour() const
{
    const ColourEntry &entry = ColourEntries.at(static_cast<std::size_t>(currentRow()));
    // Packs red into the lowest byte, then green, then blue. For example, Sky Blue (166, 202, 240)
    // gives 166 + 51712 + 15728640 = 15780518.
    return entry.red + 256 * entry.green + 65536 * entry.blue;
}

QString ColorListBox::selectedName() const
{
    // The translated name as shown, not the table's English name.
    return currentItem()->text();
}

// A click with Ctrl on the selected entry would clear the selection of a plain list.
QItemSelectionModel::SelectionFlags ColorListBox::selectionCommand(
    const QModelIndex &index, const QEvent *) const
{
    // A click on empty space below the rows changes nothing, so the current colour stays selected.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    // Every click on a row, with or without modifiers, selects just that row.
    return QItemSelectionModel::ClearAndSelect;
}

} // namespace mapvet
