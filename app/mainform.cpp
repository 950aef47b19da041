/*
 * Builds the editor's main window and keeps the layer name field stored on focus loss. The
 * constructor lays out one grid: the layer frame sits at row 0 and the property group at row 1 of
 * column 3, the fixed viewport spans both rows of column 1, and expanding spacers fill columns 0
 * and 2. It then makes the actions and menus, sets the texts, connects the signals, links the tab
 * order and disables everything that needs an object, in that order. setVisible sizes a fresh
 * window to its full hint when it fits the screen.
 */
#include "app/mainform.h"

#include <tuple>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>

#include "viewport/glmain.h"

namespace {
// Width and height of the viewport in pixels. Its minimum and maximum are both set to this, so the
// layout can neither grow nor shrink it.
constexpr int viewportSize = 512;
constexpr int layoutMargin = 11;
constexpr int layoutSpacing = 6;
// Width and height of the spacer between the two button pairs. Its vertical Expanding policy
// pushes one pair to the top of the list's height and the other to the bottom.
constexpr int layerButtonsSpacerSize = 21;

// Applies the same margin to all four sides.
void setMargin(QLayout* layout, int margin)
{
    layout->setContentsMargins(margin, margin, margin, margin);
}

// Two push buttons, one above the other and touching.
std::tuple<QVBoxLayout*, QPushButton*, QPushButton*> buttonPair(QWidget* parent, const char* layoutName,
                                                                const char* upperName, const char* lowerName)
{
    // Created without a parent; the caller adds it to a grid layout, which then owns it.
    QVBoxLayout* pair = new QVBoxLayout();
    setMargin(pair, 0);
    pair->setSpacing(0);
    pair->setObjectName(QString::fromLatin1(layoutName));
    QPushButton* upper = new QPushButton(parent);
    upper->setObjectName(QString::fromLatin1(upperName));
    pair->addWidget(upper);
    QPushButton* lower = new QPushButton(parent);
    lower->setObjectName(QString::fromLatin1(lowerName));
    pair->addWidget(lower);
    // Returned as a tuple so the caller can assign the layout and both buttons to members with one
    // std::tie.
    return {pair, upper, lower};
}

// Gives both directions the same policy with no stretch. A freshly built QSizePolicy would clear
// the widget's height-for-width flag, so the flag is copied over from the widget's current policy.
void setPolicyKeepingHeightForWidth(QWidget* widget, QSizePolicy::Policy policy)
{
    QSizePolicy sizePolicy(policy, policy);
    sizePolicy.setHorizontalStretch(0);
    sizePolicy.setVerticalStretch(0);
    sizePolicy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(sizePolicy);
}
}

MainForm::MainForm(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QMainWindow(parent, fl)
{
    // The first call to statusBar() creates the status bar, so the window has one from the start.
    statusBar();
    // A null name falls back to "MainForm" as the object name.
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("MainForm"));
    setPolicyKeepingHeightForWidth(this, QSizePolicy::Minimum);

    QWidget* central = new QWidget(this);
    central->setObjectName(QStringLiteral("qt_central_widget"));
    setCentralWidget(central);

    // Constructed with the central widget as parent, so the grid becomes that widget's layout.
    MainFormLayout = new QGridLayout(central);
    setMargin(MainFormLayout, layoutMargin);
    MainFormLayout->setSpacing(layoutSpacing);
    MainFormLayout->setObjectName(QStringLiteral("MainFormLayout"));

    // buildLayerFrame assigns layerFrame, so it must run before the frame is added to the grid.
    buildLayerFrame(central);
    MainFormLayout->addWidget(layerFrame, 0, 3);

    buildPropertyGroup(central);
    MainFormLayout->addWidget(currentGroup, 1, 3);

    Viewport = new GLMain(central, "Viewport");
    setPolicyKeepingHeightForWidth(Viewport, QSizePolicy::Fixed);
    // Equal minimum and maximum fix the viewport at 512 by 512. This matches the Fixed policy set
    // just above.
    Viewport->setMinimumSize(viewportSize, viewportSize);
    Viewport->setMaximumSize(viewportSize, viewportSize);
    Viewport->setCursor(Qt::CrossCursor);
    // A click in the viewport ends an edit in the name field, so the name is
    // stored and the window's shortcuts reach their actions again; Tab passes
    // it by.
    Viewport->setFocusPolicy(Qt::ClickFocus);
    // Spans rows 0 and 1 of column 1, so it stands beside both the layer frame and the property
    // group.
    MainFormLayout->addWidget(Viewport, 0, 1, 2, 1);

    // Both spacers sit in row 1, in columns 0 and 2, and expand horizontally. They take up extra
    // width on either side of the viewport.
    viewportLeftSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    MainFormLayout->addItem(viewportLeftSpacer, 1, 0);
    viewportRightSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    MainFormLayout->addItem(viewportRightSpacer, 1, 2);

    // buildMenus adds the actions, so they must exist first. setFocusChain needs every widget, so
    // it comes after both build steps. init runs last, after the signals are connected, and
    // disables the controls that wait for an object.
    buildActions();
    buildMenus();
    languageChange();
    connectSignals();
    setFocusChain();
    init();
}

