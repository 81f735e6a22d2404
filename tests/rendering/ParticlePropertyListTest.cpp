// Particle property lists: each key reaching its setting in both emitter
// modes, the keys read as whole numbers under a configuration name, the
// texture found beside the list or decoded from embedded data, and the lists
// that are refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ParticleFixture.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::BlendFunc;
using kiln::ParticleSystem;
using kiln::ParticleSystemQuad;
using particletest::held;
using particletest::RefPtr;

// Lists on disk are loaded through the drawing class, as a game would load them, while edited
// settings go through ProbeSystem, which needs no file. The search folders set up by the base
// fixture let a list be named with or without its "particles/" folder.
class ParticlePropertyListTest : public particletest::ParticleFixture {
protected:
    // Failure is recorded but does not stop the test, so callers still have to assert that the
    // result is not null before using it.
    RefPtr<ParticleSystemQuad> load(const std::string& path)
    {
        RefPtr<ParticleSystemQuad> system = held(ParticleSystemQuad::create(path));
        EXPECT_NE(system, nullptr) << path;
        return system;
    }

    // Gives the texture object held under the key, so a test can compare it by address with the
    // system's own and prove that it came from the cache rather than being an equal copy.
    kiln::Texture2D* cached(const std::string& path)
    {
        return _director->getTextureCache()->getTextureForKey(path);
    }

    // A new system read from the dictionary, or null when it is refused.
    RefPtr<particletest::ProbeSystem> fromDictionary(const kiln::ValueMap& settings)
    {
        // The system is initialised twice: create() sets it up for one particle, then the
        // dictionary replaces those settings. This gives an object that is already held when the
        // reading under test begins, so a refusal simply drops it.
        RefPtr<particletest::ProbeSystem> system = held(particletest::ProbeSystem::create(1));
        if (!system->initWithDictionary(settings, ""))
            return nullptr;
        return system;
    }
};

// A setting as the system reports it, and the value the list gives it.
struct Field {
    // Whole numbers, flags and enum values are converted to float as well, so one table can hold
    // settings of every kind.
    const char* name;
    std::function<float(const ParticleSystem&)> read;
    float expected;
};

void expectFields(const ParticleSystem& system, const std::vector<Field>& fields)
{
    // The checks are non-fatal, so one run reports every wrong setting by name. The tolerance
    // matters only for small values: from 128 upwards neighbouring floats are more than 1e-5
    // apart, so 160 or 240 must match exactly.
    for (const Field& field : fields)
        EXPECT_NEAR(field.read(system), field.expected, 1e-5f) << field.name;
}

// The settings both fixture lists share (see tools/make_particle_fixtures.py).
std::vector<Field> commonFields()
{
    using S = const ParticleSystem&;
    // Both lists must give these values, although one of them has a configuration name. Fractions
    // here, such as the life variance of 0.5, therefore survive in either case. The emission rate
    // is derived from two other settings: 50 particles / 2 seconds of life = 25 per second.
    return {
        {"total", [](S s) { return float(s.getTotalParticles()); }, 50},
        {"angle", [](S s) { return s.getAngle(); }, 90},
        {"angle variance", [](S s) { return s.getAngleVar(); }, 10},
        {"duration", [](S s) { return s.getDuration(); }, -1},
        {"blend source", [](S s) { return float(s.getBlendFunc().src); }, 770},
        {"blend destination", [](S s) { return float(s.getBlendFunc().dst); }, 1},
        {"start red", [](S s) { return s.getStartColor().r; }, 1.0f},
        {"start green", [](S s) { return s.getStartColor().g; }, 0.5f},
        {"start blue", [](S s) { return s.getStartColor().b; }, 0.25f},
        {"start alpha", [](S s) { return s.getStartColor().a; }, 1.0f},
        {"start red variance", [](S s) { return s.getStartColorVar().r; }, 0.1f},
        {"start alpha variance", [](S s) { return s.getStartColorVar().a; }, 0.4f},
        {"end green", [](S s) { return s.getEndColor().g; }, 0.25f},
        {"end alpha", [](S s) { return s.getEndColor().a; }, 0.75f},
        {"end blue variance", [](S s) { return s.getEndColorVar().b; }, 0.07f},
        {"end alpha variance", [](S s) { return s.getEndColorVar().a; }, 0.08f},
        {"start size", [](S s) { return s.getStartSize(); }, 32},
        {"start size variance", [](S s) { return s.getStartSizeVar(); }, 4},
        {"end size", [](S s) { return s.getEndSize(); }, 8},
        {"end size variance", [](S s) { return s.getEndSizeVar(); }, 2},
        {"node x", [](S s) { return s.getPosition().x; }, 160},
        {"node y", [](S s) { return s.getPosition().y; }, 240},
        {"source x", [](S s) { return s.getSourcePosition().x; }, 0},
        {"position variance x", [](S s) { return s.getPosVar().x; }, 7},
        {"position variance y", [](S s) { return s.getPosVar().y; }, 3},
        {"start spin", [](S s) { return s.getStartSpin(); }, 15},
        {"start spin variance", [](S s) { return s.getStartSpinVar(); }, 5},
        {"end spin", [](S s) { return s.getEndSpin(); }, 45},
        {"end spin variance", [](S s) { return s.getEndSpinVar(); }, 6},
        {"life", [](S s) { return s.getLife(); }, 2},
        {"life variance", [](S s) { return s.getLifeVar(); }, 0.5f},
        {"emission rate", [](S s) { return s.getEmissionRate(); }, 25},
    };
}

