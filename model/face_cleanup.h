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

// Drops every face that names a vertex at or past its mesh's vertex count, so
// that every corner of a returned object indexes its mesh's vertex array.
// largestCorner is the largest vertex index any face was read with: when
// every mesh with faces has more vertexes, no face can be dropped and the
// pass is saved.
void discardUnaddressableFaces(Object3D* object, uint32_t largestCorner);