MainForm::~MainForm()
{
    // The filter must not outlive this object while the children are destroyed.
    layerName->removeEventFilter(this);
}

// Qt bounds a new window's own size by two thirds of the screen, which would
// squeeze the panel beside the fixed viewport.
void MainForm::setVisible(bool visible)
{
    // WA_Resized is set once the window has been resized explicitly. The hint is applied only on
    // the first show of a window that nobody has sized yet.
    if (visible && !testAttribute(Qt::WA_Resized)) {
        // Polishing first applies the style and fonts, so sizeHint reflects the real widget sizes.
        ensurePolished();
        const QSize wanted = sizeHint();
        // Resizes only when the whole hint fits the available screen area. For example, a 900 by
        // 700 hint on a 1920 by 1040 area fits and is used. On an 800 by 600 area it is bounded to
        // 800 by 600, which differs from the hint, so Qt's default size stays.
        if (wanted.boundedTo(screen()->availableGeometry().size()) == wanted)
            resize(wanted);
    }
    QMainWindow::setVisible(visible);
}

// Fills the layer frame. The list spans rows 0 to 2 of column 0. Column 1 holds the add/remove
// pair at the top, the expanding spacer in the middle and the up/down pair at the bottom.
void MainForm::buildLayerFrame(QWidget* central)
{
    layerFrame = new QFrame(central);
    layerFrame->setObjectName(QStringLiteral("layerFrame"));
    layerFrame->setFrameShape(QFrame::StyledPanel);
    layerFrame->setFrameShadow(QFrame::Raised);

    layerFrameLayout = new QGridLayout(layerFrame);
    setMargin(layerFrameLayout, layoutMargin);
    layerFrameLayout->setSpacing(layoutSpacing);
    layerFrameLayout->setObjectName(QStringLiteral("layerFrameLayout"));

    layerList = new QListWidget(layerFrame);
    layerList->setObjectName(QStringLiteral("layerList"));
    layerFrameLayout->addWidget(layerList, 0, 0, 3, 1);

    // Unpacks the returned tuple straight into the member layout and the two button members.
    std::tie(layout77, addLayerButton, removeLayerButton) =
        buttonPair(layerFrame, "layout77", "addLayerButton", "removeLayerButton");
    layerFrameLayout->addLayout(layout77, 0, 1);

    layerButtonsSpacer = new QSpacerItem(layerButtonsSpacerSize, layerButtonsSpacerSize,
                                         QSizePolicy::Minimum, QSizePolicy::Expanding);
    layerFrameLayout->addItem(layerButtonsSpacer, 1, 1);

    std::tie(layout78, upLayerButton, downLayerButton) =
        buttonPair(layerFrame, "layout78", "upLayerButton", "downLayerButton");
    layerFrameLayout->addLayout(layout78, 2, 1);
}

