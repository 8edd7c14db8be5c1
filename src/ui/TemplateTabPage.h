#pragma once

#include "templates/TemplateGeometry.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kalvio {

class SettingsStore;
class TemplateLibrary;
class TemplatePickerWidget;

// The "Te&mplate" tab: the prompt, the template picker, the "Template Description" box and
// "&Get More Templates". It shows the window's template library.
class TemplateTabPage : public QWidget {
    Q_OBJECT
public:
    TemplateTabPage(TemplateLibrary& library, SettingsStore& settings, QWidget* parent = nullptr);
    ~TemplateTabPage() override;

    // Creates the page inside `tabPage` (filling it) and returns it.
    static TemplateTabPage* install(QWidget* tabPage, TemplateLibrary& library, SettingsStore& settings);

    TemplateLibrary& library() { return m_library; }
    TemplatePickerWidget* picker() const { return m_picker; }
    QPlainTextEdit* descriptionBox() const { return m_text; }
    QPushButton* getMoreButton() const { return m_getMore; }

    // The window layout: for window width `windowWidth` and tab height `avail` (twips), gives the
    // picker its new scale and rebuilds the thumbnails when the width changed enough; the button
    // and the scroll bar are placed in every case. Returns true when the thumbnails were rebuilt.
    bool applyWindowLayout(double windowWidth, double avail);
    // Gives the picker the width `twips` (its height follows) and rebuilds the thumbnails.
    void setPickerWidth(double twips);
    void setPickerScale(double scale);

public slots:
    // Opens the page with more templates in the author's web browser.
    void getMoreTemplates();

private:
    void placeControls();
    void showDescription(const QString& text);

    TemplateLibrary& m_library;
    SettingsStore& m_settings;
    QLabel* m_prompt = nullptr;
    TemplatePickerWidget* m_picker = nullptr;
    QGroupBox* m_descriptionFrame = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_getMore = nullptr;
};

} // namespace kalvio
