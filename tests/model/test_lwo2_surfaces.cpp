/*
 * Checks how the LWO2 reader turns SURF and CLIP chunks into materials, image clips and face
 * materials. Each test builds a file image in memory with Lwo2Writer inside lwo2Form and reads it
 * back with readLwo2Bytes. The tests then compare colours, texture indexes and clip files with
 * fixed values. A seeded random test compares the reader's linking of tags, surfaces and clips
 * with a plain walk of the newest-first lists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

#include "model/reader_lwo2.h"
#include "tests/support/writer_lwo2.h"

namespace {

// The object of a file holding one surface chunk made by body, after its name.
ObjectPtr readSurface(const std::function<void(Lwo2Writer&)>& body)
{
    return readLwo2Bytes(lwo2Form([&](Lwo2Writer& w) {
        // The surface name is written here, so body must begin with the source name string; every
        // caller writes s0("") before any sub-chunk.
        w.chunk("SURF").s0("surface");
        body(w);
        // Closes the SURF chunk opened above, after body has added its sub-chunks.
        w.end();
    }));
}

// Each component is compared with EXPECT_FLOAT_EQ, which allows a few units in the last place
// rather than exact equality.
void expectColour(const Vector3& colour, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(colour.x, r);
    EXPECT_FLOAT_EQ(colour.y, g);
    EXPECT_FLOAT_EQ(colour.z, b);
}

// A CLIP chunk with its index and one STIL sub-chunk naming the file; the two end calls close the
// sub-chunk and then the chunk, and the writer is returned for chaining.
Lwo2Writer& stillClip(Lwo2Writer& w, uint32_t index, const char* file)
{
    return w.chunk("CLIP").u4(index).subChunk("STIL").s0(file).end().end();
}

// An image BLOK whose header carries a CHAN of COLR, followed by PROJ and an IMAG that holds the
// clip index the surface refers to.
Lwo2Writer& imageBlock(Lwo2Writer& w, uint32_t clip)
{
    w.subChunk("BLOK").subChunk("IMAP").s0("\x80").subChunk("CHAN").id4("COLR").end().end();
    w.subChunk("PROJ").u2(5).end().subChunk("IMAG").vx(clip).end();
    // Closes the BLOK, leaving the caller inside its SURF chunk.
    return w.end();
}

}  // namespace

TEST(Lwo2Surfaces, ReadsColourDiffuseGlossAndImage)
{
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        stillClip(w, 3, "images/wood.png");
        w.chunk("SURF").s0("Wood").s0("");
        w.subChunk("COLR").f4(0.8f).f4(0.6f).f4(0.4f).vx(0).end();
        w.subChunk("DIFF").f4(0.5f).vx(0).end();
        // LUMI is written, but none of the fields checked below depend on it.
        w.subChunk("LUMI").f4(0.9f).vx(0).end();
        w.subChunk("GLOS").f4(0.25f).vx(0).end();
        imageBlock(w, 3);
        w.end();
    }));
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->materialCount, 1);
    const Material* material = object->materials;
    EXPECT_STREQ(material->name, "Wood");
    expectColour(material->ambient, 0.8f, 0.6f, 0.4f);
    // Diffuse is the colour times DIFF: 0.8 × 0.5 = 0.4, 0.6 × 0.5 = 0.3, 0.4 × 0.5 = 0.2.
    expectColour(material->diffuse, 0.4f, 0.3f, 0.2f);
    // Specular is the colour times GLOS: 0.8 × 0.25 = 0.2, 0.6 × 0.25 = 0.15, 0.4 × 0.25 = 0.1.
    expectColour(material->specular, 0.2f, 0.15f, 0.1f);
    // The texture keeps the clip index from the IMAG, and the file comes from the STIL of the clip
    // with that index.
    EXPECT_EQ(material->texture, 3u);
    EXPECT_STREQ(material->textureFile, "images/wood.png");
    // Shininess reads 1 here even though GLOS is 0.25; no transparency value is written, and
    // transparency reads 0.
    EXPECT_FLOAT_EQ(material->shininess, 1.0f);
    EXPECT_FLOAT_EQ(material->transparency, 0.0f);
    ASSERT_EQ(object->clipCount, 1);
    EXPECT_EQ(object->clips->index, 3);
    EXPECT_STREQ(object->clips->fileName, "images/wood.png");
}

TEST(Lwo2Surfaces, DiffuseAndGlossScaleTheColourReadSoFar)
{
    struct Case {
        const char* name;
        std::function<void(Lwo2Writer&)> body;
        Vector3 diffuse;
        Vector3 specular;
    };
    const Case cases[] = {
        {"diffuse before colour", [](Lwo2Writer& w) {
             // DIFF comes before COLR, so it scales the black colour read so far; the white COLR
             // written afterwards does not bring the diffuse back, and with no GLOS the specular
             // stays 0 too.
             w.s0("").subChunk("DIFF").f4(1).vx(0).end().subChunk("COLR").f4(1).f4(1).f4(1).vx(0).end();
         }, {0, 0, 0}, {0, 0, 0}},
        {"no diffuse keeps the grey", [](Lwo2Writer& w) {
             // Without DIFF, diffuse keeps the grey 0.7 whatever the colour, while GLOS 0.5 scales
             // the red (1, 0, 0) to (0.5, 0, 0).
             w.s0("").subChunk("COLR").f4(1).f4(0).f4(0).vx(0).end().subChunk("GLOS").f4(0.5f).vx(0).end();
         }, {0.7f, 0.7f, 0.7f}, {0.5f, 0, 0}},
        {"no colour gives black", [](Lwo2Writer& w) {
             // With no COLR, the colour stays black, so both scaled results are 0.
             w.s0("").subChunk("DIFF").f4(1).vx(0).end().subChunk("GLOS").f4(1).vx(0).end();
         }, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectPtr object = readSurface(c.body);
        ASSERT_NE(object->materials, nullptr);
        expectColour(object->materials->diffuse, c.diffuse.x, c.diffuse.y, c.diffuse.z);
        expectColour(object->materials->specular, c.specular.x, c.specular.y, c.specular.z);
    }
}

// Names of odd and even length, with an empty or a non-empty source name: the
// first sub-chunk is read right after them in every case.
TEST(Lwo2Surfaces, SubChunksStartRightAfterTheNames)
{
    const std::string longName(300, 's');
    const std::string names[] = {"ab", "abc", longName};
    // LWO2 strings are padded to an even byte count, terminator included: "" and "b" take 2 bytes,
    // "base" 6, "ab" and "abc" 4, so both parities are met for the name and for the source.
    const std::string sources[] = {"", "b", "base", longName};
    for (const std::string& name : names) {
        for (const std::string& source : sources) {
            SCOPED_TRACE(name.size());
            SCOPED_TRACE(source);
            ObjectPtr object = readLwo2Bytes(lwo2Form([&](Lwo2Writer& w) {
                w.chunk("SURF").s0(name).s0(source).subChunk("COLR").f4(0.5f).f4(0.25f).f4(1).vx(0).end().end();
            }));
            ASSERT_NE(object->materials, nullptr);
            EXPECT_EQ(std::string(object->materials->name), name.substr(0, 255));
            // Reading the COLR values proves that the sub-chunk was found at the right offset
            // after both strings.
            expectColour(object->materials->ambient, 0.5f, 0.25f, 1.0f);
        }
    }
}

TEST(Lwo2Surfaces, ImageIndexesResolveToStillClips)
{
    struct Case {
        const char* name;
        std::function<void(Lwo2Writer&)> file;
        const char* textureFile;
    };
    const Case cases[] = {
        {"two blocks: the later image", [](Lwo2Writer& w) {
             stillClip(w, 1, "one.png");
             stillClip(w, 2, "two.png");
             w.chunk("SURF").s0("s").s0("");
             // The block written last, naming clip 1, decides the texture.
             imageBlock(w, 2);
             imageBlock(w, 1);
             w.end();
         }, "one.png"},
        {"two images in one block: the later", [](Lwo2Writer& w) {
             stillClip(w, 1, "one.png");
             stillClip(w, 2, "two.png");
             w.chunk("SURF").s0("s").s0("");
             // The second IMAG in the same block wins over the first.
             w.subChunk("BLOK").subChunk("IMAG").vx(1).end().subChunk("IMAG").vx(2).end().end();
             w.end();
         }, "two.png"},
        {"clip index 0 is no image", [](Lwo2Writer& w) {
             // A clip with index 0 exists, yet index 0 in an IMAG still means no image.
             stillClip(w, 0, "zero.png");
             w.chunk("SURF").s0("s").s0("");
             imageBlock(w, 0);
             w.end();
         }, nullptr},
        {"no clip of that index", [](Lwo2Writer& w) {
             stillClip(w, 1, "one.png");
             w.chunk("SURF").s0("s").s0("");
             // No clip has index 4, so both the file and the index are cleared.
             imageBlock(w, 4);
             w.end();
         }, nullptr},
        {"a clip that is not a still", [](Lwo2Writer& w) {
             // The clip's first sub-chunk is XREF; the STIL that follows in the same clip does not
             // make it a still clip.
             w.chunk("CLIP").u4(1).subChunk("XREF").u4(2).s0("other").end().subChunk("STIL").s0("late.png").end().end();
             w.chunk("SURF").s0("s").s0("");
             imageBlock(w, 1);
             w.end();
         }, nullptr},
        {"same clip index twice: the later", [](Lwo2Writer& w) {
             stillClip(w, 5, "first.png");
             w.chunk("SURF").s0("s").s0("");
             imageBlock(w, 5);
             w.end();
             // A clip written after the surface still replaces the earlier clip with index 5, so
             // image indexes are resolved only once the whole file has been read.
             stillClip(w, 5, "second.png");
         }, "second.png"},
        {"a block of four bytes is passed over", [](Lwo2Writer& w) {
             stillClip(w, 1, "one.png");
             // A BLOK holding only a four-byte id is skipped, and the IMAG that follows at surface
             // level sets no image.
             w.chunk("SURF").s0("s").s0("").subChunk("BLOK").id4("IMAG").end();
             w.subChunk("IMAG").vx(1).end().end();
         }, nullptr},
        {"a block length of zero", [](Lwo2Writer& w) {
             stillClip(w, 1, "one.png");
             w.chunk("SURF").s0("s").s0("").subChunk("BLOK").end().subChunk("COLR").f4(1).f4(1).f4(1).end().end();
         }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectPtr object = readLwo2Bytes(lwo2Form(c.file));
        ASSERT_EQ(object->materialCount, 1);
        const Material* material = object->materials;
        if (c.textureFile) {
            EXPECT_STREQ(material->textureFile, c.textureFile);
            EXPECT_NE(material->texture, 0u);
        } else {
            // When nothing resolves, the expected state is no file and a texture index of 0, never
            // a dangling index.
            EXPECT_EQ(material->textureFile, nullptr);
            EXPECT_EQ(material->texture, 0u);
        }
    }
}

TEST(Lwo2Surfaces, ClipWithoutStillAddsNoClip)
{
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        // A clip whose only sub-chunk is ISEQ adds no clip, so only the STIL clip with index 2 is
        // counted.
        w.chunk("CLIP").u4(1).subChunk("ISEQ").u1(0).u1(0).end().end();
        stillClip(w, 2, "b.png");
    }));
    ASSERT_EQ(object->clipCount, 1);
    EXPECT_EQ(object->clips->index, 2);
}

TEST(Lwo2Surfaces, FacesTakeTheNewestSurfaceOfTheirTagIgnoringCase)
{
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        w.tags({"Metal", "glass"});
        w.tags({"missing"});
        w.chunk("SURF").s0("METAL").s0("").subChunk("COLR").f4(1).f4(0).f4(0).vx(0).end().end();
        w.chunk("SURF").s0("Glass").s0("").end();
        w.chunk("SURF").s0("metal").s0("").subChunk("COLR").f4(0).f4(1).f4(0).vx(0).end().end();
        w.chunk("LAYR").end();
        w.points(3);
        w.faces({{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}});
        // Each pair is a face and a tag index: tag 2 has no surface, tag 3 does not exist, and
        // face 4 gets no pair.
        w.polygonTags({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    }));
    ASSERT_EQ(object->tagCount, 3);
    // Tags run newest first.
    EXPECT_STREQ(object->tags->name, "missing");
    EXPECT_EQ(object->tags->surface, nullptr);
    const Mesh& mesh = object->meshes[0];
    ASSERT_NE(mesh.faces[0].material, nullptr);
    EXPECT_STREQ(mesh.faces[0].material->name, "metal");
    expectColour(mesh.faces[0].material->ambient, 0, 1, 0);
    ASSERT_NE(mesh.faces[1].material, nullptr);
    EXPECT_STREQ(mesh.faces[1].material->name, "Glass");
    // A tag without a surface, a tag index without a tag, a face without a tag.
    EXPECT_EQ(mesh.faces[2].material, nullptr);
    EXPECT_EQ(mesh.faces[3].material, nullptr);
    EXPECT_EQ(mesh.faces[4].material, nullptr);
}

namespace {

// Returns the first case-insensitive match in list order, which is the newest surface because the
// list runs newest first.
const Material* referenceSurface(const Object3D* object, const char* name)
{
    for (const Material* m = object->materials; m; m = m->next)
        if (strcasecmp(m->name, name) == 0)
            return m;
    return nullptr;
}

// Returns the first clip in the newest-first list whose index, compared as unsigned, equals index.
const char* referenceClipFile(const Object3D* object, uint32_t index)
{
    for (const ImageClip* clip = object->clips; clip; clip = clip->next)
        if (uint32_t(clip->index) == index)
            return clip->fileName;
    return nullptr;
}

std::string randomName(std::mt19937& random)
{
    // '[' and '_' fall between 'Z' and 'a' in ASCII, so an order that folds case and plain byte
    // order disagree on them; with zero to three letters from six characters, empty, repeated and
    // case-only different names come up often.
    static const char letters[] = "aAbB_[";
    std::string name;
    for (int i = int(random() % 4); i > 0; i--)
        name += letters[random() % 6];
    return name;
}

}  // namespace

// The linking looks names and indexes up in sorted arrays; it must agree with
// walking the lists newest first.
TEST(Lwo2Surfaces, LinkingMatchesWalkingTheLists)
{
    for (uint32_t seed = 1; seed <= 40; seed++) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<uint32_t> materialImages;
        ObjectPtr object(readLwo2Bytes(lwo2Form([&](Lwo2Writer& w) {
            int tags = 1 + int(random() % 30);
            std::vector<std::string> names;
            for (int i = 0; i < tags; i++)
                names.push_back(randomName(random));
            w.tags(names);
            for (int i = int(random() % 30); i > 0; i--) {
                std::string name = randomName(random);
                // Clip indexes 0 to 5 repeat, so the later clip of an index has to win.
                stillClip(w, random() % 6, ("clip" + name).c_str());
                w.chunk("SURF").s0(name).s0("");
                // Image indexes 0 to 7: 0 means no image, and 6 and 7 never match a clip.
                imageBlock(w, random() % 8);
                w.end();
            }
            w.chunk("LAYR").end();
            w.points(3);
            std::vector<std::vector<uint32_t>> faces(40, {0, 1, 2});
            w.faces(faces);
            std::vector<std::pair<uint32_t, uint32_t>> pairs;
            for (uint32_t f = 0; f < 40; f++)
                pairs.push_back({f, uint32_t(random() % uint32_t(tags + 2))});
            w.polygonTags(pairs);
        })));
        ASSERT_NE(object, nullptr);
        std::vector<const SurfaceTag*> byIndex(size_t(object->tagCount));
        int position = 0;
        for (const SurfaceTag* tag = object->tags; tag; tag = tag->next, position++) {
            EXPECT_EQ(tag->surface, referenceSurface(object.get(), tag->name)) << tag->name;
            // Tags run newest first, so list position p holds tag index tagCount - 1 - p; with
            // three tags, the head is index 2.
            byIndex[size_t(object->tagCount - 1 - position)] = tag;
        }
        const Mesh& mesh = object->meshes[0];
        for (int f = 0; f < mesh.faceCount; f++) {
            int tag = mesh.faces[f].surfaceTag;
            // A tag index outside 0 to tagCount - 1 must leave the face without a material.
            const Material* expected = tag >= 0 && tag < object->tagCount ? byIndex[size_t(tag)]->surface : nullptr;
            EXPECT_EQ(mesh.faces[f].material, expected);
        }
        for (const Material* m = object->materials; m; m = m->next) {
            // The clip index is gone when nothing matched; only then is there no file.
            if (!m->textureFile) {
                EXPECT_EQ(m->texture, 0u);
                continue;
            }
            EXPECT_STREQ(m->textureFile, referenceClipFile(object.get(), m->texture));
        }
    }
}