TEST_F(ParticlePropertyListTest, GravityKeysReachTheirSettings)
{
    auto system = load("particles/gravity.plist");
    ASSERT_NE(system, nullptr);
    using S = const ParticleSystem&;
    // The shared expectations come first, and the settings that matter to this mode are appended,
    // so one call checks the whole list.
    std::vector<Field> fields = commonFields();
    fields.insert(fields.end(), {
        {"mode", [](S s) { return float(s.getEmitterMode()); }, float(ParticleSystem::Mode::GRAVITY)},
        {"gravity x", [](S s) { return s.getGravity().x; }, 11},
        {"gravity y", [](S s) { return s.getGravity().y; }, -98},
        {"speed", [](S s) { return s.getSpeed(); }, 120},
        {"speed variance", [](S s) { return s.getSpeedVar(); }, 12},
        {"radial", [](S s) { return s.getRadialAccel(); }, -20},
        {"radial variance", [](S s) { return s.getRadialAccelVar(); }, 2},
        {"tangential", [](S s) { return s.getTangentialAccel(); }, 30},
        {"tangential variance", [](S s) { return s.getTangentialAccelVar(); }, 3},
        {"rotation is direction", [](S s) { return float(s.getRotationIsDir()); }, 1},
        {"position type", [](S s) { return float(s.getPositionType()); }, float(ParticleSystem::PositionType::RELATIVE)},
        {"y flipped", [](S s) { return float(s.getYCoordFlipped()); }, 1},
    });
    expectFields(*system, fields);
    EXPECT_EQ(system->getConfigName(), "");
    // The list was requested by a relative name, but the system reports the full path at which the
    // search folders found it.
    EXPECT_EQ(system->getPlistFile(), (particletest::particleFixtureFolder() / "gravity.plist").string());
}

TEST_F(ParticlePropertyListTest, RadiusKeysUnderAConfigurationNameReadWhole)
{
    auto system = load("particles/radius.plist");
    ASSERT_NE(system, nullptr);
    using S = const ParticleSystem&;
    // The list holds 100.7, 20.9 and 45.6 for the two radii and the rotation, as the next test
    // shows. Under a configuration name they arrive as 100, 20 and 45, so they are cut off and not
    // rounded, which would give 101, 21 and 46. The variances 9.5 and 4.5 keep their fractions. An
    // absent end radius variance reads as 0.
    std::vector<Field> fields = commonFields();
    fields.insert(fields.end(), {
        {"mode", [](S s) { return float(s.getEmitterMode()); }, float(ParticleSystem::Mode::RADIUS)},
        {"start radius", [](S s) { return s.getStartRadius(); }, 100},
        {"start radius variance", [](S s) { return s.getStartRadiusVar(); }, 9.5f},
        {"end radius", [](S s) { return s.getEndRadius(); }, 20},
        {"end radius variance, absent", [](S s) { return s.getEndRadiusVar(); }, 0},
        {"degrees per second", [](S s) { return s.getRotatePerSecond(); }, 45},
        {"degrees per second variance", [](S s) { return s.getRotatePerSecondVar(); }, 4.5f},
        {"position type", [](S s) { return float(s.getPositionType()); }, float(ParticleSystem::PositionType::GROUPED)},
        {"y flipped", [](S s) { return float(s.getYCoordFlipped()); }, -1},
    });
    expectFields(*system, fields);
    EXPECT_EQ(system->getConfigName(), "ring");
}

