/*
 * Reads SURF and CLIP chunks into the object's material and clip lists. Sub-chunks are walked as a
 * four-byte id and a two-byte length. Only known ids are read, and the walk then seeks to the end
 * that the length gives. New entries go at the head of their list, so lists run newest first.
 */
#include "model/lwo2_surfaces.h"

#include <cstdlib>
#include <cstring>

#include "model/lwo2_primitives.h"
#include "model/vector3.h"

namespace {
constexpr uint32_t idColr = lwoId("COLR");
constexpr uint32_t idDiff = lwoId("DIFF");
constexpr uint32_t idGlos = lwoId("GLOS");
constexpr uint32_t idBlok = lwoId("BLOK");
constexpr uint32_t idImag = lwoId("IMAG");
constexpr uint32_t idStil = lwoId("STIL");
// A block no longer than this is passed over without a look inside.
constexpr uint16_t emptyBlockLength = 4;
}

// Every "IMAG" among the block's sub-chunks sets the clip index; the last wins.
static void readImageBlock(uint16_t length, Material* material)
{
    // The block's length counts from here, so the loop stops once its sub-chunks have used that
    // length up.
    long blockStart = lwoTell();
    do {
        uint32_t id = readU4();
        uint16_t subLength = readU2();
        if (lwoReadEnded())
            return;
        long subStart = lwoTell();
        if (id == idImag)
            material->texture = uint32_t(readVX());
        // Seeking by the declared length, not by what was read, keeps the walk on sub-chunk
        // boundaries.
        lwoSeek(subStart + subLength);
    } while (lwoTell() - blockStart < length);
}

static void readSurfaceProperty(uint32_t id, uint16_t length, Material* material)
{
    switch (id) {
    case idColr:
        material->ambient.x = readF4();
        material->ambient.y = readF4();
        material->ambient.z = readF4();
        break;
    case idDiff:
        // Uses ambient as it stands when DIFF is met, so a COLR that comes later does not reach
        // diffuse or specular.
        material->diffuse = scaled(material->ambient, readF4());
        break;
    case idGlos:
        material->specular = scaled(material->ambient, readF4());
        break;
    case idBlok:
        if (length > emptyBlockLength)
            readImageBlock(length, material);
        break;
    default:
        break;
    }
}

void readLwoSurface(uint32_t length, Object3D* object)
{
    Material* material = newMaterial();
    if (!material) {
        endLwoReadOutOfMemory();
        return;
    }
    // The chunk's length counts from here, so both name strings count toward it.
    long dataStart = lwoTell();
    char name[lwoNameSize];
    readLwoString(name);
    material->name = strdup(name);
    if (!material->name) {
        free(material);
        endLwoReadOutOfMemory();
        return;
    }
    // The name of a surface this one derives from; not used.
    readLwoString(name);
    while (!lwoReadEnded() && lwoTell() - dataStart < long(length)) {
        uint32_t id = readU4();
        uint16_t subLength = readU2();
        if (lwoReadEnded())
            break;
        long subStart = lwoTell();
        readSurfaceProperty(id, subLength, material);
        lwoSeek(subStart + subLength);
    }
    // The material joins the list even when the read ended partway.
    material->next = object->materials;
    object->materials = material;
    object->materialCount++;
}

void readLwoClip(Object3D* object)
{
    // Stored as int; linking compares it as unsigned again, so large indexes still match.
    uint32_t index = readU4();
    uint32_t id = readU4();
    // The sub-chunk's length is not used, because the string ends at its own NUL.
    readU2();
    // Only a clip's first sub-chunk is looked at.
    if (id != idStil)
        return;
    char name[lwoNameSize];
    readLwoString(name);
    ImageClip* clip = static_cast<ImageClip*>(calloc(1, sizeof(ImageClip)));
    if (clip)
        clip->fileName = strdup(name);
    if (!clip || !clip->fileName) {
        free(clip);
        endLwoReadOutOfMemory();
        return;
    }
    clip->index = int(index);
    clip->next = object->clips;
    object->clips = clip;
    object->clipCount++;
}
