#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/lwo2_work_split.h"
#include "model/names.h"
#include "model/reader_lwo2.h"

// Lookups go through sorted arrays rather than list walks, so that a file
// with very many tags, surfaces or clips still links in n log n. A lookup is
// made only when some link may come of it, so that memory which runs out
// for one that links nothing costs nothing and is not reported.

// The nodes of a list in list order (newest first); null when the list is
// empty (count 0) or memory runs out (count above 0).
template <typename Node>
static Node** listNodes(Node* head, int& count)
{
    count = 0;
    for (Node* node = head; node; node = node->next)
        count++;
    if (count == 0)
        return nullptr;
    Node** nodes = static_cast<Node**>(calloc(size_t(count), sizeof(Node*)));
    if (!nodes)
        return nullptr;
    int i = 0;
    for (Node* node = head; node; node = node->next)
        nodes[i++] = node;
    return nodes;
}

template <typename Node, typename Test>
static bool anyNode(const Node* head, Test test)
{
    for (const Node* node = head; node; node = node->next)
        if (test(*node))
            return true;
    return false;
}

// Each tag takes the newest surface of its name, ignoring the case of letters.
// False when memory runs out; the tags then keep no surface.
static bool linkTagsToSurfaces(Object3D* object)
{
    if (!object->tags)
        return true;
    int count;
    Material** byName = listNodes(object->materials, count);
    if (!byName)
        return count == 0;
    auto nameBefore = [](const Material* a, const Material* b) { return compareNamesIgnoringCase(a->name, b->name) < 0; };
    // Stable, so that among equal names the newest stays first.
    std::stable_sort(byName, byName + count, nameBefore);
    for (SurfaceTag* tag = object->tags; tag; tag = tag->next) {
        Material** found = std::lower_bound(byName, byName + count, tag->name,
            [](const Material* material, const char* name) { return compareNamesIgnoringCase(material->name, name) < 0; });
        bool match = found != byName + count && compareNamesIgnoringCase((*found)->name, tag->name) == 0;
        tag->surface = match ? *found : nullptr;
    }
    free(byName);
    return true;
}

static bool anyFaceNamesTag(const Object3D* object)
{
    for (int m = 0; m < object->meshCount; m++)
        for (int f = 0; f < object->meshes[m].faceCount; f++)
            if (object->meshes[m].faces[f].surfaceTag >= 0)
                return true;
    return false;
}

// Tag i in file order stands at list position count - 1 - i. False when
// memory runs out; the faces then keep no material.
static bool linkFacesToMaterials(Object3D* object, LoadWorkers& workers)
{
    // A face takes a material only through a tag that found a surface.
    auto foundSurface = [](const SurfaceTag& tag) { return tag.surface != nullptr; };
    if (!anyNode(object->tags, foundSurface) || !anyFaceNamesTag(object))
        return true;
    int count;
    SurfaceTag** newestFirst = listNodes(object->tags, count);
    if (!newestFirst)
        return count == 0;
    auto faceCount = [object](int m) { return object->meshes[m].faceCount; };
    forEachFaceRange(workers, object->meshCount, faceCount, [&](int m, int begin, int end) {
        for (int f = begin; f < end; f++) {
            Face& face = object->meshes[m].faces[f];
            if (face.surfaceTag >= 0 && face.surfaceTag < count)
                face.material = newestFirst[count - 1 - face.surfaceTag]->surface;
        }
    });
    free(newestFirst);
    return true;
}

// Each material's clip index takes the newest clip of that index; a material
// left without an image file has no image. False when memory runs out for
// the lookup or for a file name.
static bool linkMaterialsToClips(Object3D* object)
{
    auto namesClip = [](const Material& material) { return material.texture != 0; };
    if (!anyNode(object->materials, namesClip))
        return true;
    int count;
    ImageClip** byIndex = listNodes(object->clips, count);
    bool whole = byIndex || count == 0;
    auto indexBefore = [](const ImageClip* a, const ImageClip* b) { return uint32_t(a->index) < uint32_t(b->index); };
    if (byIndex)
        std::stable_sort(byIndex, byIndex + count, indexBefore);
    for (Material* material = object->materials; material; material = material->next) {
        if (material->texture == 0)
            continue;
        if (byIndex) {
            ImageClip** found = std::lower_bound(byIndex, byIndex + count, material->texture,
                [](const ImageClip* clip, uint32_t index) { return uint32_t(clip->index) < index; });
            if (found != byIndex + count && uint32_t((*found)->index) == material->texture) {
                material->textureFile = strdup((*found)->fileName);
                whole = whole && material->textureFile;
            }
        }
        if (!material->textureFile)
            material->texture = 0;
    }
    free(byIndex);
    return whole;
}

bool linkLwoSurfaces(Object3D* object)
{
    LoadWorkers workers;
    return linkLwoSurfaces(object, workers);
}

bool linkLwoSurfaces(Object3D* object, LoadWorkers& workers)
{
    bool tags = linkTagsToSurfaces(object);
    bool faces = linkFacesToMaterials(object, workers);
    bool clips = linkMaterialsToClips(object);
    return tags && faces && clips;
}
