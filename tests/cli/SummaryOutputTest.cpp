#include "SummaryOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace mapvet {
namespace {

/** One listed offence and the rest of a run counted as other colours. */
std::vector<SummaryRow> rowsWithOtherColours()
{
    SummaryRow listed { SummaryKind::Critical, 0xFF, "???", 0x00FF00, "land", 12, { 3, 4 } };
    SummaryRow other;
    other.pixels = 1234567;
    other.first = { 0, 9 };
    other.otherColours = true;
    return { listed, other };
}

TEST(SummaryOutput, TableShowsOtherColoursAsOneRowWithoutColours)
{
    EXPECT_EQ(summaryTable(rowsWithOtherColours()).toStdString(),
        "kind           terrain      altitude       pixels  first\n"
        "critical       255,0,0 ???  0,255,0 land       12  3, 4\n"
        "other colours                             1234567  0, 9\n");
}

TEST(SummaryOutput, JsonGivesOtherColoursNullColours)
{
    const QJsonArray rows
        = QJsonDocument::fromJson(summaryJson({}, rowsWithOtherColours()))["offences"].toArray();

    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toObject(),
        QJsonObject({ { "kind", "other colours" }, { "terrain", QJsonValue::Null },
            { "altitude", QJsonValue::Null }, { "pixels", 1234567 },
            { "first", QJsonObject { { "x", 0 }, { "y", 9 } } } }));
    EXPECT_TRUE(rows[0].toObject()["terrain"].toObject()["name"].isNull());
}

} // namespace
} // namespace mapvet