TEST_F(ParticlePropertyListTest, WithoutAConfigurationNameRadiusKeysKeepTheirFractions)
{
    kiln::ValueMap settings = kiln::FileUtils::getInstance()->getValueMapFromFile("particles/radius.plist");
    // An empty map would mean that the list was not read at all, and the edits below would then
    // build a system from almost nothing.
    ASSERT_FALSE(settings.empty());
    // Removing this one key is what separates this test from the previous one, so any difference
    // in the radii comes from the configuration name alone.
    settings.erase("configName");
    // The list has no such key, so it is added with a fraction. The "min" radius of the list is
    // the end radius of the system, hence the check through getEndRadiusVar().
    settings["minRadiusVariance"] = kiln::Value(3.5);
    auto system = fromDictionary(settings);
    ASSERT_NE(system, nullptr);
    EXPECT_FLOAT_EQ(system->getStartRadius(), 100.7f);
    EXPECT_FLOAT_EQ(system->getEndRadius(), 20.9f);
    EXPECT_FLOAT_EQ(system->getRotatePerSecond(), 45.6f);
    EXPECT_FLOAT_EQ(system->getEndRadiusVar(), 3.5f);
}

TEST_F(ParticlePropertyListTest, AMissingKeyReadsAsZeroAndAFreshSystemIsActive)
{
    // Just enough settings for an emission rate: 3 particles / 1.5 seconds of life = 2 per second.
    auto system = fromDictionary({{"maxParticles", kiln::Value(3)}, {"particleLifespan", kiln::Value(1.5)}});
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getDuration(), 0.0f);
    // A missing mode or position type reads as zero too, and zero selects gravity and free
    // particles.
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(system->getPositionType(), ParticleSystem::PositionType::FREE);
    EXPECT_EQ(system->getBlendFunc(), (BlendFunc{0, 0}));
    // The exception to reading as zero: a missing flip setting gives 1, so coordinates are not
    // collapsed by a factor of 0.
    EXPECT_EQ(system->getYCoordFlipped(), 1);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 2.0f);
    EXPECT_EQ(system->getTexture(), nullptr);
}

TEST_F(ParticlePropertyListTest, AnUnknownPositionTypeFallsBackToFreeParticles)
{
    testing::internal::CaptureStdout();
    auto system = fromDictionary({{"maxParticles", kiln::Value(3)}, {"positionType", kiln::Value(7)}});
    // The capture is ended before the first fatal assertion, because returning with it still open
    // would break the next test that starts one. An unknown position type is only logged and
    // replaced, whereas an unknown emitter type makes the whole list fail.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("unknown position type 7"), std::string::npos);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getPositionType(), ParticleSystem::PositionType::FREE);
}

TEST_F(ParticlePropertyListTest, TextureFilesAreLookedUpBesideTheList)
{
    struct Case {
        const char* list;
        const char* texture; // cache key of the texture expected, or null
    };
    // The table below keeps pointers into this string, so it must stay alive and unchanged until
    // the loop is done.
    const std::string dot = (particletest::particleFixtureFolder() / "dot.png").string();
    const Case cases[] = {
        // "dot.png" beside particles/gravity.plist.
        {"particles/gravity.plist", dot.c_str()},
        // "other/dot.png" from particles/radius.plist: the folder is replaced.
        {"particles/radius.plist", dot.c_str()},
        // Read without a folder, "other/dot.png" stays as it is and is not
        // found; there is no embedded image.
        {"radius.plist", nullptr},
        // Found by name: the embedded image is not used.
        {"particles/named_and_embedded.plist", dot.c_str()},
    };
    for (const Case& c : cases) {
        auto system = load(c.list);
        ASSERT_NE(system, nullptr);
        // Textures found on disk are cached under their full path. Comparing addresses shows that
        // three different lists end up with the one cached texture.
        EXPECT_EQ(system->getTexture(), c.texture ? cached(c.texture) : nullptr) << c.list;
    }
}

