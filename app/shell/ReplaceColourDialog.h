#pragma once

#include "check/RunSummary.h"
#include "repair/ColourSuggestions.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace mapvet {

/** What "Replace colour…" was asked to do. */
struct ColourReplacementRequest
{
    bool altitude = false;
    std::int32_t from = 0;
    std::int32_t to = 0;
    /** The checked rectangle, or nothing for the whole bitmap. */
    std::optional<PixelArea> area;
};

/**
 * Asks how to replace a colour of a summary row: the bitmap (terrain or altitude), which sets
 * the colour to replace to the row's colour of that bitmap; the colour to put, the row's
 * suggestions first, then every defined colour of that bitmap; and where, the checked
 * rectangle or the whole bitmap.
 */
class ReplaceColourDialog final : public QDialog
{
    Q_OBJECT

public:
    ReplaceColourDialog(const SummaryRow &row, const RowSuggestions &suggestions,
        const RunDefinitions &definitions, std::optional<PixelArea> checkedArea, QWidget *parent);

    /** The choice as the controls stand. */
    ColourReplacementRequest request() const;

private:
    void showBitmap(int index);

    const SummaryRow &m_row;
    const RowSuggestions &m_suggestions;
    const RunDefinitions &m_definitions;
    std::optional<PixelArea> m_checkedArea;
    QComboBox *m_bitmap = nullptr;
    QLabel *m_from = nullptr;
    QComboBox *m_to = nullptr;
    QRadioButton *m_checked = nullptr;
    QRadioButton *m_whole = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace mapvet
