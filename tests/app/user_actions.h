#pragma once

#include <QString>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSlider;
class QTabWidget;

// What a person does with the window's controls, as mouse clicks and keys.

void click(QAbstractButton* button);
void clickCheckBox(QCheckBox* box);
// Clicks the row's item in the list.
void clickRow(QListWidget* list, int row);
// Opens the combo box's pop-up with a click and clicks the item.
void pickItem(QComboBox* combo, int index);
void clickTab(QTabWidget* tabs, int index);
// Clicks into the field, selects what it holds, types the text; Return
// only when asked.
void typeText(QLineEdit* field, const QString& text, bool pressReturn);
// Gives the slider the focus and moves it with the arrow keys to the value.
void slideTo(QSlider* slider, int value);