TEST_F(ParticlePropertyListTest, EmbeddedImagesAreInflatedDecodedAndCachedUnderTheTextureName)
{
    struct Case {
        const char* list;
        const char* key;
    };
    // The keys name files that are not there to be loaded. The name still serves as the cache key,
    // joined to the folder of the list and not turned into a full path, unlike the key of a
    // texture found on disk.
    const Case cases[] = {
        {"particles/embedded.plist", "particles/embedded_missing.png"},
        {"particles/embedded_zlib.plist", "particles/embedded_zlib_missing.png"},
    };
    for (const Case& c : cases) {
        auto system = load(c.list);
        ASSERT_NE(system, nullptr);
        kiln::Texture2D* texture = system->getTexture();
        ASSERT_NE(texture, nullptr) << c.list;
        // The embedded picture is 4 pixels wide, so the width shows that the data was really
        // inflated and decoded, not replaced by some placeholder.
        EXPECT_EQ(texture->getPixelsWide(), 4);
        EXPECT_EQ(texture, cached(c.key)) << c.list;
    }
}

TEST_F(ParticlePropertyListTest, EmbeddedImagesWithoutANameAreNotShared)
{
    // Cached under one empty key, the second list would get the first one's
    // image.
    auto first = load("particles/embedded_unnamed_a.plist");
    // The first system is still held here, so its texture is alive and could be handed out by
    // mistake.
    auto second = load("particles/embedded_unnamed_b.plist");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->getTexture(), nullptr);
    ASSERT_NE(second->getTexture(), nullptr);
    // The two embedded pictures differ in width, 4 against 2, which makes a mix-up visible.
    EXPECT_EQ(first->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(second->getTexture()->getPixelsWide(), 2);
    EXPECT_EQ(cached(""), nullptr);
}

TEST_F(ParticlePropertyListTest, ListsWithoutAnImageGiveASystemWithoutTexture)
{
    // Having no picture is not an error: the system is created and just lacks a texture. Image
    // data that is present but damaged is different and makes create() fail, as the malformed
    // lists show.
    for (const char* list : {"particles/no_texture.plist", "particles/empty_image_data.plist"}) {
        auto system = load(list);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTexture(), nullptr) << list;
    }
}

TEST_F(ParticlePropertyListTest, ATextureNameThatClimbsOutOfItsFolderIsRefused)
{
    // As given, "../particles/dot.png" would be found from the particles
    // search folder.
    ASSERT_TRUE(kiln::FileUtils::getInstance()->isFileExist("../particles/dot.png"));
    testing::internal::CaptureStdout();
    // Loaded without a folder, so the texture name is not joined to one and reaches the check as
    // written in the list.
    auto system = load("dotdot.plist");
    const std::string output = testing::internal::GetCapturedStdout();
    // Only the texture is refused; the rest of the list still gives a usable system.
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);
    EXPECT_NE(output.find("refusing the texture file name \"../particles/dot.png\""), std::string::npos) << output;
}

TEST_F(ParticlePropertyListTest, MalformedListsAreRefusedWithALogLine)
{
    // Each list is paired with a part of the message it must cause, so a list refused for the
    // wrong reason fails the test as well.
    struct Case {
        const char* list;
        const char* logged;
    };
    // A missing, an empty and a broken file share one message, since none of them yields any
    // settings. The particle totals cover a negative number, one too large, and the largest 32-bit
    // int, where computing array sizes could overflow.
    const Case cases[] = {
        {"particles/missing.plist", "no particle settings"},
        {"particles/empty.plist", "no particle settings"},
        {"particles/broken.plist", "no particle settings"},
        {"particles/bad_emitter.plist", "unknown emitter type 2"},
        {"particles/bad_base64.plist", "is not base64"},
        {"particles/bad_inflate.plist", "does not inflate"},
        {"particles/bad_image.plist", "cannot be decoded"},
        {"particles/negative_max.plist", "refusing -5 particles"},
        {"particles/over_max.plist", "refusing 65537 particles"},
        {"particles/huge_max.plist", "refusing 2147483647 particles"},
    };
    for (const Case& c : cases) {
        // The output is captured anew for every list, so a message from one case cannot satisfy
        // the next.
        testing::internal::CaptureStdout();
        // Calls create() directly because load() would record the expected null as a failure.
        ParticleSystemQuad* system = ParticleSystemQuad::create(c.list);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(system, nullptr) << c.list;
        EXPECT_NE(output.find(c.logged), std::string::npos) << c.list << ": " << output;
    }
}

} // namespace
