#include "support/PathText.h"

#include <gtest/gtest.h>

#include <string>

using namespace mapvet;

namespace {

// A name's bytes survive the way through the toolkit's text and back, valid UTF-8 or not.
TEST(PathTextTest, GivesBackTheBytesOfEveryName)
{
    for (const std::string bytes : { "maps/terrain.bmp", "mapy/sk\xc3\xa1la \xf0\x9f\x97\xba.bmp",
             "mapy/sk\xe1la.bmp", "a\xc3", "a\xc0\xaf", "\xed\xb2\x80",
             // A supplementary character whose second UTF-16 unit lies among the kept bytes'.
             "\xf0\x90\x82\x80\xff" }) {
        const QString text = textFromPath(bytes);
        EXPECT_EQ(pathFromText(text).native(), bytes);
    }
    EXPECT_EQ(textFromPath("mapy/sk\xc3\xa1la"), QStringLiteral(u"mapy/sk\u00e1la"));
    EXPECT_EQ(pathFromText(QStringLiteral(u"sk\u00e1la")).native(), "sk\xc3\xa1la");
}

} // namespace
