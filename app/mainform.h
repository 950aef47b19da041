#pragma once

#include <QList>
#include <QMainWindow>

class GLMain;
class QAction;
class QCheckBox;
class QColor;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QSlider;
class QSpacerItem;
class QTabWidget;
class QVBoxLayout;

// The editor's main window: the viewport, the layer list with its buttons,
// the property panel of the current layer, and the menus. Row i of the layer
// list is layer i of the viewport's stack; every slot reads the current row
// anew and hands it to the viewport as the layer index.
class MainForm : public QMainWindow {
    Q_OBJECT

public:
    MainForm(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = Qt::Window);
    ~MainForm() override;

    void setVisible(bool visible) override;

    QFrame* layerFrame;
    QListWidget* layerList;
    QPushButton* addLayerButton;
    QPushButton* removeLayerButton;
    QPushButton* upLayerButton;
    QPushButton* downLayerButton;
    QGroupBox* currentGroup;
    QLineEdit* layerName;
    QComboBox* srcBlend;
    QComboBox* dstBlend;
    QTabWidget* effectWidget;
    QWidget* tab;
    QComboBox* renderMode;
    QCheckBox* smooth;
    QLabel* widthLabel;
    QSlider* width;
    QLabel* texturePixmap;
    QLabel* cullLabel;
    QComboBox* cull;
    QPushButton* textureButton;
    QWidget* tab_2;
    QComboBox* filterMode;
    QLabel* radiusLabel;
    QSlider* radius;
    QLabel* accumLabel;
    QSlider* accum;
    QLabel* accum2Label;
    QSlider* accum2;
    QCheckBox* recursive;
    QSlider* red;
    QSlider* green;
    QSlider* blue;
    QLabel* colorPixmap;
    QLabel* alphaPixmap;
    QSlider* alpha;
    QPushButton* colorButton;
    QCheckBox* disabledCheck;
    GLMain* Viewport;
    QMenuBar* MenuBarEditor;
    QMenu* fileMenu;
    QMenu* toolsMenu;
    QMenu* aboutMenu;
    QAction* fileOpenAction;
    QAction* fileOpenLayersAction;
    QAction* fileSaveLayersAction;
    QAction* fileExportAction;
    QAction* fileExitAction;
    QAction* toolsChoose_Clear_ColorAction;
    QAction* toolsOpengl_InformationAction;
    QAction* toolsObject_InformationAction;
    QAction* toolsView_InformationAction;
    QAction* toolsOrigin_DisplayAction;
    QAction* toolsOrigin_RotateAction;
    QAction* toolsBench_Action;
    QAction* aboutAboutAction;

public slots:
    virtual void openObject();
    virtual void setBackgroundColor();
    virtual void changeLayer();
    virtual void addLayer();
    virtual void removeLayer();
    virtual void upLayer();
    virtual void downLayer();
    virtual void setSrcBlend(int mode);
    virtual void setDstBlend(int mode);
    virtual void setEffectMode();
    virtual void setRenderMode(int mode);
    virtual void setWidth(int tenths);
    virtual void setCull(int mode);
    virtual void setColor();
    virtual void openTexture();
    virtual void setFilterMode(int mode);
    virtual void setRadius(int value);
    virtual void setRed(int color);
    virtual void setGreen(int color);
    virtual void setBlue(int color);
    virtual void setAccum(int value);
    virtual void setLayerDisabled(bool flag);
    virtual void setLayerName();
    virtual void objectInfo();
    virtual void aboutDialog();
    virtual void loadLayers();
    virtual void saveLayers();
    virtual void exportLayers();
    virtual void enableControls();
    virtual void setSmooth(bool flag);
    virtual void setRecursive(bool flag);
    virtual void setAlpha(int color);
    virtual void setAccum2(int value);
    virtual void openglInfo();
    virtual void viewInfo();
    virtual void toggleDisplayOrigins(bool value);
    virtual void toggleRotateOrigin(bool value);
    virtual void benchmark();

protected:
    QGridLayout* MainFormLayout;
    QSpacerItem* viewportLeftSpacer;
    QSpacerItem* viewportRightSpacer;
    QGridLayout* layerFrameLayout;
    QSpacerItem* layerButtonsSpacer;
    QVBoxLayout* layout77;
    QVBoxLayout* layout78;
    QGridLayout* currentGroupLayout;
    QGridLayout* tabLayout;
    QHBoxLayout* layoutWidth;
    QHBoxLayout* layoutCull;
    QVBoxLayout* tabLayout_2;
    QHBoxLayout* layoutRadius;
    QHBoxLayout* layoutAccum;
    QHBoxLayout* layoutAccum2;
    QVBoxLayout* layoutColorSliders;

    void init();
    // The line edit has no lost-focus signal of its own: its focus-out
    // event stores the name, as Return does.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected slots:
    virtual void languageChange();

private:
    void buildLayerFrame(QWidget* central);
    void buildPropertyGroup(QWidget* central);
    void buildActions();
    void buildMenus();
    void connectSignals();
    void setFocusChain();
    // The eight actions that wait for the first object, in their order.
    QList<QAction*> actionsNeedingAnObject() const;

    // Makes the row current and shows it; the panel is filled from that row
    // even when the list had already made it current by itself.
    void selectRow(int row);
    void setRemoveEnabledByCount();
    // Stores one colour component into the current layer and repaints.
    void storeColorComponent(void (GLMain::*store)(int, int), int color);
    void paintColorSwatch(QColor color);
    void paintAlphaSwatch(int level);
    QString askOpenFileName(const QString& filter);
    QString askSaveFileName(const QString& filter);
};
