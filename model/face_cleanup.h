#pragma once

#include "model/object3d.h"

// Removes the faces for which drop(face, index) is true from a face array,
// keeping the order of the rest. Returns the number removed; the array is not
// shrunk, and the corners stay in their mesh's block until the face list is
// released.
template <typename Drop>
int removeFaces(Face* faces, int& count, Drop drop)
{
    int kept = 0;
    for (int i = 0; i < count; i++) {
        if (drop(faces[i], i))
            continue;
        // Until the first removal every face stays where it is.
        if (kept != i)
            faces[kept] = faces[i];
        kept++;
    }
    int removed = count - kept;
    count = kept;
    return removed;
}

// The largest vertex index a reader has read into each mesh's faces, by mesh
// index, so that faces are checked only in meshes where one may name a
// missing vertex. A mesh never recorded, or any mesh once memory ran out, is
// checked.
struct LargestCorners {
    uint32_t* byMesh = nullptr;
    int meshes = 0;
    bool unknown = false;
};

// Raises the mesh's record to largest.
void recordLargestCorner(LargestCorners& record, int mesh, uint32_t largest);

// Drops every face that names a vertex at or past its mesh's vertex count, so
// that every corner of a returned object indexes its mesh's vertex array;
// meshes whose largest recorded index is below their vertex count are passed
// over. Releases the record and leaves it empty.
void discardUnaddressableFaces(Object3D* object, LargestCorners& record);
