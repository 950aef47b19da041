#pragma once

#include <QColor>
#include <QImage>
#include <QOpenGLWidget>
#include <QString>
#include <QtGui/qrgb.h>
#include <vector>

#include "viewport/camera_defaults.h"
#include "viewport/layer.h"

struct Object3D;
class QDragEnterEvent;
class QDropEvent;
class QMouseEvent;
class QPaintEvent;
struct Material;

// The viewport: owns the loaded object, the camera, the clear colour, the
// view toggles and the stack of up to 32 layers, and draws one frame by
// walking the enabled layers bottom to top.
class GLMain : public QOpenGLWidget {
    Q_OBJECT

public:
    static constexpr int maxLayers = 32;

    GLMain(QWidget* parent = nullptr, const char* name = nullptr);
    ~GLMain() override;

signals:
    void newDraggedFile();

public slots:
    int loadObject(QString s);
    QString getInfo(bool* warn);
    bool getExtensions();
    QString getExtensionsInfo();
    QString getViewInfo();
    void setBackgroundColor(QColor color);
    QColor getBackgroundColor();
    void toggleDisplayOrigins(bool value);
    void toggleRotateOrigin(bool value);
    float benchmark();
    void loadLayers(const QString& file);
    void saveLayers(const QString& file);
    bool exportLayers();
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    int addLayer(const QString& text);
    void removeLayer(int layer);
    int getLayerCount();
    void upLayer(int layer);
    void downLayer(int layer);
    void resetLayer(int layer, const QString& text);
    void setUpdates(bool update);
    void update();
    void setName(int layer, const QString& text);
    QString getName(int layer);
    void setDisabled(int layer, bool disabled);
    bool getDisabled(int layer);
    void setSrcBlend(int layer, int mode);
    int getSrcBlend(int layer);
    void setDstBlend(int layer, int mode);
    int getDstBlend(int layer);
    void setRed(int layer, int color);
    void setGreen(int layer, int color);
    void setBlue(int layer, int color);
    void setAlpha(int layer, int color);
    void setColor(int layer, QRgb color);
    QRgb getColor(int layer);
    void setEffectMode(int layer, int mode);
    int getEffectMode(int layer);
    void setRenderMode(int layer, int mode);
    int getRenderMode(int layer);
    void setSmooth(int layer, bool smooth);
    bool getSmooth(int layer);
    void setWidth(int layer, int width);
    int getWidth(int layer);
    void setCull(int layer, int mode);
    int getCull(int layer);
    void loadTexture(int layer, QImage tex, const QString& file);
    QImage getTexture(int layer);
    void setFilterMode(int layer, int mode);
    int getFilterMode(int layer);
    void setRadius(int layer, int radius);
    int getRadius(int layer);
    void setAccum(int layer, int accum);
    int getAccum(int layer);
    void setAccum2(int layer, int accum);
    int getAccum2(int layer);
    void setRecursive(int layer, bool recursive);
    bool getRecursive(int layer);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    // A new GL texture holding the image with all its mipmap levels; needs
    // the context current.
    unsigned int createTexture(QImage image);
    // Filtering and edge clamping of the bound 2D texture.
    void setTextureParameters(int minFilter);
    // The three axes from the origin of the current modelview.
    void drawOrigins();
    // The immediate repaint: draws one frame with the context current before
    // it returns and lets the widget show it. Does nothing before the widget
    // has its context (never shown): the first show paints.
    void repaintNow();
    // One 512 x 512 work texture of the filters, all zero.
    unsigned int createWorkTexture(int components, unsigned int format);
    // The GL clear colour from backgroundColor, alpha 0.
    void applyClearColor();
    // Reads the images the object's materials name from the directory and
    // makes them textures; a missing one gives a warning and no texture.
    void loadMaterialTextures(Object3D* loaded, const QString& directory);
    // Shows the warning that the object just loaded is only part of a damaged
    // file, after drawing it; nothing when a later load replaced it.
    void showDamagedFileWarning();
    // Centre, rotation, distance, scaling factor and zoom step for the object.
    void frameCamera(const Object3D* loaded);
    // Textures cannot be made before the widget has its context: images
    // loaded before the first show are uploaded by initializeGL.
    void uploadDeferredTextures();
    bool layerTextureInUse(unsigned int name) const;
    // Deletes a layer texture that no record in use names any more.
    void releaseLayerTexture(unsigned int name);
    // Deletes the textures that only records out of use still name (the
    // stack shrank); the document reader calls it after setting layerCount.
    void releaseUnusedLayerTextures();
    // The material textures of an object about to be freed.
    void deleteMaterialTextures(Object3D* replaced);
    // Cuts a document's key line into key (63 characters at most) and value
    // (255 at most); both come back zero-terminated.
    void splitKeyValue(const char* line, char* key, char* value);

    QString objectFileName;
    Object3D* object = nullptr;
    int viewportWidth = 0;
    int viewportHeight = 0;
    unsigned int cubeMapTexture = 0;
    unsigned int screenTexture = 0;
    unsigned int saveTexture = 0;
    unsigned int luminanceTexture = 0;
    float rotation[3] = {0, 0, 0};
    float center[3] = {0, 0, 0};
    bool displayOrigins = false;
    bool rotateOverOrigin = false;
    float distance = -500.0f;
    float zNear = defaultNearPlane;
    float zFar = defaultFarPlane;
    float fov = defaultFieldOfView;
    float zoomStep = 1.0f;
    float scalingFactor = 0.0f;
    int backgroundColor[3] = {0, 0, 0};
    Layer layers[maxLayers];
    int layerCount = 1;
    int layerSerial = 1;
    bool updatesEnabled = true;
    int lastMousePos[2] = {0, 0};
    bool leftButtonDown = false;
    bool rightButtonDown = false;

    struct DeferredTexture {
        Material* material;
        QImage image;
    };
    // The damaged-file warning of the last load, until it is shown.
    QString damagedFileWarning;
    // Material images of an object loaded before the context existed.
    std::vector<DeferredTexture> deferredMaterialTextures;
    // The framebuffer holds an immediate frame that Qt has yet to show: its
    // next paint event shows it without drawing again.
    bool immediateFrameToShow = false;
};
