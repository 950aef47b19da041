/*
 * Builds the property panel of the current layer inside a group box. The grid holds the name and
 * blend lists in rows 0 and 1, the colour swatch and sliders in row 2, and the alpha swatch, alpha
 * slider and colour button in row 3. Row 4 holds a two-page tab widget. Its first page has the
 * render mode, width, smoothing, culling and texture controls; its second has the filter mode, the
 * radius and two accum sliders, and the recursive check. Small helpers name each widget and build
 * the label-and-slider rows. No signals are connected here.
 */
#include <tuple>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include "app/mainform.h"

namespace {
constexpr int groupMargin = 11;
constexpr int groupSpacing = 6;
// The render-mode list shows up to 20 entries before it scrolls.
constexpr int renderModeVisibleItems = 20;
constexpr int texturePreviewSize = 70;
// Colour and alpha sliders run from 0 to 255.
constexpr int colorMaximum = 255;
constexpr int initialColor = 191;
constexpr int initialAlpha = 255;
// The width slider runs from 10 to 100.
constexpr int widthMinimum = 10;
constexpr int widthMaximum = 100;
constexpr int radiusMaximum = 64;
constexpr int accumMaximum = 50;

// Sets the object name and returns the same pointer with its own type. A widget can be created,
// named and assigned in one expression.
template <typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// QSlider starts with a minimum of 0, so only the maximum is set here.
QSlider* horizontalSlider(QWidget* parent, const char* name, int maximum)
{
    QSlider* slider = named(new QSlider(parent), name);
    slider->setMaximum(maximum);
    slider->setOrientation(Qt::Horizontal);
    return slider;
}

QHBoxLayout* labelledRow(const char* name)
{
    // Made without a parent; the grid or box it is added to takes ownership.
    QHBoxLayout* row = named(new QHBoxLayout(), name);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(groupSpacing);
    return row;
}

// A row of a label and a horizontal slider from 0 to the maximum.
std::tuple<QHBoxLayout*, QLabel*, QSlider*> labelledSlider(QWidget* page, const char* rowName, const char* labelName,
                                                           const char* sliderName, int maximum)
{
    QHBoxLayout* row = labelledRow(rowName);
    QLabel* label = named(new QLabel(page), labelName);
    row->addWidget(label);
    QSlider* slider = horizontalSlider(page, sliderName, maximum);
    row->addWidget(slider);
    return {row, label, slider};
}
}

