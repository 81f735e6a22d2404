// A damaged file of the bundle is named in the log where it is read, not
// only through what later goes wrong for want of it.
#include <gtest/gtest.h>

#include <string>

#include "Data/TableReader.h"
#include "DataTestSupport.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"

namespace {

using namespace datatest;

// Each case performs one read and looks for its message in the output of that read alone, so a
// message printed by another case cannot satisfy it.
TEST(DamagedBundleFiles, AreNamedInTheLog)
{
    ScratchBundle bundle;
    bundle.table("empty.csv", "id,name,value\n");
    // The last row stops after two of three columns and has no line end; whole.csv holds the same
    // rows finished, as the counterpart that must stay unmentioned.
    bundle.table("cut.csv", "id,name,value\n1,a,10\n2,b");
    bundle.table("whole.csv", "id,name,value\n1,a,10\n2,b,20\n");
    // The eight bytes are the PNG signature, so the file starts like a picture, but what follows
    // is not picture data.
    bundle.write("Images/broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "cut short");
    bundle.write("Sheets/broken.plist", "<?xml version=\"1.0\"?><plist><dict><key>frames</key>");
    // The image message names the full path, whereas the sprite sheet message names the path as it
    // was passed in, so only this one is resolved beforehand.
    const std::string brokenImage = kiln::FileUtils::getInstance()->fullPathForFilename("Images/broken.png");
    struct Case {
        const char* what;
        std::function<void()> read;
        std::string logged; // "" : nothing about the file
    };
    const Case cases[] = {
        {"a missing table", [] { ReadTableRows("missing.csv"); }, "table Config/missing.csv is missing"},
        {"an empty table", [] { ReadTableRows("empty.csv"); }, "table Config/empty.csv is empty"},
        {"a table cut short", [] { ReadTableRows("cut.csv"); }, "table Config/cut.csv looks cut short"},
        {"a whole table", [] { ReadTableRows("whole.csv"); }, ""},
        {"a picture that does not decode",
         [] {
             // Image is reference counted, so it is given back with release and not with delete.
             auto* image = new kiln::Image();
             EXPECT_FALSE(image->initWithImageFile("Images/broken.png"));
             image->release();
         },
         "Image: " + brokenImage + " does not decode"},
        {"a sprite sheet list that does not parse",
         [] { kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Sheets/broken.plist"); },
         "sprite sheet list Sheets/broken.plist is missing or does not parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        c.read();
        const std::string log = testing::internal::GetCapturedStdout();
        // A whole table only has to leave its own name out of the log; other output is allowed.
        if (c.logged.empty())
            EXPECT_EQ(log.find("whole.csv"), std::string::npos) << log;
        else
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

} // namespace