// Each action is parented to the window, which owns it, and carries an object name. No text is set
// here.
void MainForm::buildActions()
{
    auto action = [this](const char* name) {
        QAction* made = new QAction(this);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    fileOpenAction = action("fileOpenAction");
    fileOpenLayersAction = action("fileOpenLayersAction");
    fileSaveLayersAction = action("fileSaveLayersAction");
    fileExportAction = action("fileExportAction");
    fileExitAction = action("fileExitAction");
    toolsChoose_Clear_ColorAction = action("toolsChoose_Clear_ColorAction");
    toolsOpengl_InformationAction = action("toolsOpengl_InformationAction");
    toolsObject_InformationAction = action("toolsObject_InformationAction");
    toolsView_InformationAction = action("toolsView_InformationAction");
    toolsOrigin_DisplayAction = action("toolsOrigin_DisplayAction");
    toolsOrigin_RotateAction = action("toolsOrigin_RotateAction");
    toolsBench_Action = action("toolsBench_Action");
    aboutAboutAction = action("aboutAboutAction");
}

// The menu bar is installed with setMenuBar, and each menu is parented to the window. The menus
// get no titles here. Separators split the File and Tools menus into groups.
void MainForm::buildMenus()
{
    MenuBarEditor = new QMenuBar(this);
    MenuBarEditor->setObjectName(QStringLiteral("MenuBarEditor"));
    setMenuBar(MenuBarEditor);

    fileMenu = new QMenu(this);
    fileMenu->addAction(fileOpenAction);
    fileMenu->addSeparator();
    fileMenu->addAction(fileOpenLayersAction);
    fileMenu->addAction(fileSaveLayersAction);
    fileMenu->addSeparator();
    fileMenu->addAction(fileExportAction);
    fileMenu->addSeparator();
    fileMenu->addAction(fileExitAction);
    MenuBarEditor->addMenu(fileMenu);

    toolsMenu = new QMenu(this);
    toolsMenu->addAction(toolsChoose_Clear_ColorAction);
    toolsMenu->addAction(toolsOpengl_InformationAction);
    toolsMenu->addSeparator();
    toolsMenu->addAction(toolsObject_InformationAction);
    toolsMenu->addAction(toolsView_InformationAction);
    toolsMenu->addSeparator();
    toolsMenu->addAction(toolsOrigin_DisplayAction);
    toolsMenu->addAction(toolsOrigin_RotateAction);
    toolsMenu->addSeparator();
    toolsMenu->addAction(toolsBench_Action);
    MenuBarEditor->addMenu(toolsMenu);

    aboutMenu = new QMenu(this);
    aboutMenu->addAction(aboutAboutAction);
    MenuBarEditor->addMenu(aboutMenu);
}

// Made after every text and initial value is in place, so that no slot runs
// while the window is built.
void MainForm::connectSignals()
{
    connect(fileOpenAction, &QAction::triggered, this, &MainForm::openObject);
    connect(toolsChoose_Clear_ColorAction, &QAction::triggered, this, &MainForm::setBackgroundColor);
    connect(layerList, &QListWidget::currentRowChanged, this, &MainForm::changeLayer);
    connect(addLayerButton, &QPushButton::clicked, this, &MainForm::addLayer);
    connect(removeLayerButton, &QPushButton::clicked, this, &MainForm::removeLayer);
    connect(upLayerButton, &QPushButton::clicked, this, &MainForm::upLayer);
    connect(downLayerButton, &QPushButton::clicked, this, &MainForm::downLayer);
    // activated fires only when the user picks an item, not on setCurrentIndex. This is why
    // changeLayer can fill the combo boxes without blocking them.
    connect(srcBlend, &QComboBox::activated, this, &MainForm::setSrcBlend);
    connect(dstBlend, &QComboBox::activated, this, &MainForm::setDstBlend);
    // currentChanged also fires when the tab index is set from code, so changeLayer blocks this
    // widget while filling it.
    connect(effectWidget, &QTabWidget::currentChanged, this, &MainForm::setEffectMode);
    connect(renderMode, &QComboBox::activated, this, &MainForm::setRenderMode);
    // valueChanged fires on setValue too, not only on user drags. The sliders are therefore among
    // the widgets that changeLayer blocks.
    connect(width, &QSlider::valueChanged, this, &MainForm::setWidth);
    connect(cull, &QComboBox::activated, this, &MainForm::setCull);
    connect(colorButton, &QPushButton::clicked, this, &MainForm::setColor);
    connect(textureButton, &QPushButton::clicked, this, &MainForm::openTexture);
    connect(filterMode, &QComboBox::activated, this, &MainForm::setFilterMode);
    connect(radius, &QSlider::valueChanged, this, &MainForm::setRadius);
    connect(red, &QSlider::valueChanged, this, &MainForm::setRed);
    connect(green, &QSlider::valueChanged, this, &MainForm::setGreen);
    connect(blue, &QSlider::valueChanged, this, &MainForm::setBlue);
    connect(accum, &QSlider::valueChanged, this, &MainForm::setAccum);
    connect(disabledCheck, &QCheckBox::toggled, this, &MainForm::setLayerDisabled);
    // eventFilter watches this field for FocusOut and stores the name. Return stores it through
    // the connection on the next line.
    layerName->installEventFilter(this);
    connect(layerName, &QLineEdit::returnPressed, this, &MainForm::setLayerName);
    connect(toolsObject_InformationAction, &QAction::triggered, this, &MainForm::objectInfo);
    connect(aboutAboutAction, &QAction::triggered, this, &MainForm::aboutDialog);
    connect(fileOpenLayersAction, &QAction::triggered, this, &MainForm::loadLayers);
    connect(fileSaveLayersAction, &QAction::triggered, this, &MainForm::saveLayers);
    connect(fileExportAction, &QAction::triggered, this, &MainForm::exportLayers);
    // A file dropped on the viewport enables the same controls as a successful Open.
    connect(Viewport, &GLMain::newDraggedFile, this, &MainForm::enableControls);
    connect(smooth, &QCheckBox::toggled, this, &MainForm::setSmooth);
    connect(recursive, &QCheckBox::toggled, this, &MainForm::setRecursive);
    connect(alpha, &QSlider::valueChanged, this, &MainForm::setAlpha);
    connect(accum2, &QSlider::valueChanged, this, &MainForm::setAccum2);
    connect(toolsOpengl_InformationAction, &QAction::triggered, this, &MainForm::openglInfo);
    connect(toolsView_InformationAction, &QAction::triggered, this, &MainForm::viewInfo);
    // toggled carries the new checked state, which the viewport receives directly. init makes both
    // actions checkable.
    connect(toolsOrigin_DisplayAction, &QAction::toggled, this, &MainForm::toggleDisplayOrigins);
    connect(toolsOrigin_RotateAction, &QAction::toggled, this, &MainForm::toggleRotateOrigin);
    connect(toolsBench_Action, &QAction::triggered, this, &MainForm::benchmark);
    // Exit only closes the window. The lastWindowClosed connection in main then quits the
    // application.
    connect(fileExitAction, &QAction::triggered, this, &QWidget::close);
}

void MainForm::setFocusChain()
{
    // The viewport is not in the chain; its ClickFocus policy already keeps Tab from stopping
    // there.
    QWidget* chain[] = {layerList, addLayerButton, removeLayerButton, upLayerButton, downLayerButton,
                        layerName, disabledCheck, srcBlend, dstBlend, red, green, blue, alpha,
                        colorButton, effectWidget, renderMode, width, smooth, cull, textureButton,
                        filterMode, radius, accum, accum2, recursive, MenuBarEditor};
    // Links each widget to the next. The 26 entries give 25 setTabOrder calls, from the layer list
    // through to the menu bar.
    for (size_t i = 1; i < std::size(chain); i++)
        setTabOrder(chain[i - 1], chain[i]);
}

QList<QAction*> MainForm::actionsNeedingAnObject() const
{
    // init and enableControls share this one list, so the actions that get disabled are the same
    // ones that get enabled again.
    return {fileOpenLayersAction, fileSaveLayersAction, fileExportAction, toolsObject_InformationAction,
            toolsView_InformationAction, toolsOrigin_DisplayAction, toolsOrigin_RotateAction, toolsBench_Action};
}

void MainForm::init()
{
    // Until an object is loaded, Open, Clear Color, OpenGL Information, Exit and About stay
    // usable. Everything else is off.
    layerFrame->setEnabled(false);
    currentGroup->setEnabled(false);
    for (QAction* action : actionsNeedingAnObject())
        action->setEnabled(false);
    // enableControls does not turn this back on. The layer slots and setRemoveEnabledByCount
    // decide it from the row count.
    removeLayerButton->setEnabled(false);
    toolsOrigin_DisplayAction->setCheckable(true);
    toolsOrigin_RotateAction->setCheckable(true);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The name is stored whenever the field loses focus, including a click into the viewport.
    if (watched == layerName && event->type() == QEvent::FocusOut)
        setLayerName();
    // The base result is returned, so the focus-out event still reaches the line edit. The filter
    // only adds the store; it does not consume the event.
    return QMainWindow::eventFilter(watched, event);
}
