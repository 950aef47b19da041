#include "viewport/glmain.h"

#include "model/object3d.h"
#include "render/gl_headers.h"

// Image textures and their lifetime. Layer records share texture names by
// copying (swaps, removal, the record left past the end); a layer texture is
// deleted once no record in use names it, and records out of use forget a
// deleted name, so every name a record holds is a live layer texture. Records
// out of use are reset before they come back into use.

unsigned int GLMain::createTexture(QImage image)
{
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    setTextureParameters(GL_LINEAR_MIPMAP_NEAREST);
    // Every image becomes four bytes per texel in GL order, rows bottom to top.
    const QImage texels = image.convertToFormat(QImage::Format_RGBA8888).mirrored();
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, texels.width(), texels.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      texels.constBits());
    return name;
}

void GLMain::setTextureParameters(int minFilter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GLMain::loadTexture(int layer, QImage tex, const QString& file)
{
    Layer& record = layers[layer];
    const unsigned int replaced = record.textureId;
    record.textureImage = tex;
    record.textureFile = file.section(QLatin1Char('/'), -1);
    record.textureId = 0;
    if (context()) {
        makeCurrent();
        record.textureId = createTexture(tex);
    }
    releaseLayerTexture(replaced);
}

void GLMain::uploadDeferredTextures()
{
    for (int i = 0; i < layerCount; i++)
        if (!layers[i].textureImage.isNull() && !layers[i].textureId)
            layers[i].textureId = createTexture(layers[i].textureImage);
    for (const DeferredTexture& deferred : deferredMaterialTextures)
        deferred.material->texture = createTexture(deferred.image);
    deferredMaterialTextures.clear();
}

bool GLMain::layerTextureInUse(unsigned int name) const
{
    for (int i = 0; i < layerCount; i++)
        if (layers[i].textureId == name)
            return true;
    return false;
}

void GLMain::releaseLayerTexture(unsigned int name)
{
    if (!name || layerTextureInUse(name) || !context())
        return;
    makeCurrent();
    glDeleteTextures(1, &name);
    for (int i = layerCount; i < maxLayers; i++)
        if (layers[i].textureId == name)
            layers[i].textureId = 0;
}

void GLMain::releaseUnusedLayerTextures()
{
    for (int i = layerCount; i < maxLayers; i++)
        releaseLayerTexture(layers[i].textureId);
}

void GLMain::deleteMaterialTextures(Object3D* replaced)
{
    if (!replaced || !context())
        return;
    makeCurrent();
    for (Material* material = replaced->materials; material; material = material->next)
        if (material->texture)
            glDeleteTextures(1, &material->texture);
}