void MainForm::buildPropertyGroup(QWidget* central)
{
    currentGroup = named(new QGroupBox(central), "currentGroup");
    // The group's own vertical layout wraps the grid. The grid's top alignment keeps the rows at
    // the top when the group is taller than they need.
    QVBoxLayout* groupOwnLayout = new QVBoxLayout(currentGroup);
    groupOwnLayout->setSpacing(groupSpacing);
    groupOwnLayout->setContentsMargins(groupMargin, groupMargin, groupMargin, groupMargin);
    currentGroupLayout = new QGridLayout();
    currentGroupLayout->setAlignment(Qt::AlignTop);
    groupOwnLayout->addLayout(currentGroupLayout);

    layerName = named(new QLineEdit(currentGroup), "layerName");
    // Row 0 spans columns 0 and 1 for the name and columns 2 and 3 for the source blend. Row 1 has
    // the destination blend under it, and the disabled check goes at the left of row 1.
    currentGroupLayout->addWidget(layerName, 0, 0, 1, 2);
    srcBlend = named(new QComboBox(currentGroup), "srcBlend");
    currentGroupLayout->addWidget(srcBlend, 0, 2, 1, 2);
    dstBlend = named(new QComboBox(currentGroup), "dstBlend");
    currentGroupLayout->addWidget(dstBlend, 1, 2, 1, 2);

    effectWidget = named(new QTabWidget(currentGroup), "effectWidget");

    // First page: render mode in row 0, the width row in row 1, smooth and cull in row 2, and the
    // texture preview and its button in row 3.
    tab = named(new QWidget(effectWidget), "tab");
    tabLayout = named(new QGridLayout(tab), "tabLayout");
    tabLayout->setContentsMargins(groupMargin, groupMargin, groupMargin, groupMargin);
    tabLayout->setSpacing(groupSpacing);
    renderMode = named(new QComboBox(tab), "renderMode");
    renderMode->setMaxVisibleItems(renderModeVisibleItems);
    tabLayout->addWidget(renderMode, 0, 0, 1, 2);
    smooth = named(new QCheckBox(tab), "smooth");
    tabLayout->addWidget(smooth, 2, 0);
    std::tie(layoutWidth, widthLabel, width) = labelledSlider(tab, "layoutWidth", "widthLabel", "width", widthMaximum);
    // Moves the value from 0 to 10 too.
    width->setMinimum(widthMinimum);
    tabLayout->addLayout(layoutWidth, 1, 0, 1, 2);
    texturePixmap = named(new QLabel(tab), "texturePixmap");
    // The preview keeps a fixed 70 by 70 size, whatever image it shows.
    QSizePolicy fixed(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fixed.setHeightForWidth(texturePixmap->sizePolicy().hasHeightForWidth());
    texturePixmap->setSizePolicy(fixed);
    texturePixmap->setMinimumSize(texturePreviewSize, texturePreviewSize);
    texturePixmap->setMaximumSize(texturePreviewSize, texturePreviewSize);
    texturePixmap->setFrameShape(QFrame::Box);
    // Scaled contents stretch any texture to fill the 70 by 70 box.
    texturePixmap->setScaledContents(true);
    tabLayout->addWidget(texturePixmap, 3, 0);
    layoutCull = labelledRow("layoutCull");
    cullLabel = named(new QLabel(tab), "cullLabel");
    cullLabel->setFrameShape(QFrame::NoFrame);
    cullLabel->setScaledContents(false);
    cullLabel->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    layoutCull->addWidget(cullLabel);
    cull = named(new QComboBox(tab), "cull");
    layoutCull->addWidget(cull);
    tabLayout->addLayout(layoutCull, 2, 1);
    textureButton = named(new QPushButton(tab), "textureButton");
    tabLayout->addWidget(textureButton, 3, 1);
    // Inserted with an empty title; no page title is set here.
    effectWidget->insertTab(0, tab, QString());

    // Second page: controls stacked vertically, with the filter mode first and the recursive check
    // last.
    tab_2 = named(new QWidget(effectWidget), "tab_2");
    tabLayout_2 = named(new QVBoxLayout(tab_2), "tabLayout_2");
    tabLayout_2->setContentsMargins(groupMargin, groupMargin, groupMargin, groupMargin);
    tabLayout_2->setSpacing(groupSpacing);
    filterMode = named(new QComboBox(tab_2), "filterMode");
    tabLayout_2->addWidget(filterMode);
    std::tie(layoutRadius, radiusLabel, radius) =
        labelledSlider(tab_2, "layoutRadius", "radiusLabel", "radius", radiusMaximum);
    tabLayout_2->addLayout(layoutRadius);
    std::tie(layoutAccum, accumLabel, accum) = labelledSlider(tab_2, "layoutAccum", "accumLabel", "accum", accumMaximum);
    tabLayout_2->addLayout(layoutAccum);
    std::tie(layoutAccum2, accum2Label, accum2) =
        labelledSlider(tab_2, "layoutAccum2", "accum2Label", "accum2", accumMaximum);
    tabLayout_2->addLayout(layoutAccum2);
    recursive = named(new QCheckBox(tab_2), "recursive");
    tabLayout_2->addWidget(recursive);
    effectWidget->insertTab(1, tab_2, QString());
    // The tabs span all four columns of row 4.
    currentGroupLayout->addWidget(effectWidget, 4, 0, 1, 4);

    layoutColorSliders = named(new QVBoxLayout(), "layoutColorSliders");
    layoutColorSliders->setContentsMargins(0, 0, 0, 0);
    layoutColorSliders->setSpacing(groupSpacing);
    red = horizontalSlider(currentGroup, "red", colorMaximum);
    // Red, green and blue start at 191 of 255. Signals are not connected yet, so no slot runs.
    red->setValue(initialColor);
    layoutColorSliders->addWidget(red);
    green = horizontalSlider(currentGroup, "green", colorMaximum);
    green->setValue(initialColor);
    layoutColorSliders->addWidget(green);
    blue = horizontalSlider(currentGroup, "blue", colorMaximum);
    blue->setValue(initialColor);
    layoutColorSliders->addWidget(blue);
    currentGroupLayout->addLayout(layoutColorSliders, 2, 1, 1, 3);

    colorPixmap = named(new QLabel(currentGroup), "colorPixmap");
    colorPixmap->setFrameShape(QFrame::Box);
    colorPixmap->setScaledContents(true);
    // This swatch gets no colour here; changeLayer paints it once a layer is shown.
    currentGroupLayout->addWidget(colorPixmap, 2, 0);

    alphaPixmap = named(new QLabel(currentGroup), "alphaPixmap");
    // Painted white, matching the alpha slider's initial 255.
    paintAlphaSwatch(initialAlpha);
    alphaPixmap->setFrameShape(QFrame::Box);
    currentGroupLayout->addWidget(alphaPixmap, 3, 0);

    alpha = horizontalSlider(currentGroup, "alpha", colorMaximum);
    alpha->setValue(initialAlpha);
    // The alpha slider spans columns 1 and 2, leaving column 3 of row 3 for the colour button.
    currentGroupLayout->addWidget(alpha, 3, 1, 1, 2);

    colorButton = named(new QPushButton(currentGroup), "colorButton");
    currentGroupLayout->addWidget(colorButton, 3, 3);

    disabledCheck = named(new QCheckBox(currentGroup), "disabledCheck");
    currentGroupLayout->addWidget(disabledCheck, 1, 0, 1, 2);
}
