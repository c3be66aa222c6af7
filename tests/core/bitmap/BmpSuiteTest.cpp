/*
 * Runs every file of a BMP conformance suite through BmpImage and judges it by the suite folder it
 * sits in. Files in "g" must load and match a PNG reference pixel for pixel. Files in "b" must be
 * refused with a non-empty reason. Files in "q" may be refused, but if they load and a reference
 * exists they must match it. Each folder's sorted .bmp names become the parameters of one
 * parameterized suite, and a missing folder becomes a single case that skips.
 */
#include "BmpTestSupport.h"
#include "bitmap/BmpImage.h"

// The suite's references are PNG files, which only Qt reads here: it decodes them and
// nothing else.
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace mapvet;

namespace {

// Normalized so that the path shown in skip notes and failure messages has no redundant separators
// or "." parts.
const std::filesystem::path suiteDir
    = std::filesystem::path(MAPVET_SHARED_TESTDATA "/bmpsuite").lexically_normal();
// Has no ".bmp" ending, so caseName keeps it whole and the placeholder case is named SuiteAbsent.
const std::string suiteAbsent = "SuiteAbsent";

/** Files of a suite folder, or one placeholder case that skips when the suite is absent. */
std::vector<std::string> filesOf(const char *folder)
{
    const std::filesystem::path dir = suiteDir / folder;
    // A missing folder yields one placeholder rather than an empty list, so the suite still gets a
    // case, and that case reports the skip with its reason.
    if (!std::filesystem::is_directory(dir))
        return { suiteAbsent };
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".bmp")
            names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no particular order; sorting keeps case order and names the same on
    // every run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string caseName(const ::testing::TestParamInfo<std::string> &info)
{
    // Strips the extension and replaces each character that is not a letter or digit, because test
    // names allow only those and underscores: "pal8os2v2-16.bmp" becomes "pal8os2v2_16".
    std::string name = info.param.substr(0, info.param.rfind(".bmp"));
    for (char &c : name) {
        // The cast keeps isalnum away from negative char values, for which its behaviour is
        // undefined.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// Files that show the same picture as a reference of another name. rgb24prof2 has none: its
// colour profile changes how it looks, while the check reads the stored colours.
const std::map<std::string, std::string> sharedReferences {
    { "pal1wb", "pal1" },
    { "pal4rle", "pal4" },
    { "pal8-0", "pal8" },
    { "pal8nonsquare", "pal8nonsquare-e" },
    { "pal8offs", "pal8" },
    { "pal8os2", "pal8" },
    { "pal8os2-hs", "pal8" },
    { "pal8os2-sz", "pal8" },
    { "pal8os2sp", "pal8" },
    { "pal8os2v2", "pal8" },
    { "pal8os2v2-16", "pal8" },
    { "pal8os2v2-40sz", "pal8" },
    { "pal8os2v2-sz", "pal8" },
    { "pal8oversizepal", "pal8" },
    { "pal8rle", "pal8" },
    { "pal8topdown", "pal8" },
    { "pal8v4", "pal8" },
    { "pal8v5", "pal8" },
    { "rgb16-565pal", "rgb16-565" },
    { "rgb16bfdef", "rgb16" },
    { "rgb16faketrns", "rgb16" },
    { "rgb24largepal", "rgb24" },
    { "rgb24lprof", "rgb24" },
    { "rgb24pal", "rgb24" },
    { "rgb24prof", "rgb24" },
    { "rgb24rle24", "rgb24" },
    { "rgb32", "rgb24" },
    { "rgb32-xbgr", "rgb24" },
    { "rgb32bf", "rgb24" },
    { "rgb32bfdef", "rgb24" },
    { "rgb32fakealpha", "rgb24" },
    { "rgb32h52", "rgb24" },
    { "rgba32-1", "rgba32" },
    { "rgba32-2", "rgba32" },
    { "rgba32abf", "rgba32" },
    { "rgba32h56", "rgba32" },
};

std::filesystem::path referenceOf(const std::string &file)
{
    // Maps a file name to its PNG through sharedReferences: "rgb32bf.bmp" gives "rgb32bf", which
    // maps to "rgb24", giving ref/rgb24.png. Returns an empty path when no such PNG exists, and
    // callers test for that with empty().
    std::string base = file.substr(0, file.rfind(".bmp"));
    if (const auto shared = sharedReferences.find(base); shared != sharedReferences.end())
        base = shared->second;
    const std::filesystem::path path = suiteDir / "ref" / (base + ".png");
    return std::filesystem::exists(path) ? path : std::filesystem::path();
}

/** Compares every pixel with the reference; transparent reference pixels carry no colour. */
void expectImageMatchesReference(const BmpImage &image, const std::filesystem::path &referencePath)
{
    // Converting to ARGB32 puts every reference, whatever its stored PNG format, into one layout,
    // so pixel() gives comparable QRgb values.
    const QImage reference = QImage(QString::fromStdString(referencePath.string()))
                                 .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(reference.isNull()) << referencePath;
    ASSERT_EQ(image.width(), reference.width());
    ASSERT_EQ(image.height(), reference.height());
    // One row buffer is reused for every y; readRow fills it with the image's values for that row.
    std::vector<std::int32_t> row(std::size_t(image.width()));
    int mismatches = 0;
    for (int y = 0; y < image.height(); ++y) {
        image.readRow(y, row);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb expected = reference.pixel(x, y);
            if (qAlpha(expected) == 0)
                continue;
            // Packs the reference the way the rows hold colours: red in the low byte, then green,
            // then blue, with no alpha. Red 0x11, green 0x22 and blue 0x33 give 0x332211.
            const std::int32_t value
                = qRed(expected) | qGreen(expected) << 8 | qBlue(expected) << 16;
            // Every mismatch is counted, but only the first three (counts 0, 1 and 2 before the
            // increment) are reported one by one. The check after the loop reports the total.
            if (row[std::size_t(x)] != value && mismatches++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": read " << std::hex
                              << row[std::size_t(x)] << ", reference " << value;
        }
    }
    EXPECT_EQ(mismatches, 0) << "against " << referencePath;
}

/** The same for the file read into memory and read as needed. */
void expectMatchesReference(
    const std::filesystem::path &path, const std::filesystem::path &referencePath)
{
    // Both storage modes must give identical pixels; the trace names the mode that failed.
    for (const PixelStorage storage : { PixelStorage::InMemory, PixelStorage::ReadAsNeeded }) {
        SCOPED_TRACE(storage == PixelStorage::InMemory ? "in memory" : "read as needed");
        expectImageMatchesReference(BmpImage::load(path, storage), referencePath);
    }
}

std::filesystem::path pathOf(const char *folder, const std::string &file)
{
    return suiteDir / folder / file;
}

/** Why a case cannot run: the placeholder stands for a suite that is not there. */
std::string absenceNote()
{
    return "no conformance suite at " + suiteDir.string();
}

class GoodFiles : public ::testing::TestWithParam<std::string>
{
};

TEST_P(GoodFiles, ReadExactlyAsTheirReference)
{
    // GTEST_SKIP only leaves the function it stands in, so it stands here, not in a helper.
    if (GetParam() == suiteAbsent)
        GTEST_SKIP() << absenceNote();
    const std::filesystem::path reference = referenceOf(GetParam());
    // Every good file must have a reference, either of its own name or through sharedReferences.
    ASSERT_FALSE(reference.empty()) << "no reference rendering for " << GetParam();
    expectMatchesReference(pathOf("g", GetParam()), reference);
}

INSTANTIATE_TEST_SUITE_P(Bmpsuite, GoodFiles, ::testing::ValuesIn(filesOf("g")), caseName);

class BadFiles : public ::testing::TestWithParam<std::string>
{
};

TEST_P(BadFiles, AreRefusedWithAReason)
{
    if (GetParam() == suiteAbsent)
        GTEST_SKIP() << absenceNote();
    const auto reason = test::refusalReason(pathOf("b", GetParam()));
    // An empty result means the file loaded, which a corrupt file must not do.
    ASSERT_TRUE(reason) << "loaded a corrupt file";
    EXPECT_FALSE(reason->empty());
    std::cout << "  refused: " << *reason << '\n';
}

INSTANTIATE_TEST_SUITE_P(Bmpsuite, BadFiles, ::testing::ValuesIn(filesOf("b")), caseName);

class QuestionableFiles : public ::testing::TestWithParam<std::string>
{
};

TEST_P(QuestionableFiles, AreReadExactlyOrRefused)
{
    if (GetParam() == suiteAbsent)
        GTEST_SKIP() << absenceNote();
    const std::filesystem::path path = pathOf("q", GetParam());
    // A refusal is an accepted outcome here; printing it shows in the log which way each file
    // went.
    if (const auto reason = test::refusalReason(path)) {
        std::cout << "  refused: " << *reason << '\n';
        return;
    }
    const std::filesystem::path reference = referenceOf(GetParam());
    std::cout << "  read" << (reference.empty() ? " (no reference)" : "") << '\n';
    // A file that loads with no reference passes without any pixel check.
    if (!reference.empty())
        expectMatchesReference(path, reference);
}

INSTANTIATE_TEST_SUITE_P(Bmpsuite, QuestionableFiles, ::testing::ValuesIn(filesOf("q")), caseName);

} // namespace
