/*
 * Builds the dialog that asks how to replace one summary row's colour. The bitmap choice drives
 * showBitmap, which refills the colour to replace and the list of colours to put. request reads
 * the controls back into a ColourReplacementRequest. The row, the suggestions and the definitions
 * are held by reference, so they must outlive the dialog.
 */
#include "shell/ReplaceColourDialog.h"

#include "services/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mapvet {

namespace {

enum BitmapIndex { Terrain, Altitude };

QString fromBytes(const std::string &bytes)
{
    // The explicit length keeps bytes past an embedded NUL.
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString colourText(std::int32_t colour, const std::string &name)
{
    std::string text;
    appendColourComponents(text, colour);
    // The text is the colour's components, one space, then the name.
    return fromBytes(text + ' ' + name);
}

/** Which bitmap a row's fault lies in first: the one with suggestions, terrain before altitude. */
int faultyBitmap(const RowSuggestions &suggestions)
{
    // Example: no terrain suggestions and two altitude ones give Altitude; suggestions on both
    // sides, or on neither, give Terrain.
    return suggestions.terrain.empty() && !suggestions.altitude.empty() ? Altitude : Terrain;
}

} // namespace

ReplaceColourDialog::ReplaceColourDialog(const SummaryRow &row, const RowSuggestions &suggestions,
    const RunDefinitions &definitions, std::optional<PixelArea> checkedArea, QWidget *parent)
    : QDialog(parent)
    , m_row(row)
    , m_suggestions(suggestions)
    , m_definitions(definitions)
    , m_checkedArea(checkedArea)
{
    setObjectName(QStringLiteral("ReplaceColourDialog"));
    setWindowTitle(QString::fromUtf8(ApplicationTitle) + tr(" - Replace colour"));

    m_bitmap = new QComboBox(this);
    m_bitmap->setObjectName(QStringLiteral("Bitmap"));
    m_bitmap->addItems({ tr("Terrain"), tr("Altitude") });
    m_from = new QLabel(this);
    m_from->setObjectName(QStringLiteral("FromColour"));
    m_to = new QComboBox(this);
    m_to->setObjectName(QStringLiteral("ToColour"));
    m_to->setToolTip(tr("Suggestions first, with their Euclidean distance in R, G, B"));

    m_checked = new QRadioButton(this);
    m_checked->setObjectName(QStringLiteral("CheckedArea"));
    if (checkedArea)
        m_checked->setText(tr("The checked rectangle (%1, %2 to %3, %4)")
                               .arg(checkedArea->left)
                               .arg(checkedArea->top)
                               .arg(checkedArea->right)
                               .arg(checkedArea->bottom));
    else
        m_checked->setText(tr("The checked rectangle (none)"));
    // Without a checked area this choice stays disabled, and the next line selects the whole
    // bitmap instead.
    m_checked->setEnabled(checkedArea.has_value());
    m_whole = new QRadioButton(tr("The whole bitmap"), this);
    m_whole->setObjectName(QStringLiteral("WholeBitmap"));
    (checkedArea ? m_checked : m_whole)->setChecked(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(tr("Replace…"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(tr("Bitmap:"), m_bitmap);
    form->addRow(tr("Colour to replace:"), m_from);
    form->addRow(tr("Colour to put:"), m_to);
    form->addRow(tr("Where:"), m_checked);
    form->addRow(QString(), m_whole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The signal is connected before the index is set, so selecting Altitude triggers showBitmap.
    // Index 0 emits nothing because it is already current, which is why the explicit call follows.
    connect(m_bitmap, &QComboBox::currentIndexChanged, this, &ReplaceColourDialog::showBitmap);
    m_bitmap->setCurrentIndex(faultyBitmap(suggestions));
    showBitmap(m_bitmap->currentIndex());
}

void ReplaceColourDialog::showBitmap(int index)
{
    const bool altitude = index == Altitude;
    m_from->setText(altitude ? colourText(m_row.altitudeColour, m_row.altitudeType)
                             : colourText(m_row.terrainColour, m_row.terrainGroup));
    // Clearing first stops entries from piling up when the bitmap is switched.
    m_to->clear();
    for (const ColourSuggestion &suggestion :
        altitude ? m_suggestions.altitude : m_suggestions.terrain)
        m_to->addItem(fromBytes(suggestionText(suggestion)), suggestion.colour);
    for (const DefinedColour &defined :
        altitude ? m_definitions.altitude() : m_definitions.terrain()) {
        // The reserved altitude colour is left out of the altitude list only; the terrain list
        // offers every defined colour.
        if (!altitude || defined.colour != ReservedAltitudeColour)
            m_to->addItem(colourText(defined.colour, defined.name), defined.colour);
    }
    // With nothing to put, OK stays disabled, so request never reads an empty list.
    m_ok->setEnabled(m_to->count() > 0);
}

ColourReplacementRequest ReplaceColourDialog::request() const
{
    ColourReplacementRequest request;
    request.altitude = m_bitmap->currentIndex() == Altitude;
    request.from = request.altitude ? m_row.altitudeColour : m_row.terrainColour;
    // The colour comes from the data stored with each item, not from its text.
    request.to = m_to->currentData().toInt();
    // m_checked can only be selected when an area exists; choosing the whole bitmap leaves area
    // empty.
    if (m_checked->isChecked())
        request.area = m_checkedArea;
    return request;
}

} // namespace mapvet
