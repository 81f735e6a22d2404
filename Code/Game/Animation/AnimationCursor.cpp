/*
 * Moves a cursor through the frames of a cached animation and turns the frame it stands on into a
 * run of draw items. OpenCursor loads the animation, SelectSection sets the frame range, and
 * AdvanceCursor moves within that range and reports its end. BeginDrawItems then resets a position
 * shared by the whole process, and NextDrawItem hands out one sprite per call until it returns
 * false. Two walks can't be interleaved, because they would share that position.
 */
#include "Animation/AnimationCursor.h"

#include <algorithm>
#include <cmath>

namespace SamAnim {
namespace {

int gDrawIndex = 0;
bool gIterating = false;

const AnimationSection* findSection(const AnimationData* data, const std::string& name)
{
    // A null here means that the key is not in the cache, and callers see it as a missing section.
    // When two sections share a name, the first one wins.
    if (!data)
        return nullptr;
    for (const AnimationSection& section : data->sections)
        if (section.name == name)
            return &section;
    return nullptr;
}

} // namespace

AnimationCursor OpenCursor(const std::string& path)
{
    AnimationCursor cursor;
    const AnimationData* data = FindAnimation(path);
    if (!data)
        return cursor;
    // The key is asked for after FindAnimation, since that call is what puts the file into the
    // cache.
    cursor.animationKey = GetAnimationKey(path);
    cursor.frameRate = static_cast<float>(data->frameRate);
    cursor.width = static_cast<float>(data->width);
    cursor.height = static_cast<float>(data->height);
    cursor.currentFrame = static_cast<float>(data->firstFrame);
    cursor.valid = true;
    return cursor;
}

bool SelectSection(AnimationCursor& cursor, const std::string& name)
{
    const AnimationSection* section = findSection(FindAnimationByKey(cursor.animationKey), name);
    if (!section) {
        // A failed selection stops both advancing and drawing until a later selection succeeds;
        // the old position and range stay as they were.
        cursor.valid = false;
        return false;
    }
    cursor.currentFrame = static_cast<float>(section->firstFrame);
    cursor.sectionName = name;
    cursor.sectionFirstFrame = section->firstFrame;
    cursor.sectionLastFrame = section->lastFrame;
    cursor.valid = true;
    return true;
}

bool CursorHasSection(const AnimationCursor& cursor, const std::string& name)
{
    return findSection(FindAnimationByKey(cursor.animationKey), name) != nullptr;
}

void AdvanceCursor(AnimationCursor& cursor, float dt, bool& ended)
{
    if (!cursor.valid)
        return;
    const float old = cursor.currentFrame;
    cursor.currentFrame = old + cursor.frameRate * dt;
    const float newWhole = std::trunc(cursor.currentFrame);
    if (newWhole == std::trunc(old))
        return;
    // Reaching the last frame already ends the section. For frames 10 to 19 at 30 frames a second,
    // 17.5 plus half a second gives 32.5, which is pulled back to exactly 19.
    if (newWhole >= static_cast<float>(cursor.sectionLastFrame)) {
        // A section whose labels share a frame ends before it starts: it
        // stays on its first frame rather than stepping back out of it.
        cursor.currentFrame = static_cast<float>(std::max(cursor.sectionLastFrame, cursor.sectionFirstFrame));
        ended = true;
    } else {
        ended = false;
    }
}

void BeginDrawItems()
{
    gDrawIndex = 0;
    gIterating = true;
}

bool NextDrawItem(const AnimationCursor& cursor, DrawItem& out)
{
    if (!gIterating || !cursor.valid)
        return false;
    const AnimationData* data = FindAnimationByKey(cursor.animationKey);
    if (!data)
        return false;
    const float whole = std::trunc(cursor.currentFrame);
    const int f = static_cast<int>(whole);
    // Guards the frame list against empty animations and stray cursors.
    if (f < 0 || static_cast<size_t>(f) >= data->frames.size()) {
        gIterating = false;
        return false;
    }
    const std::vector<FrameObject>& objects = data->frames[static_cast<size_t>(f)];
    if (gDrawIndex < 0 || static_cast<size_t>(gDrawIndex) >= objects.size()) {
        gIterating = false;
        return false;
    }
    const FrameObject& object = objects[static_cast<size_t>(gDrawIndex)];
    ++gDrawIndex;

    // An object without a usable image still counts as an item, so the walk goes on and the caller
    // must skip the null sprite.
    if (object.imageIndex < 0 || static_cast<size_t>(object.imageIndex) >= data->images.size()) {
        out.spriteImage = nullptr;
        out.matrix = AffineMatrix::Identity();
        out.color = object.color;
        return true;
    }
    const AnimationImage& image = data->images[static_cast<size_t>(object.imageIndex)];
    out.spriteImage = image.spriteImage;
    out.matrix = object.matrix;
    out.color = object.color;

    // Blends towards the same object in the next frame: at 12.25 an entry of 100 in frame 12 and
    // 108 in frame 13 gives 102. Without a match on both id and image the object holds its pose.
    if (f != data->lastFrame && static_cast<size_t>(f) + 1 < data->frames.size()) {
        const float t = cursor.currentFrame - whole;
        for (const FrameObject& next : data->frames[static_cast<size_t>(f) + 1]) {
            if (next.id == object.id && next.imageIndex == object.imageIndex) {
                out.matrix = AffineMatrix::Lerp(object.matrix, next.matrix, t);
                out.color = TintColor::Lerp(object.color, next.color, t);
                break;
            }
        }
    }

    // The quad is centred on the origin, so half the image size is applied first, in the image's
    // own space. A 40 by 20 image under plain matrices is moved by (20, 10), and under a scale of
    // 2 by (40, 20).
    out.matrix = AffineMatrix::MultiplyAffine(out.matrix, image.matrix);
    AffineMatrix centre;
    centre.at(0, 2) = static_cast<float>(image.width) * 0.5f;
    centre.at(1, 2) = static_cast<float>(image.height) * 0.5f;
    out.matrix = AffineMatrix::Multiply(out.matrix, centre);
    return true;
}

} // namespace SamAnim
