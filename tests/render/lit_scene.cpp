/*
 * Builds the shared scene: a textured wavy grid split into tile meshes, a mipmapped checker
 * texture, a camera fitted to an object's bounding sphere, and light 0 set up as the frame sets
 * it. setObjectView sets both matrices and leaves the modelview current. beginLighting must be
 * paired with endLighting, which puts the light back at (0, 0, 1, 0), turns off light 0 and
 * lighting, and leaves the shade model flat whatever model was begun.
 */
#include "tests/render/lit_scene.h"

#include <array>
#include <cmath>
#include <vector>

#include "model/load_object.h"
#include "tests/support/object_builder.h"

namespace {

const GLfloat layerColour[4] = {191 / 255.0f, 191 / 255.0f, 191 / 255.0f, 1};

void setLightPosition(const GLfloat eyePosition[4])
{
    // GL transforms a light position by the current modelview, so loading the identity makes the
    // position count in eye coordinates; push and pop keep the caller's matrix.
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, eyePosition);
    glPopMatrix();
}

}

Object3D* wavyGrid(int quadsPerTile, int tilesPerSide, GLuint texture)
{
    const int quads = quadsPerTile * tilesPerSide;
    // For 224 quads a tile and one tile, step is 200 / 224, about 0.89 units, so positions run
    // from -100 to +100.
    const float step = 200.0f / quads;
    auto position = [&](int i, int j) {
        // The height is a sine-cosine ripple of at most 8 units either way.
        return Vector3{i * step - 100, j * step - 100, 8 * std::sin(i * 0.2f) * std::cos(j * 0.15f)};
    };
    // Texture coordinates run 0..1 over the whole grid, not per tile, so the texture continues
    // across tile borders.
    auto uv = [&](int i, int j) { return std::array<float, 2>{float(i) / quads, float(j) / quads}; };

    std::vector<MeshSpec> meshes;
    for (int tileY = 0; tileY < tilesPerSide; tileY++)
        for (int tileX = 0; tileX < tilesPerSide; tileX++) {
            MeshSpec mesh;
            mesh.textured = true;
            const int i0 = tileX * quadsPerTile, j0 = tileY * quadsPerTile;
            // Each tile holds its own (quadsPerTile + 1)^2 vertexes, duplicating the positions on
            // shared edges; 224 quads give 225 * 225 = 50625.
            for (int j = 0; j <= quadsPerTile; j++)
                for (int i = 0; i <= quadsPerTile; i++)
                    mesh.positions.push_back(position(i0 + i, j0 + j));
            for (int j = 0; j < quadsPerTile; j++)
                for (int i = 0; i < quadsPerTile; i++) {
                    // a is the quad's lower-left vertex, b to its right, c above it, d above and
                    // right; a-b-d and a-d-c both wind counter-clockwise in x and y.
                    const int a = j * (quadsPerTile + 1) + i;
                    const int b = a + 1;
                    const int c = a + quadsPerTile + 1;
                    const int d = c + 1;
                    const int gi = i0 + i, gj = j0 + j;
                    mesh.faces.push_back({{a, b, d}, {uv(gi, gj), uv(gi + 1, gj), uv(gi + 1, gj + 1)}, 0});
                    mesh.faces.push_back({{a, d, c}, {uv(gi, gj), uv(gi + 1, gj + 1), uv(gi, gj + 1)}, 0});
                }
            meshes.push_back(std::move(mesh));
        }
    MaterialSpec material{"checker"};
    material.texture = texture;
    material.textureFile = "checker.png";
    Object3D* object = buildObject(meshes, {material});
    processAfterLoading(object);
    return object;
}

GLuint checkerTexture()
{
    const int side = 256;
    std::vector<GLubyte> texels(side * side * 3);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            // Squares of 32 texels alternate between 230 and 40 in red; green is then 179 or 84,
            // and blue is always 128.
            const GLubyte value = ((x / 32 + y / 32) % 2) ? 230 : 40;
            GLubyte* texel = &texels[(y * side + x) * 3];
            texel[0] = value;
            texel[1] = static_cast<GLubyte>(value / 2 + 64);
            texel[2] = 128;
        }
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The minifying filter reads the mipmap levels that gluBuild2DMipmaps builds below.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, side, side, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

void setObjectView(const Object3D* object, float tilt, float turn)
{
    // A little closer than the whole bounding sphere needs, so the object fills the frame.
    const float distance = 2.2f * object->sphere.radius;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A square frame, so the aspect ratio is 1.
    gluPerspective(45, 1, 0.1, 4000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Applied to vertexes in reverse order: the sphere's centre moves to the origin first, then
    // the mirror, turn and tilt, and last the move away from the eye.
    glTranslatef(0, 0, -distance);
    glRotatef(tilt, 1, 0, 0);
    glRotatef(turn, 0, 0, 1);
    if (object->format == ObjectFormatLwo2)
        glScalef(-1, 1, 1);
    const Vector3& center = object->sphere.center;
    glTranslatef(-center.x, -center.y, -center.z);
}

void setLayerColour()
{
    glColor4fv(layerColour);
}

void beginLighting(GLenum shadeModel, const GLfloat eyePosition[4])
{
    const GLfloat ambient[4] = {0, 0, 0, 1};
    setLayerColour();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // Light 0 adds no ambient term, only diffuse and specular in the layer colour.
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, layerColour);
    glLightfv(GL_LIGHT0, GL_SPECULAR, layerColour);
    setLightPosition(eyePosition);
    glShadeModel(shadeModel);
}

void endLighting()
{
    const GLfloat initialPosition[4] = {0, 0, 1, 0};
    setLightPosition(initialPosition);
    glShadeModel(GL_FLAT);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
}
