#pragma once

#include <QListWidget>

#include <cstdint>

namespace mapvet {

/**
 * The list of the 20 named colours with a swatch before each name, 16 pixels per entry.
 * Exactly one entry is always selected ("Black" at start): a pick can move the selection
 * but never clear it.
 */
class ColorListBox : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int EntryHeight = 16;

    explicit ColorListBox(QWidget *parent = nullptr);

    /** The selected entry's colour as a colour value, red + 256 * green + 65536 * blue. */
    std::int32_t selectedColour() const;
    QString selectedName() const;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override;
};

} // namespace mapvet
